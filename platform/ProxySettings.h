#pragma once

#include <wx/string.h>

// The proxy options of the default connection, from the environment: the
// proxy server from https_proxy, else http_proxy (either case), and the
// automatic configuration address from auto_proxy when it is set. Linux has
// no proxy auto-detection switch, so that flag is never set.
struct ProxySettings {
    bool autoDetect = false;
    bool autoConfig = false;
    wxString autoConfigAddress;
    bool proxyServer = false;
    wxString proxyServerAddress;

    // Always succeeds here; the result keeps the shape of the system query.
    static bool Query(ProxySettings& settings);
};
