#pragma once

#include "ActionNormal.h"

// Looks for a disk volume by its label: "volumestatus" 0 when one is found,
// 1027 otherwise; the action itself always succeeds.
class ActionVolumeCheck : public ActionNormal {
public:
    ActionVolumeCheck(wxEvtHandler* handler, int eventId);

    void SetRequest(const MessageData& request) override;
    void GetResponse(MessageData& response) override;
    void DoWork() override;
    // The query cannot be interrupted; the work ends by itself.
    void Halt() override {}

private:
    wxString m_label;
    int m_volumeStatus = 1027;
};
