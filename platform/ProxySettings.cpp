#include "ProxySettings.h"

#include <wx/utils.h>

namespace {

wxString FirstSet(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        wxString value;
        if (wxGetEnv(name, &value) && !value.Trim().empty())
            return value;
    }
    return wxString();
}

// The address without credentials: "http://user:secret@host:3128" gives
// "http://host:3128", so that a password never reaches a results file.
wxString WithoutCredentials(const wxString& address)
{
    const size_t scheme = address.find("://");
    const size_t start = scheme == wxString::npos ? 0 : scheme + 3;
    const size_t at = address.find('@', start);
    const size_t slash = address.find('/', start);
    if (at == wxString::npos || (slash != wxString::npos && slash < at))
        return address;
    return address.substr(0, start) + address.substr(at + 1);
}

} // namespace

bool ProxySettings::Query(ProxySettings& settings)
{
    settings = ProxySettings();
    const wxString server = FirstSet({"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"});
    if (!server.empty()) {
        settings.proxyServer = true;
        settings.proxyServerAddress = WithoutCredentials(server);
    }
    const wxString autoConfig = FirstSet({"auto_proxy", "AUTO_PROXY"});
    if (!autoConfig.empty()) {
        settings.autoConfig = true;
        settings.autoConfigAddress = WithoutCredentials(autoConfig);
    }
    return true;
}
