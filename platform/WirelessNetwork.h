#pragma once

#include <wx/string.h>

#include <vector>

// The wireless network interfaces, by name in name order: those with a
// "wireless" folder under <sysfs>/class/net/<name> (the root /sys may be
// replaced by BENCHMARK_SYSFS_ROOT, for tests).
std::vector<wxString> ListWirelessInterfaces();

// Sends one echo request to host ("ping -c 1 -W 2 <host>") and tells whether
// a reply came ("bytes from" in ping's output). The host must be an IPv4 or
// IPv6 address; any other text is refused before anything runs.
bool PingAnswers(const wxString& host);
