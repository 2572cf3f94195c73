#pragma once

#include "../messaging/EventPump.h"

#include "Aggregation.h"
#include "Controller.h"
#include "ControllerEvents.h"
#include "ControllerState.h"
#include "LocalMessage.h"
#include "ResultsFile.h"
#include "RetryPrompt.h"
#include "states/StateKinds.h"
#include "Xml2Schema.h"

#include "TestPaths.h"

#include <filesystem>

#include <chrono>
#include <functional>
#include <vector>

// Stands in for the runner: records what the controller tells its owner.
class OwnerRecorder : public wxEvtHandler {
public:
    OwnerRecorder()
    {
        Bind(EVT_STATE_CHANGED, [this](StateChangedEvent& event) { kinds.push_back(event.GetKind()); });
        Bind(EVT_CONTROLLER_DONE, [this](ControllerDoneEvent&) { ++doneCount; });
    }
    std::vector<int> kinds;
    int doneCount = 0;
};

// Answers the retry question as the test says; can stop the run while asking,
// as a user pressing the runner's stop button would.
class ScriptedPrompt : public RetryPrompt {
public:
    int Ask(const wxString& title, const wxString& message, int countdownSeconds) override
    {
        ++asked;
        lastTitle = title;
        lastMessage = message;
        lastCountdown = countdownSeconds;
        m_asking = true;
        m_stopped = false;
        if (whileAsking)
            whileAsking();
        m_asking = false;
        return m_stopped ? kStopped : answer;
    }
    void Stop() override { m_stopped = true; }
    bool IsAsking() const override { return m_asking; }

    int answer = kRetry;
    std::function<void()> whileAsking;
    int asked = 0;
    wxString lastTitle;
    wxString lastMessage;
    int lastCountdown = -1;

private:
    bool m_asking = false;
    bool m_stopped = false;
};

// Options of a run as the runner fills them for a new run.
inline void PrepareRunState(ControllerState& state, const wxString& project, int iterations, bool conditioning)
{
    state.SetDebug(true);
    state.SetProjectName(project);
    state.SetIteration(iterations);
    state.SetConditioningRun(conditioning);
    state.SetFirstRun(true);
    state.SetRetryWait(0);
    state.SetTimestamp(wxDateTime::Now());
    state.SetResultsFileName(state.ComposeResultsFileName());
}

// Pumps events until the run is over; false when it did not end within the
// limit, which only guards against a hang.
inline bool RunUntilDone(EventPump& pump, Controller& controller, std::chrono::seconds limit = std::chrono::seconds(120))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        pump.Once();
        if (controller.GetCurrentStateKind() == StateKind::Done)
            return true;
    }
    return false;
}

// Gives an installation root the schemas of this source tree, which every
// signed file is checked against when it is written or read.
inline void CopySchemas(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    fs::create_directories(root / "Config");
    fs::copy(fs::path(SourceDir()) / "installation" / "Config" / "Schema", root / "Config" / "Schema",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Xml2Schema::ReleaseSearchList();
}
