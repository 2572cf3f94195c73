#pragma once

#include "ActionNormal.h"
#include "Scenario.h"

#include <memory>

// Base of the actions that work on the files a scenario lists (integrity
// check, decryption, re-encryption): each loads the scenario from the
// request, animates the "Integrity Check" status line and answers with its
// status and error text.
class ActionScenarioFiles : public ActionNormal {
public:
    ActionScenarioFiles(wxEvtHandler* handler, int eventId, int requestId, bool debug);

    // Loads "scenario", with its signature checked unless in debug mode.
    void SetRequest(const MessageData& request) override;
    // "status", and "errormessage" whenever there is an error text.
    void GetResponse(MessageData& response) override;

    // For tests: whether a scenario was loaded by SetRequest.
    bool HasScenario() const { return m_scenario != nullptr; }

protected:
    // Blocks user input and announces the scenario; without a scenario sets
    // 1002 and returns false.
    bool BeginWork();

    std::unique_ptr<Scenario> m_scenario;
};
