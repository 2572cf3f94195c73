#pragma once

#include "ActionNormal.h"

// Checks the wireless network: an adapter, connected, with a gateway that
// answers a ping. The result code goes into "wirelssadaptertatus" (0, or
// 1021 to 1026); the action itself always succeeds.
class ActionWirelessAdapterStatus : public ActionNormal {
public:
    ActionWirelessAdapterStatus(wxEvtHandler* handler, int eventId);

    void GetResponse(MessageData& response) override;
    void DoWork() override;

    // The code for an adapter with no usable gateway, in the UI language.
    static int BadGatewayCode(int languageId);

private:
    int Check();

    int m_result = 0;
    wxString m_ipAddress;
    wxString m_gateway;
};
