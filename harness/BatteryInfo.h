#pragma once

#include <vector>

// The machine's batteries and whether it runs on mains power, read afresh by
// Refresh. Capacities are in the units the system reports (the same for the
// three values of one battery).
class BatteryInfo {
public:
    struct Battery {
        double designed = 0.0;
        double fullCharged = 0.0;
        double current = 0.0;
    };

    // Reads every battery again; false when the batteries could not be listed.
    bool Refresh();

    bool IsEnumerated() const { return m_enumerated; }
    bool IsPresent() const { return !m_batteries.empty(); }
    bool IsOnAcLine() const { return m_onAcLine; }
    int GetCount() const { return static_cast<int>(m_batteries.size()); }
    const std::vector<Battery>& GetBatteries() const { return m_batteries; }

    // Current over full-charged capacity of battery n (1-based); 0 when the
    // battery does not exist or has no full-charged capacity.
    double GetChargeFraction(int n) const;
    // The same over the sums of all batteries.
    double GetOverallChargeFraction() const;
    // Lost capacity: (designed - full-charged) / designed, never below 0;
    // 0 without designed capacity.
    double GetWear(int n) const;
    double GetOverallWear() const;

    // For tests and callers that know their batteries already.
    void SetBatteries(const std::vector<Battery>& batteries, bool onAcLine);

private:
    static double Wear(double designed, double fullCharged);
    Battery Totals() const;

    std::vector<Battery> m_batteries;
    bool m_enumerated = false;
    bool m_onAcLine = false;
};
