#pragma once

#include "SysDesParse.h"

#include <wx/string.h>

#include <memory>

// Picks the parser for a system description by the title of its report, the
// library's release name. Titles are compared exactly; a report with an
// unknown title (or none) is read as the oldest layout, and a description
// without a report gets the parser that answers nothing.
class SysDesParseFactory {
public:
    // The path of the report element in a system description.
    static constexpr const char* kReportPath = "/sysinfo/report";

    // The parser for the document, which must outlive it. The document is read
    // once now (the title, and from release 1.1.20120125 on one node of the
    // power settings) and then at every question.
    static std::unique_ptr<SysDesParse> Create(Xml2Document& document);

    // Whether the document holds a report element.
    static bool HasReport(const Xml2Document& document);
    // The report's "Title", empty when there is none (or no report).
    static wxString GetReportTitle(const Xml2Document& document);
    // The release index of a title: 0 (1.0.20091002, and every title not
    // known) to 17 (SDK 2015 v5.5.1208).
    static int GetVersionIndex(const wxString& title);
    // The parser of the release with that index (0 .. 17, others give 0).
    static std::unique_ptr<SysDesParse> CreateForIndex(int index, Xml2Document& document);
};
