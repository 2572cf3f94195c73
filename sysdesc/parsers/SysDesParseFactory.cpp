/*
 * Picks the parser class for a system description. Create checks that the document holds a report,
 * reads the report's title, maps it to a release index through the title table, and builds the
 * class for that index. A document without a report gets the NULL parser. An unknown title gets
 * the oldest release's parser, so Create returns a parser for each input.
 */
#include "SysDesParseFactory.h"

#include "SysDesParseSIW_2009_10_02.h"
#include "SysDesParseSIW_2011_02_03.h"
#include "SysDesParseSIW_2011_02_03a.h"
#include "SysDesParseSIW_2011_07_21.h"
#include "SysDesParseSIW_2011_09_21.h"
#include "SysDesParseSIW_2011_10_29a.h"
#include "SysDesParseSIW_2011_10_29b.h"
#include "SysDesParseSIW_2012_01_25.h"
#include "SysDesParseSIW_2012_03_23.h"
#include "SysDesParseSIW_2013_01_03.h"
#include "SysDesParseSIW_2013_05_14.h"
#include "SysDesParseSIW_2013_10_24.h"
#include "SysDesParseSIW_2014_01_30.h"
#include "SysDesParseSIW_2014_04_27.h"
#include "SysDesParseSIW_2014_10_16.h"
#include "SysDesParseSIW_2015_07_07.h"
#include "SysDesParseSIW_2015_10_26.h"
#include "SysDesParseSIW_2015_12_08.h"
#include "SysDesParseSIW_NULL.h"

namespace {

// Report titles by release index; index 0 also stands for every title that
// is not listed here.
const char* const kTitles[] = {
    "SIW 1.0.20091002",   "SIW 1.1.20110203",   "SIW 1.1.20110203a",  "SIW 1.1.20110721",
    "SIW 1.1.20110921",   "SIW 1.1.20111029a",  "SIW 1.1.20111029b",  "SIW 1.1.20120125",
    "SIW 1.1.20120323",   "SIW 2013 v4.1.0103", "SIW 2013 v4.4.0514", "SIW 2013 v4.6.1024",
    "SIW 2014 v4.7.0130", "SIW 2014 v4.8.0427", "SIW 2014 v4.10.1016", "SIW 2015 v5.2.0707",
    "SIW 2015 v5.4.1026", "SIW SDK 2015 v5.5.1208",
};

} // namespace

// Both checks come before the lookup because an invalid or rootless document cannot be searched.
bool SysDesParseFactory::HasReport(const Xml2Document& document)
{
    // A results file of a run that ended before the system description
    // holds none: that is no fault to report.
    if (!document.IsValid() || !document.GetRoot().IsOk())
        return false;
    return document.FindNode(kReportPath).IsOk();
}

wxString SysDesParseFactory::GetReportTitle(const Xml2Document& document)
{
    return document.FindNode(kReportPath).GetAttribute("Title");
}

// Titles must match exactly, including case and spacing; for example "SIW 2013 v4.1.0103" gives 9.
// An unlisted title gives 0, the same as the first title.
int SysDesParseFactory::GetVersionIndex(const wxString& title)
{
    for (size_t index = 0; index < sizeof(kTitles) / sizeof(kTitles[0]); ++index) {
        if (title == kTitles[index])
            return static_cast<int>(index);
    }
    return 0;
}

std::unique_ptr<SysDesParse> SysDesParseFactory::CreateForIndex(int index, Xml2Document& document)
{
    // The cases follow kTitles positions; index 0 and any out-of-range value take the default.
    switch (index) {
    case 1: return std::make_unique<SysDesParseSIW_2011_02_03>(document);
    case 2: return std::make_unique<SysDesParseSIW_2011_02_03a>(document);
    case 3: return std::make_unique<SysDesParseSIW_2011_07_21>(document);
    case 4: return std::make_unique<SysDesParseSIW_2011_09_21>(document);
    case 5: return std::make_unique<SysDesParseSIW_2011_10_29a>(document);
    case 6: return std::make_unique<SysDesParseSIW_2011_10_29b>(document);
    case 7: return std::make_unique<SysDesParseSIW_2012_01_25>(document);
    case 8: return std::make_unique<SysDesParseSIW_2012_03_23>(document);
    case 9: return std::make_unique<SysDesParseSIW_2013_01_03>(document);
    case 10: return std::make_unique<SysDesParseSIW_2013_05_14>(document);
    case 11: return std::make_unique<SysDesParseSIW_2013_10_24>(document);
    case 12: return std::make_unique<SysDesParseSIW_2014_01_30>(document);
    case 13: return std::make_unique<SysDesParseSIW_2014_04_27>(document);
    case 14: return std::make_unique<SysDesParseSIW_2014_10_16>(document);
    case 15: return std::make_unique<SysDesParseSIW_2015_07_07>(document);
    case 16: return std::make_unique<SysDesParseSIW_2015_10_26>(document);
    case 17: return std::make_unique<SysDesParseSIW_2015_12_08>(document);
    default: return std::make_unique<SysDesParseSIW_2009_10_02>(document);
    }
}

std::unique_ptr<SysDesParse> SysDesParseFactory::Create(Xml2Document& document)
{
    // A missing report is not an error: the NULL parser answers every question with its neutral
    // result.
    if (!HasReport(document))
        return std::make_unique<SysDesParseSIW_NULL>(document);
    return CreateForIndex(GetVersionIndex(GetReportTitle(document)), document);
}
