#pragma once

#include <wx/string.h>

#include <vector>

// The machine's power supplies as the kernel reports them under
// /sys/class/power_supply (the root /sys may be replaced by
// BENCHMARK_SYSFS_ROOT, for tests).
class PowerSupply {
public:
    // One battery; capacities in the kernel's units (energy or charge),
    // which are the same for the three values of one battery.
    struct Battery {
        wxString name;
        double designed = 0.0;
        double fullCharged = 0.0;
        double current = 0.0;
        // The battery says that it is charging or full: external power is on.
        bool onAcLine = false;
    };

    // Reads every supply again. False when the supply folder exists but
    // cannot be listed; a machine without the folder has no batteries.
    bool Refresh();

    bool IsEnumerated() const { return m_enumerated; }
    bool HasBattery() const { return !m_batteries.empty(); }
    const std::vector<Battery>& GetBatteries() const { return m_batteries; }
    // The AC-line flag of the last battery read.
    bool IsBatteryOnAcLine() const { return m_batteryOnAcLine; }
    // A mains supply reports that it is online.
    bool IsMainsOnline() const { return m_mainsOnline; }
    // Sum of current over sum of full-charged capacities; 0 without capacity.
    double GetOverallChargeFraction() const;

private:
    void ReadSupply(const wxString& folder);

    bool m_enumerated = false;
    bool m_batteryOnAcLine = false;
    bool m_mainsOnline = false;
    std::vector<Battery> m_batteries;
};
