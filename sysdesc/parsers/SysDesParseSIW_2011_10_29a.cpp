/*
 * Adds the master volume query and reads its value as a whole percentage.
 */
#include "SysDesParseSIW_2011_10_29a.h"

#include "SysDesReportText.h"

SysDesParseSIW_2011_10_29a::SysDesParseSIW_2011_10_29a(Xml2Document& document)
    : SysDesParseSIW_2011_09_21(document)
{
    InitQueries();
}

void SysDesParseSIW_2011_10_29a::InitQueries()
{
    SetQuery(kVolumeLevel, Query(kHardwareSection) + R"(/page[@Title="Sound Device"]/item[@Property="Master Volume Level"])");
}

bool SysDesParseSIW_2011_10_29a::HasVolumeLevel() const
{
    return Exists(kVolumeLevel);
}

int SysDesParseSIW_2011_10_29a::GetVolumeLevel() const
{
    // "75%" or "75 %".
    const Xml2Node level = FindNode(kVolumeLevel);
    // -1 when the item or its Value attribute is missing.
    if (!level.IsOk() || !level.HasAttribute("Value"))
        return -1;
    // "75 %" becomes "75 ", then "75" after trimming, then 75. A value that is not a plain number
    // after trimming, such as "Muted", gives -1.
    wxString number = level.GetAttribute("Value").BeforeFirst('%');
    number.Trim(true).Trim(false);
    long percent = 0;
    return SysDesReportText::ReadDecimal(number, percent) ? static_cast<int>(percent) : -1;
}
