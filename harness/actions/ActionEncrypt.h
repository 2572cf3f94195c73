#pragma once

#include "ActionNormal.h"
#include "Scenario.h"

#include <memory>

// Puts the encrypted files of a scenario's encrypt list back from their
// ".enc" copies and removes the harness state file.
class ActionEncrypt : public ActionNormal {
public:
    ActionEncrypt(wxEvtHandler* handler, int eventId, bool debug);

    void SetRequest(const MessageData& request) override;
    // "status", and "errormessage" whenever there is an error text.
    void GetResponse(MessageData& response) override;
    void DoWork() override;

    // For tests: whether a scenario was loaded by SetRequest.
    bool HasScenario() const { return m_scenario != nullptr; }

private:
    std::unique_ptr<Scenario> m_scenario;
};
