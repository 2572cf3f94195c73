#pragma once

#include "ReportItem.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// Network interfaces from /sys/class/net (the loopback left out), their
// addresses from getifaddrs and the default gateways from /proc/net/route:
// the network page "Extended Network Information", one "Network Interface N"
// item per interface.
class NetworkCollector {
public:
    void AddTo(std::vector<ReportPage>& pages) const;

    // Interface name -> dotted default gateway, from the text of /proc/net/route.
    static std::map<std::string, std::string> DefaultGateways(const std::string& routeTable);

private:
    struct Addresses {
        std::optional<std::string> ipv4;
        std::optional<std::string> ipv6;
    };
    static std::map<std::string, Addresses> InterfaceAddresses();
};
