/*
 * Builds the "Battery" page from the power supply folders. BatteryFolders keeps the folders whose
 * type file reads "Battery", and AddTo reads each one's text files, turning capacities into report
 * text through CapacityText. A missing file gives no field, and a page without batteries is left
 * out.
 */
#include "BatteryCollector.h"

#include "FileReader.h"
#include "SystemRoots.h"

std::vector<std::string> BatteryCollector::BatteryFolders()
{
    std::vector<std::string> folders;
    const std::string root = SystemRoots::Sys("class/power_supply");
    for (const std::string& name : FileReader::ListFolder(root)) {
        const std::string folder = root + "/" + name;
        // A missing or empty type file reads as "" and so never counts as a battery.
        if (FileReader::ReadLine(folder + "/type").value_or("") == "Battery")
            folders.push_back(folder);
    }
    return folders;
}

std::optional<std::string> BatteryCollector::CapacityText(const std::string& folder, const std::string& kind)
{
    if (const std::optional<uint64_t> microwattHours = FileReader::ReadNumber(folder + "/energy_" + kind))
        return std::to_string(*microwattHours / 1000) + " mWh";
    const std::optional<uint64_t> microampHours = FileReader::ReadNumber(folder + "/charge_" + kind);
    if (!microampHours)
        return std::nullopt;
    // Microvolts are cut to millivolts first, e.g. 5000000 µAh at 11400000 µV gives 5000000 ×
    // 11400 / 1000000 = 57000 mWh.
    if (const std::optional<uint64_t> microvolts = FileReader::ReadNumber(folder + "/voltage_min_design"))
        return std::to_string(*microampHours * (*microvolts / 1000) / 1000000) + " mWh";
    // Without the design voltage only the charge itself, in mAh, can be shown.
    return std::to_string(*microampHours / 1000) + " mAh";
}

void BatteryCollector::AddTo(std::vector<ReportPage>& pages) const
{
    ReportPage page("Battery");
    int index = 0;
    for (const std::string& folder : BatteryFolders()) {
        // Batteries are numbered from 0, in folder name order.
        ReportItem& battery = page.items.emplace_back("Battery " + std::to_string(index++));
        battery.AddIfKnown("Manufacturer", FileReader::ReadLine(folder + "/manufacturer"));
        battery.AddIfKnown("Name", FileReader::ReadLine(folder + "/model_name"));
        battery.AddIfKnown("Unique ID", FileReader::ReadLine(folder + "/serial_number"));
        battery.AddIfKnown("Chemistry", FileReader::ReadLine(folder + "/technology"));
        battery.AddIfKnown("Designed Capacity", CapacityText(folder, "full_design"));
        battery.AddIfKnown("Fully Charged Capacity", CapacityText(folder, "full"));
        battery.AddIfKnown("Current Capacity", CapacityText(folder, "now"));
        battery.AddIfKnown("Status", FileReader::ReadLine(folder + "/status"));
        if (const std::optional<uint64_t> percent = FileReader::ReadNumber(folder + "/capacity"))
            battery.Add("Charge Level", std::to_string(*percent) + "%");
    }
    if (!page.empty())
        pages.push_back(std::move(page));
}
