/*
 * Answers a fixed set of query texts from files under sysfs, procfs and the device folder.
 * ExecQuery collapses the blanks and tries each known form in turn, pulling a quoted value out
 * with WhereValue. It then hands that value to one builder, which returns property maps;
 * FirstValue picks a property out of them. Each root is read again from its environment variable
 * on every call, so tests can move it between queries.
 */
#include "Wmi.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textfile.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Trailing slashes are trimmed so that joins put a single slash: "/tmp/sys/" becomes "/tmp/sys",
// while "/" stays as it is.
wxString Root(const char* variable, const char* fallback)
{
    wxString root;
    if (!wxGetEnv(variable, &root) || root.empty())
        root = fallback;
    while (root.length() > 1 && root.EndsWith("/"))
        root.RemoveLast();
    return root;
}

wxString Sys(const wxString& relative) { return Root("BENCHMARK_SYSFS_ROOT", "/sys") + "/" + relative; }
wxString Proc(const wxString& relative) { return Root("BENCHMARK_PROCFS_ROOT", "/proc") + "/" + relative; }
wxString Dev(const wxString& relative) { return Root("BENCHMARK_DEV_ROOT", "/dev") + "/" + relative; }

// Gives the first line with blanks trimmed at both ends, or empty when the file cannot be opened
// or has no line.
wxString FirstLine(const wxString& path)
{
    std::ifstream in(path.fn_str());
    std::string line;
    if (!in || !std::getline(in, line))
        return wxString();
    return wxString::FromUTF8(line.c_str()).Trim(true).Trim(false);
}

// Sorted, so the order is stable; DiskDrives takes its Index values from this order.
std::vector<wxString> FolderEntries(const wxString& path)
{
    std::vector<wxString> names;
    wxDir folder;
    if (!wxDir::Exists(path) || !folder.Open(path))
        return names;
    wxString name;
    for (bool more = folder.GetFirst(&name, wxEmptyString, wxDIR_DIRS | wxDIR_FILES | wxDIR_HIDDEN); more;
         more = folder.GetNext(&name))
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

bool PathExists(const wxString& path)
{
    return wxFileName::DirExists(path) || wxFileName::FileExists(path) || wxFileName::Exists(path);
}

// Blanks collapsed, keywords compared in upper case.
wxString Normalise(const wxString& query)
{
    wxString text;
    // Splits on any run of blanks and rejoins with single spaces, so "SELECT  *\tfrom X" becomes
    // "SELECT * from X". Case is left as it was.
    for (const wxString& word : wxStringTokenize(query, " \t\r\n", wxTOKEN_STRTOK))
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// udev writes unsafe characters of a label as "\xNN".
wxString DecodeLabel(const wxString& name)
{
    std::string bytes = std::string(name.utf8_str());
    std::string plain;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Needs the backslash plus three more bytes. "\x20" becomes a space and the three bytes
        // after the backslash are skipped; a backslash without two hex digits is copied as it
        // stands.
        if (bytes[i] == '\\' && i + 3 < bytes.size() && bytes[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(bytes[i + 2]))
            && std::isxdigit(static_cast<unsigned char>(bytes[i + 3]))) {
            plain += static_cast<char>(std::stoi(bytes.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            plain += bytes[i];
        }
    }
    return wxString::FromUTF8(plain.c_str());
}

wxString ResolvedPath(const wxString& path)
{
    char resolved[PATH_MAX];
    if (realpath(path.fn_str(), resolved) == nullptr)
        return wxString();
    return wxString(resolved, wxConvFile);
}

} // namespace

// The head is matched without regard to case, but the value is taken as written. For head
// "...WHERE Label=" and text "...WHERE Label='Data'", value becomes "Data", from just after the
// opening quote up to the closing one. A value holding a quote of its own is refused.
bool Wmi::WhereValue(const wxString& normalised, const wxString& head, wxString& value)
{
    if (!normalised.Upper().StartsWith(head.Upper() + "'") || !normalised.EndsWith("'"))
        return false;
    value = normalised.Mid(head.length() + 1, normalised.length() - head.length() - 2);
    return !value.Contains("'");
}

bool Wmi::ExecQuery(const wxString& query, std::vector<WmiObject>& results) const
{
    constexpr char kMethod[] = "Wmi::ExecQuery";
    wxLogVerbose("Executing WMI Query: %s", query);
    results.clear();
    const wxString text = Normalise(query);
    wxString value;
    bool known = true;
    if (text.CmpNoCase("SELECT * from Win32_DiskDrive") == 0)
        results = DiskDrives();
    else if (WhereValue(text, "SELECT * FROM Win32_Volume WHERE Label=", value))
        results = Volumes(value);
    else if (WhereValue(text, "SELECT * FROM Win32_NetWorkAdapter WHERE GUID=", value))
        results = NetworkAdapters(value);
    else if (WhereValue(text, "SELECT * FROM Win32_NetWorkAdapterConfiguration WHERE SettingID=", value))
        results = NetworkConfigurations(value);
    else
        known = false;
    if (!known) {
        wxLogVerbose("Failed to execute WMI Query: %s: %d", query, EINVAL);
        wxLogVerbose("%s: query not supported on this platform", kMethod);
        return false;
    }
    wxLogVerbose("Done executing WMI Query");
    return true;
}

// Objects are searched in order and empty values are skipped: Models "" then "X" give "X".
wxString Wmi::FirstValue(const std::vector<WmiObject>& results, const wxString& property)
{
    for (const WmiObject& object : results) {
        const auto found = object.find(property);
        if (found != object.end() && !found->second.empty())
            return found->second;
    }
    return wxString();
}

std::vector<WmiObject> Wmi::DiskDrives()
{
    std::vector<WmiObject> disks;
    // Resolved in the same way as each device path below, so the prefix test matches even when the
    // root given is a link or relative.
    const wxString sysRoot = ResolvedPath(Root("BENCHMARK_SYSFS_ROOT", "/sys"));
    for (const wxString& name : FolderEntries(Sys("block"))) {
        const wxString folder = Sys("block/" + name);
        if (!PathExists(folder + "/device"))
            continue;
        WmiObject disk;
        // The backing device's place in the device tree identifies it for
        // as long as the hardware stays where it is.
        wxString device = ResolvedPath(folder + "/device");
        // For example, "/sys/devices/pci0000:00/0000:00:1f.2/ata1" ends as
        // "PCI0000:00\0000:00:1F.2\ATA1".
        if (!sysRoot.empty() && device.StartsWith(sysRoot + "/"))
            device = device.Mid(sysRoot.length() + 1);
        if (device.StartsWith("devices/"))
            device = device.Mid(8);
        device.Replace("/", "\\");
        disk["PNPDeviceID"] = device.Upper();
        disk["Name"] = "/dev/" + name;
        // Counts only the disks kept, so it is the position in the result, not in /sys/block.
        disk["Index"] = wxString::Format("%zu", disks.size());
        wxString model = FirstLine(folder + "/device/model");
        const wxString vendor = FirstLine(folder + "/device/vendor");
        // The vendor is put in front unless it is "ATA", a hex id, or already the start of the
        // model: vendor V with model M gives "V M".
        if (!model.empty() && !vendor.empty() && vendor != "ATA" && !vendor.StartsWith("0x") && !model.StartsWith(vendor))
            model = vendor + " " + model;
        disk["Model"] = model;
        disks.push_back(disk);
    }
    return disks;
}

std::vector<WmiObject> Wmi::Volumes(const wxString& label)
{
    std::vector<WmiObject> volumes;
    const wxString folder = Dev("disk/by-label");
    for (const wxString& entry : FolderEntries(folder)) {
        // Compared after decoding, exactly and with case; every matching entry becomes a volume of
        // its own.
        if (DecodeLabel(entry) != label)
            continue;
        WmiObject volume;
        volume["Label"] = label;
        volume["Name"] = ResolvedPath(folder + "/" + entry);
        volumes.push_back(volume);
    }
    return volumes;
}

std::vector<WmiObject> Wmi::NetworkAdapters(const wxString& name)
{
    std::vector<WmiObject> adapters;
    // "{eth0}" gives "eth0"; a name without both braces gives empty and so no result.
    const wxString interfaceName = name.AfterFirst('{').BeforeLast('}');
    // The name must stay a single entry of class/net, so a slash or a leading dot, as in "..", is
    // refused.
    if (interfaceName.empty() || interfaceName.Contains("/") || interfaceName.StartsWith("."))
        return adapters;
    const wxString folder = Sys("class/net/" + interfaceName);
    if (!wxFileName::DirExists(folder))
        return adapters;
    unsigned long flags = 0;
    // The flags file holds hex text such as "0x1003", which has IFF_UP set and so gives "true".
    // Unreadable flags leave NetEnabled out.
    const bool flagsRead = FirstLine(folder + "/flags").ToULong(&flags, 16);
    const bool carrier = FirstLine(folder + "/carrier") == "1" || FirstLine(folder + "/operstate") == "up";
    WmiObject adapter;
    adapter["Caption"] = interfaceName;
    adapter["GUID"] = "{" + interfaceName + "}";
    adapter["NetConnectionStatus"] = carrier ? "2" : "7";
    if (flagsRead)
        adapter["NetEnabled"] = (flags & IFF_UP) != 0 ? "true" : "false";
    adapters.push_back(adapter);
    return adapters;
}

std::vector<WmiObject> Wmi::NetworkConfigurations(const wxString& name)
{
    std::vector<WmiObject> configurations;
    const wxString interfaceName = name.AfterFirst('{').BeforeLast('}');
    if (interfaceName.empty() || !wxFileName::DirExists(Sys("class/net/" + interfaceName)))
        return configurations;
    WmiObject configuration;
    configuration["SettingID"] = "{" + interfaceName + "}";
    ifaddrs* list = nullptr;
    // The first IPv4 address of the interface is taken; entries without an address, or of another
    // family, are skipped.
    if (getifaddrs(&list) == 0) {
        for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
            if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || interfaceName != entry->ifa_name)
                continue;
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof text);
            configuration["IPAddress"] = text;
            break;
        }
        freeifaddrs(list);
    }
    std::ifstream routes(Proc("net/route").fn_str());
    std::string line;
    std::getline(routes, line);
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway;
        // Destination "00000000" is the default route, and the first one for this interface
        // supplies the gateway; the header line fails this test.
        if (!(fields >> iface >> destination >> gateway) || destination != "00000000" || interfaceName != iface)
            continue;
        in_addr address {};
        // The kernel prints the address word as stored, so the parsed number goes back into s_addr
        // unchanged. On a little-endian machine "0101A8C0" gives 192.168.1.1.
        address.s_addr = static_cast<in_addr_t>(std::strtoul(gateway.c_str(), nullptr, 16));
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address, text, sizeof text);
        configuration["DefaultIPGateway"] = text;
        break;
    }
    // Returned even with neither address nor gateway, as long as the interface exists.
    configurations.push_back(configuration);
    return configurations;
}
