#include "PowerSupply.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// One supply folder under class/power_supply: file name -> content.
using SupplyFiles = std::map<std::string, std::string>;

const SupplyFiles kMains = {{"type", "Mains"}, {"online", "1"}};
// A wireless mouse as the HID driver reports it: a battery of the device.
const SupplyFiles kMouse = {{"type", "Battery"}, {"scope", "Device"}, {"present", "1"},
                            {"capacity", "5"}, {"status", "Discharging"}};
const SupplyFiles kCapacityOnly = {{"type", "Battery"}, {"present", "1"}, {"capacity", "64"},
                                   {"status", "Discharging"}};
SupplyFiles EnergyBattery(long full, long now)
{
    return {{"type", "Battery"}, {"scope", "System"}, {"present", "1"}, {"energy_full_design", "60000000"},
            {"energy_full", std::to_string(full)}, {"energy_now", std::to_string(now)}, {"status", "Discharging"}};
}

TEST(PowerSupplyTest, OnlyTheMachinesOwnBatteriesCount)
{
    const struct {
        const char* name;
        std::map<std::string, SupplyFiles> supplies;
        size_t batteries;
        double overall;
        bool mains;
    } cases[] = {
        {"desktop on mains with a wireless mouse", {{"AC", kMains}, {"hidpp_battery_0", kMouse}}, 0, 0.0, true},
        {"laptop battery with a charge in percent only", {{"BAT0", kCapacityOnly}}, 1, 0.64, false},
        {"two batteries", {{"BAT0", EnergyBattery(40000000, 30000000)}, {"BAT1", EnergyBattery(40000000, 10000000)}},
         2, 0.5, false},
        {"laptop with a mouse", {{"BAT0", EnergyBattery(40000000, 10000000)}, {"mouse", kMouse}}, 1, 0.25, false},
        {"mains only", {{"AC", kMains}}, 0, 0.0, true},
    };
    for (const auto& c : cases) {
        TempDir root;
        ScopedEnv sysfs("BENCHMARK_SYSFS_ROOT", root.Path().string());
        for (const auto& [name, files] : c.supplies) {
            std::filesystem::create_directories(root.Path() / "class" / "power_supply" / name);
            for (const auto& [file, content] : files)
                root.Write("class/power_supply/" + name + "/" + file, content + "\n");
        }
        PowerSupply supply;
        ASSERT_TRUE(supply.Refresh()) << c.name;
        EXPECT_EQ(supply.GetBatteries().size(), c.batteries) << c.name;
        EXPECT_EQ(supply.HasBattery(), c.batteries > 0) << c.name;
        EXPECT_NEAR(supply.GetOverallChargeFraction(), c.overall, 1e-9) << c.name;
        EXPECT_EQ(supply.IsMainsOnline(), c.mains) << c.name;
    }
}

} // namespace
