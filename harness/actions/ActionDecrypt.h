#pragma once

#include "ActionNormal.h"
#include "Scenario.h"

#include <memory>

// Decrypts the files of a scenario's encrypt list for the run and records
// them in the harness state file, so that they are put back even if the run
// ends abnormally.
class ActionDecrypt : public ActionNormal {
public:
    ActionDecrypt(wxEvtHandler* handler, int eventId, bool debug);

    void SetRequest(const MessageData& request) override;
    // "status", and "errormessage" whenever there is an error text.
    void GetResponse(MessageData& response) override;
    void DoWork() override;

    // For tests: whether a scenario was loaded by SetRequest.
    bool HasScenario() const { return m_scenario != nullptr; }

private:
    std::unique_ptr<Scenario> m_scenario;
};
