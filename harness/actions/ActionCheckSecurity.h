#pragma once

#include "ActionNormal.h"
#include "Scenario.h"

#include <memory>

// Checks the SHA-1 digests of the files a scenario's digest list names
// against the digests written in the scenario (skipped in debug mode).
class ActionCheckSecurity : public ActionNormal {
public:
    ActionCheckSecurity(wxEvtHandler* handler, int eventId, bool debug);

    void SetRequest(const MessageData& request) override;
    // "status", and "errormessage" whenever there is an error text.
    void GetResponse(MessageData& response) override;
    void DoWork() override;

    // For tests: whether a scenario was loaded by SetRequest.
    bool HasScenario() const { return m_scenario != nullptr; }

private:
    std::unique_ptr<Scenario> m_scenario;
};
