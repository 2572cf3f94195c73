#pragma once

#include <wx/string.h>

#include <map>
#include <vector>

// One result object of a query: property name -> value as text.
using WmiObject = std::map<wxString, wxString>;

// The few management queries the benchmark asks, answered from Linux sources:
//   SELECT * from Win32_DiskDrive
//       block devices with a backing device under /sys/block, in name order:
//       PNPDeviceID (the device's sysfs path), Name (/dev/...), Index, Model
//   SELECT * FROM Win32_Volume WHERE Label='<label>'
//       /dev/disk/by-label: Label, Name (the device)
//   SELECT * FROM Win32_NetWorkAdapter WHERE GUID='{<interface>}'
//       /sys/class/net: Caption, NetConnectionStatus (2 connected, 7 no
//       carrier), NetEnabled ("true"/"false")
//   SELECT * FROM Win32_NetWorkAdapterConfiguration WHERE SettingID='{<interface>}'
//       getifaddrs and /proc/net/route: IPAddress, DefaultIPGateway
// Linux interfaces have no GUID; the interface name stands in its place.
// Keywords compare without regard to case; quoted values are only ever
// compared with names, never interpreted. Any other query fails.
// The roots move with BENCHMARK_SYSFS_ROOT, BENCHMARK_PROCFS_ROOT and
// BENCHMARK_DEV_ROOT (tests).
class Wmi {
public:
    bool ExecQuery(const wxString& query, std::vector<WmiObject>& results) const;
    // The first non-empty value of the property among the results.
    static wxString FirstValue(const std::vector<WmiObject>& results, const wxString& property);

private:
    static std::vector<WmiObject> DiskDrives();
    static std::vector<WmiObject> Volumes(const wxString& label);
    static std::vector<WmiObject> NetworkAdapters(const wxString& name);
    static std::vector<WmiObject> NetworkConfigurations(const wxString& name);
    // The quoted value of "WHERE <property>='<value>'" at the end of the query.
    static bool WhereValue(const wxString& normalised, const wxString& head, wxString& value);
};
