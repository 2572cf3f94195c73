/*
 * Checks the first wireless interface step by step: that it exists, is connected and enabled, and
 * has a usable gateway that answers a ping. The check stops at the first failing step and returns
 * that step's code. DoWork stores the code, and GetResponse reports it, adding the address and
 * gateway only for 0.
 */
#include "ActionWirelessAdapterStatus.h"

#include "UiLanguage.h"
#include "WirelessNetwork.h"
#include "Wmi.h"

#include <wx/log.h>

namespace {

constexpr char kMethod[] = "ActionWirelessAdapterStatus::DoWork";

}  // namespace

ActionWirelessAdapterStatus::ActionWirelessAdapterStatus(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageIds::kWirelessAdapterStatus)
{
}

void ActionWirelessAdapterStatus::GetResponse(MessageData& response)
{
    ActionNormal::GetResponse(response);
    response.SetInt("wirelssadaptertatus", m_result);
    // Address and gateway are set only when the check passes, so they are sent only then.
    if (m_result == 0) {
        response.SetString("ipaddress", m_ipAddress);
        response.SetString("gateway", m_gateway);
    }
}

void ActionWirelessAdapterStatus::DoWork()
{
    SendStatusText("Verification");
    m_result = Check();
    SetStatus(0);
}

int ActionWirelessAdapterStatus::BadGatewayCode(int languageId)
{
    // 1024 is returned for Chinese, 1025 for German and 1023 for any other language id.
    switch (languageId) {
    case kLanguageChineseSimplified:
        return 1024;
    case kLanguageGerman:
        return 1025;
    default:
        return 1023;
    }
}

int ActionWirelessAdapterStatus::Check()
{
    // Interfaces have no GUID here: the first wireless interface's name
    // stands in for it, in the queries too.
    const std::vector<wxString> interfaces = ListWirelessInterfaces();
    // With no wireless interface, the check ends with 1021 before any query is made.
    if (interfaces.empty()) {
        wxLogMessage("%s: no wireless network adapter", kMethod);
        return 1021;
    }
    const wxString id = interfaces.front();
    const Wmi wmi;
    std::vector<WmiObject> adapters;
    // The interface name is wrapped in braces and matched against the adapter's GUID, and later
    // against the configuration's SettingID.
    wmi.ExecQuery(wxString::Format("SELECT * FROM Win32_NetWorkAdapter WHERE GUID='{%s}'", id), adapters);
    const wxString caption = Wmi::FirstValue(adapters, "Caption");
    const wxString connection = Wmi::FirstValue(adapters, "NetConnectionStatus");
    const wxString enabled = Wmi::FirstValue(adapters, "NetEnabled");
    wxLogMessage("%s: %s status %s enabled %s", kMethod, caption, connection, enabled);
    // Both values are compared as the text FirstValue returns. A connection status of "7" or an
    // enabled flag of "false" gives 1022.
    if (connection == "7" || enabled == "false")
        return 1022;

    std::vector<WmiObject> configurations;
    wmi.ExecQuery(wxString::Format("SELECT * FROM Win32_NetWorkAdapterConfiguration WHERE SettingID='{%s}'", id),
                  configurations);
    const wxString gateway = Wmi::FirstValue(configurations, "DefaultIPGateway");
    const wxString address = Wmi::FirstValue(configurations, "IPAddress");
    // An empty gateway, or one equal to the adapter's own address, is treated as unusable.
    if (gateway.empty() || gateway == address)
        return BadGatewayCode(GetUserDefaultUILanguage());
    // A gateway that passes the checks above must still answer a ping, or the result is 1026.
    if (!PingAnswers(gateway))
        return 1026;
    // These members are stored only after every step has passed; an earlier return leaves whatever
    // values they held before.
    m_ipAddress = address;
    m_gateway = gateway;
    return 0;
}
