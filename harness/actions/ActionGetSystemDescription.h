#pragma once

#include "ActionThread.h"
#include "Xml2Document.h"

// Collects the system description on a worker thread and answers it as
// "doc". With both "nosysinfo" and "debug" only the empty description.
class ActionGetSystemDescription : public ActionThread {
public:
    ActionGetSystemDescription(wxEvtHandler* handler, int eventId);

    void SetRequest(const MessageData& request) override;
    void GetResponse(MessageData& response) override;
    void DoWork() override;

    bool GetSysDesc();

private:
    bool m_noSysInfo = false;
    bool m_debugRequest = false;
    Xml2Document m_document;
};
