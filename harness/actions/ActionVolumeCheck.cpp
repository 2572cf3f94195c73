/*
 * Queries WMI for volumes with the requested label. It records 0 or 1027 in "volumestatus" and
 * always leaves the action's own status at 0.
 */
#include "ActionVolumeCheck.h"

#include "Wmi.h"

ActionVolumeCheck::ActionVolumeCheck(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageIds::kVolumeCheck)
{
}

void ActionVolumeCheck::SetRequest(const MessageData& request)
{
    request.GetString("label", m_label);
}

void ActionVolumeCheck::GetResponse(MessageData& response)
{
    ActionNormal::GetResponse(response);
    response.SetInt("volumestatus", m_volumeStatus);
}

void ActionVolumeCheck::DoWork()
{
    SendStatusText("Verifcation");
    std::vector<WmiObject> volumes;
    // The label is put into the query text as it was received.
    Wmi().ExecQuery(wxString::Format("SELECT * FROM Win32_Volume WHERE Label='%s'", m_label), volumes);
    // When FirstValue gives an empty Label, including when no volume matched, the volume counts as
    // not found.
    m_volumeStatus = Wmi::FirstValue(volumes, "Label").empty() ? 1027 : 0;
    SetStatus(0);
}
