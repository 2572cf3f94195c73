/*
 * Builds the "Extended Network Information" page. AddTo turns the route table text into a map of
 * default gateways with DefaultGateways and asks the live system for each interface's addresses
 * with InterfaceAddresses. It then walks the interface folders under the sys root and joins both
 * maps to each folder by interface name. Loopback-type interfaces are skipped, and the page is
 * added only when at least one interface item was made. DefaultGateways works on text alone, so
 * any route table string can be fed to it.
 */
#include "NetworkCollector.h"

#include "FileReader.h"
#include "SystemRoots.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <sstream>

namespace {

// The zero-filled buffer means a failed conversion returns an empty string rather than garbage.
std::string Dotted(const in_addr& address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

} // namespace

std::map<std::string, std::string> NetworkCollector::DefaultGateways(const std::string& routeTable)
{
    std::map<std::string, std::string> gateways;
    std::istringstream lines(routeTable);
    std::string line;
    // The first line is dropped without any check, so text with only a heading, or empty text,
    // yields an empty map.
    std::getline(lines, line); // the heading
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway;
        // Only rows whose destination is all zeros (default routes) count, and only the first such
        // row per interface; rows with fewer than three fields are skipped.
        if (!(fields >> name >> destination >> gateway) || destination != "00000000" || gateways.count(name) != 0)
            continue;
        in_addr address {};
        // Worked example: "0101A8C0" parses to 0x0101A8C0; stored as is on a little-endian
        // machine, its bytes in memory are C0 A8 01 01, which prints as 192.168.1.1.
        try {
            // The kernel prints the address as it lies in memory, in network order.
            address.s_addr = static_cast<in_addr_t>(std::stoul(gateway, nullptr, 16));
        } catch (...) {
            // A gateway field that is not hex, or is too large for stoul, drops just that row.
            continue;
        }
        // A zero gateway (a default route with no next hop) produces no entry.
        if (address.s_addr != 0)
            gateways[name] = Dotted(address);
    }
    return gateways;
}

std::map<std::string, NetworkCollector::Addresses> NetworkCollector::InterfaceAddresses()
{
    std::map<std::string, Addresses> result;
    // Addresses belong to the live machine, not to a fixture tree.
    if (SystemRoots::IsRedirected())
        return result;
    ifaddrs* list = nullptr;
    // On failure an empty map is returned, and then no interface gets address lines.
    if (getifaddrs(&list) != 0)
        return result;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_name == nullptr)
            continue;
        // operator[] creates an entry for every named interface, even one with no IPv4 or IPv6
        // address; its fields stay empty and AddIfKnown later writes nothing for them.
        Addresses& addresses = result[entry->ifa_name];
        // Only the first address of each family per interface is kept; later ones of the same
        // family are ignored.
        if (entry->ifa_addr->sa_family == AF_INET && !addresses.ipv4) {
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            std::string text = Dotted(address->sin_addr);
            if (entry->ifa_netmask != nullptr)
                text += " (" + Dotted(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr) + ")";
            addresses.ipv4 = text;
        } else if (entry->ifa_addr->sa_family == AF_INET6 && !addresses.ipv6) {
            char text[INET6_ADDRSTRLEN] = {};
            inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr, text, sizeof text);
            addresses.ipv6 = std::string(text);
        }
    }
    freeifaddrs(list);
    return result;
}

void NetworkCollector::AddTo(std::vector<ReportPage>& pages) const
{
    const std::optional<std::string> routes = FileReader::ReadAll(SystemRoots::Proc("net/route"));
    // A missing route file gives an empty gateway map, not an error.
    const std::map<std::string, std::string> gateways = routes ? DefaultGateways(*routes) : std::map<std::string, std::string>();
    const std::map<std::string, Addresses> addresses = InterfaceAddresses();

    ReportPage page("Extended Network Information");
    // index counts only the interfaces that are kept, so skipped loopbacks leave no gaps in the
    // "Network Interface N" numbers.
    int index = 0;
    for (const std::string& name : FileReader::ListFolder(SystemRoots::Sys("class/net"))) {
        const std::string folder = SystemRoots::Sys("class/net/" + name);
        // An unreadable or missing type file compares unequal to the optional loopback value, so
        // such an interface is kept.
        if (FileReader::ReadNumber(folder + "/type") == std::optional<uint64_t>(ARPHRD_LOOPBACK))
            continue;
        ReportItem& item = page.items.emplace_back("Network Interface " + std::to_string(index++), name);
        item.Add("Friendly name", name);
        item.AddIfKnown("MAC Address", FileReader::ReadLine(folder + "/address"));
        item.AddIfKnown("Status", FileReader::ReadLine(folder + "/operstate"));
        item.AddIfKnown("Wireless", FileReader::Exists(folder + "/wireless") ? std::optional<std::string>("Yes") : std::nullopt);
        if (const std::optional<uint64_t> speed = FileReader::ReadNumber(folder + "/speed"))
            item.Add("Speed", std::to_string(*speed) + " Mbps");
        if (const std::optional<uint64_t> mtu = FileReader::ReadNumber(folder + "/mtu"))
            item.Add("MTU", std::to_string(*mtu));
        const auto found = addresses.find(name);
        if (found != addresses.end()) {
            item.AddIfKnown("IPv4 Address", found->second.ipv4);
            item.AddIfKnown("IPv6 Address", found->second.ipv6);
        }
        const auto gateway = gateways.find(name);
        if (gateway != gateways.end())
            item.Add("Default Gateway", gateway->second);
    }
    if (!page.empty())
        pages.push_back(std::move(page));
}
