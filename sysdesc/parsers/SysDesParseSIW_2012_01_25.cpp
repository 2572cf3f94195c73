/*
 * Reads the monitor's values and the active power plan's on-battery display settings, and renames
 * the sound page in the volume query. The constructor finds the plan's settings group once, after
 * the queries are set. The on-battery getters search that group with relative positional queries
 * and fall back to a second group. Because the group is found in this constructor, a later parser
 * that changes the active plan query does not move it.
 */
#include "SysDesParseSIW_2012_01_25.h"

#include "SysDesReportText.h"

SysDesParseSIW_2012_01_25::SysDesParseSIW_2012_01_25(Xml2Document& document)
    : SysDesParseSIW_2011_10_29b(document)
{
    InitQueries();
    m_powerPlanGroup = PrecedingItem(FindNode(Query(kActivePowerPlan) + R"(/item[@Property="Multimedia settings"])"));
}

void SysDesParseSIW_2012_01_25::InitQueries()
{
    // Relative to the display settings group of the active plan.
    SetQuery(kOnBatteryPercentA, R"(item[6]/item[@Property="On Battery"])");
    SetQuery(kOnBatteryPercentB, R"(item[8]/item[@Property="On Battery"])");
    SetQuery(kOnBatteryTimeout, R"(item[1]/item[@Property="On Battery"])");
    SetQuery(kVolumeLevel, Query(kHardwareSection) + R"(/page[@Title="Sound Devices"]/item[@Property="Master Volume Level"])");
}

wxString SysDesParseSIW_2012_01_25::MonitorValue(QueryId id) const
{
    // "Unknown" when the item has no Value.
    return FindNode(id).GetAttribute("Value", "Unknown");
}

wxString SysDesParseSIW_2012_01_25::GetDisplaySize() const
{
    return MonitorValue(kDisplaySize);
}

wxString SysDesParseSIW_2012_01_25::GetBrightness() const
{
    return MonitorValue(kBrightness);
}

wxString SysDesParseSIW_2012_01_25::GetMonitorModel() const
{
    return MonitorValue(kMonitorModel);
}

bool SysDesParseSIW_2012_01_25::FindOnBatterySetting(QueryId id, const wxString& fallback, wxString& value) const
{
    Xml2Node setting = FindRelative(m_powerPlanGroup, Query(id));
    if (!setting.IsOk()) {
        const Xml2Node group =
            PrecedingItem(FindNode(Query(kActivePowerPlan) + R"(/item[@Property="Presence Aware Power Behavior"])"));
        setting = FindRelative(group, fallback);
    }
    if (!setting.IsOk())
        return false;
    // A found item without a Value gives "Unknown". The percentage getters then return an empty
    // string, since PercentageDigits finds no digits in it.
    value = setting.GetAttribute("Value", "Unknown");
    return true;
}

wxString SysDesParseSIW_2012_01_25::GetOnBatteryPercentA() const
{
    wxString value;
    if (!FindOnBatterySetting(kOnBatteryPercentA, R"(item[7]/item[@Property="On Battery"])", value))
        return "Unknown";
    // "Dim display brightness: 50%" gives "50".
    return SysDesReportText::PercentageDigits(value);
}

wxString SysDesParseSIW_2012_01_25::GetOnBatteryPercentB() const
{
    wxString value;
    if (!FindOnBatterySetting(kOnBatteryPercentB, R"(item[9]/item[@Property="On Battery"])", value))
        return "Unknown";
    return SysDesReportText::PercentageDigits(value);
}

wxString SysDesParseSIW_2012_01_25::GetOnBatteryTimeout() const
{
    wxString value;
    if (!FindOnBatterySetting(kOnBatteryTimeout, R"(item[1]/item[@Property="On Battery"])", value))
        return "Unknown";
    // "Turn off after 10 Minutes" gives " 10", with its leading blank.
    return SysDesReportText::BetweenLastTwoBlanks(value);
}
