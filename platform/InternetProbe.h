#pragma once

#include <wx/string.h>

// Tells whether this machine can reach the internet by opening (and at once
// closing) a TCP connection to a well-known public web site. The site is the
// setting BENCHMARK_PROBE_HOST, "host" or "host:port" (default
// "www.example.com:80"); the connection attempt gives up after three seconds.
// Nothing is sent over the connection.
class InternetProbe {
public:
    static constexpr const char* kHostSetting = "BENCHMARK_PROBE_HOST";
    static constexpr const char* kDefaultHost = "www.example.com:80";
    static constexpr int kTimeoutMilliseconds = 3000;

    // True when a connection to the probe site could be established.
    static bool IsConnected();

    // Splits "host" or "host:port" (port 1 to 65535) into its parts; a text
    // without a port gives defaultPort. False for an empty host, a host with
    // characters that cannot occur in a host name, or a bad port.
    static bool SplitHostPort(const wxString& text, unsigned short defaultPort,
                              wxString& host, unsigned short& port);

    // Connects to the first IPv4 address of host within the time-out and
    // closes the connection again.
    static bool CanConnect(const wxString& host, unsigned short port, int timeoutMilliseconds);
};
