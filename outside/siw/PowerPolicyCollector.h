#pragma once

#include "ReportItem.h"

#include <optional>
#include <string>
#include <vector>

// The "Power Policy" page, from what Linux has in place of power plans:
// - the AC line and the overall battery level (/sys/class/power_supply);
// - the active plan: the ACPI platform profile, else the CPU frequency
//   governor, marked "Active";
// - under it, the display's power-off timeout from the X display (DPMS).
// Sleep timeouts have no common source on Linux and are left out.
class PowerPolicyCollector {
public:
    void AddTo(std::vector<ReportPage>& pages) const;

private:
    static std::optional<ReportItem> ManagementProperties();
    static std::optional<std::string> ActivePlanName();
};
