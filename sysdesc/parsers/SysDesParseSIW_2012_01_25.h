#pragma once

#include "SysDesParseSIW_2011_10_29b.h"

// Reports of library release "SIW 1.1.20120125": the monitor's size, model
// and brightness, the display settings of the active power plan on battery,
// and the sound page renamed to "Sound Devices".
class SysDesParseSIW_2012_01_25 : public SysDesParseSIW_2011_10_29b {
public:
    explicit SysDesParseSIW_2012_01_25(Xml2Document& document);

    wxString GetDisplaySize() const override;
    wxString GetBrightness() const override;
    wxString GetMonitorModel() const override;
    wxString GetOnBatteryPercentA() const override;
    wxString GetOnBatteryPercentB() const override;
    wxString GetOnBatteryTimeout() const override;

protected:
    void InitQueries() override;

private:
    wxString MonitorValue(QueryId id) const;
    // The "On Battery" item of a display setting of the active plan: looked up
    // in the settings group that precedes "Multimedia settings", else with the
    // fallback position in the group that precedes "Presence Aware Power
    // Behavior" (the order of the groups differs between systems). False when
    // neither has it.
    bool FindOnBatterySetting(QueryId id, const wxString& fallback, wxString& value) const;

    // The settings group of the active plan that holds the display settings,
    // found once when the parser is made.
    Xml2Node m_powerPlanGroup;
};
