/*
 * Builds the "Power Policy" page from two sources. ManagementProperties gives an item with the AC
 * line state and a combined battery percentage. ActivePlanName gives a plan name, under which the
 * X display's power-off timeout is nested when known. Either part may be missing, and the page is
 * added only if at least one item was made.
 */
#include "PowerPolicyCollector.h"

#include "BatteryCollector.h"
#include "FileReader.h"
#include "SystemRoots.h"
#include "XDisplayInfo.h"

#include <cmath>

std::optional<ReportItem> PowerPolicyCollector::ManagementProperties()
{
    ReportItem properties("Power Management Properties");
    const std::string root = SystemRoots::Sys("class/power_supply");
    for (const std::string& name : FileReader::ListFolder(root)) {
        const std::string folder = root + "/" + name;
        // Only supplies of type "Mains" are considered; the first one with a readable online value
        // decides and ends the loop.
        if (FileReader::ReadLine(folder + "/type").value_or("") != "Mains")
            continue;
        if (const std::optional<uint64_t> online = FileReader::ReadNumber(folder + "/online")) {
            properties.Add("AC Line Status", *online != 0 ? "Online" : "Offline");
            break;
        }
    }
    uint64_t now = 0;
    uint64_t full = 0;
    for (const std::string& folder : BatteryCollector::BatteryFolders()) {
        // Per battery, energy_ files are preferred over charge_; a pair is used only when both now
        // and full are readable.
        for (const char* unit : {"energy_", "charge_"}) {
            const std::optional<uint64_t> batteryNow = FileReader::ReadNumber(folder + "/" + unit + "now");
            const std::optional<uint64_t> batteryFull = FileReader::ReadNumber(folder + "/" + unit + "full");
            if (batteryNow && batteryFull) {
                now += *batteryNow;
                full += *batteryFull;
                break;
            }
        }
    }
    // A zero total skips the percentage, which also avoids dividing by zero. Example: now 30000000
    // and full 60000000 summed across batteries round to "50%".
    if (full > 0)
        properties.Add("Battery Life Percent",
                       std::to_string(std::llround(100.0 * static_cast<double>(now) / static_cast<double>(full))) + "%");
    if (properties.items.empty())
        return std::nullopt;
    return properties;
}

std::optional<std::string> PowerPolicyCollector::ActivePlanName()
{
    // The platform profile is preferred; the first CPU's frequency governor is the fallback.
    if (std::optional<std::string> profile = FileReader::ReadLine(SystemRoots::Sys("firmware/acpi/platform_profile")))
        return profile;
    return FileReader::ReadLine(SystemRoots::Sys("devices/system/cpu/cpu0/cpufreq/scaling_governor"));
}

void PowerPolicyCollector::AddTo(std::vector<ReportPage>& pages) const
{
    ReportPage page("Power Policy");
    if (std::optional<ReportItem> properties = ManagementProperties())
        page.items.push_back(std::move(*properties));
    if (const std::optional<std::string> plan = ActivePlanName()) {
        // The plan name becomes the item's property and "Active" its value.
        ReportItem& active = page.items.emplace_back(*plan, "Active");
        // The display group exists only under a known plan; without a plan no timeout is reported.
        if (const std::optional<unsigned> off = XDisplayInfo::DisplayOffSeconds()) {
            active.AddGroup("Display")
                .AddGroup("Turn off display after")
                .Add("Plugged In", "Turn off display after " + std::to_string(*off) + " Seconds");
        }
    }
    if (!page.empty())
        pages.push_back(std::move(page));
}
