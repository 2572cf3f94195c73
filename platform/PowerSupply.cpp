#include "PowerSupply.h"

#include <wx/dir.h>
#include <wx/utils.h>

#include <fstream>
#include <string>

namespace {

wxString SupplyFolder()
{
    wxString root;
    if (!wxGetEnv("BENCHMARK_SYSFS_ROOT", &root) || root.empty())
        root = "/sys";
    return root + "/class/power_supply";
}

wxString FirstLine(const wxString& path)
{
    std::ifstream in(path.fn_str());
    std::string line;
    if (!in || !std::getline(in, line))
        return wxString();
    return wxString::FromUTF8(line.c_str()).Trim(true).Trim(false);
}

// A capacity from the energy_* file, else the charge_* file; 0 when neither.
double Capacity(const wxString& folder, const char* suffix)
{
    for (const char* kind : {"energy_", "charge_"}) {
        double value = 0.0;
        if (FirstLine(folder + "/" + kind + suffix).ToCDouble(&value))
            return value;
    }
    return 0.0;
}

}  // namespace

bool PowerSupply::Refresh()
{
    m_batteries.clear();
    m_batteryOnAcLine = false;
    m_mainsOnline = false;
    m_enumerated = false;
    const wxString folder = SupplyFolder();
    if (!wxDir::Exists(folder)) {
        m_enumerated = true;
        return true;
    }
    wxDir supplies;
    if (!supplies.Open(folder))
        return false;
    wxString name;
    for (bool found = supplies.GetFirst(&name); found; found = supplies.GetNext(&name))
        ReadSupply(folder + "/" + name);
    m_enumerated = true;
    return true;
}

void PowerSupply::ReadSupply(const wxString& folder)
{
    const wxString type = FirstLine(folder + "/type");
    if (type == "Mains") {
        m_mainsOnline = m_mainsOnline || FirstLine(folder + "/online") == "1";
        return;
    }
    // Wireless mice, keyboards and headsets report their batteries here too,
    // with scope "Device"; only the batteries that power the machine count.
    if (type != "Battery" || FirstLine(folder + "/present") == "0" || FirstLine(folder + "/scope") == "Device")
        return;
    Battery battery;
    battery.name = folder.AfterLast('/');
    battery.designed = Capacity(folder, "full_design");
    battery.fullCharged = Capacity(folder, "full");
    battery.current = Capacity(folder, "now");
    double percent = 0.0;
    if (battery.fullCharged <= 0.0 && FirstLine(folder + "/capacity").ToCDouble(&percent)) {
        // Some batteries give only their charge in percent; taken as parts of
        // a full charge of 100, which a worn battery has not lost.
        battery.designed = 100.0;
        battery.fullCharged = 100.0;
        battery.current = percent;
    }
    const wxString status = FirstLine(folder + "/status");
    battery.onAcLine = status == "Charging" || status == "Full" || status == "Not charging";
    m_batteryOnAcLine = battery.onAcLine;
    m_batteries.push_back(battery);
}

double PowerSupply::GetOverallChargeFraction() const
{
    double current = 0.0;
    double full = 0.0;
    for (const Battery& battery : m_batteries) {
        current += battery.current;
        full += battery.fullCharged;
    }
    return full > 0.0 ? current / full : 0.0;
}
