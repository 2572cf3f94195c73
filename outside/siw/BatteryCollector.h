#pragma once

#include "ReportItem.h"

#include <optional>
#include <string>
#include <vector>

// Batteries from /sys/class/power_supply (supplies of type "Battery"): one
// item per battery with maker, model, serial number and the designed and
// fully charged capacities in mWh (energy_* files, or charge_* times the
// design voltage; plain mAh when the voltage is not published).
class BatteryCollector {
public:
    void AddTo(std::vector<ReportPage>& pages) const;

    // The supply folders of the batteries, in name order.
    static std::vector<std::string> BatteryFolders();
    // Capacity of one kind ("full_design", "full", "now") as report text.
    static std::optional<std::string> CapacityText(const std::string& folder, const std::string& kind);
};
