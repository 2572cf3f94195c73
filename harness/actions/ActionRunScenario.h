#pragma once

#include "ActionNormal.h"
#include "CpuUsage.h"
#include "Logger.h"
#include "Scenario.h"
#include "ScriptProcess.h"
#include "ScriptProcessObserver.h"

#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <map>
#include <memory>
#include <vector>

// Runs one section of a scenario: launches its scripts as processes of their
// own, one after another or several at once, paces them with pauses on the
// scenario's schedule, stops the whole section when it overruns its time-out,
// kills whatever still runs when it stops, and scores the measured section
// from what the scripts logged. The work starts in Run and ends later, from a
// process end or a timer, with Done.
class ActionRunScenario : public ActionNormal, public ScriptProcessObserver {
public:
    static constexpr int kTimeoutTimerId = 6001;
    static constexpr int kPauseTimerId = 6002;
    // Id of the pause placeholder in the foreground map.
    static constexpr long kPausePlaceholder = -1;

    ActionRunScenario(wxEvtHandler* handler, int eventId, bool debug);
    ~ActionRunScenario() override;

    void SetRequest(const MessageData& request) override;
    void GetResponse(MessageData& response) override;
    bool Run() override;
    void Halt() override;
    void Done() override;
    void DoWork() override;

    void OnScriptProcessExit(long pid, int exitCode) override;

    // For tests: whether a scenario was loaded by SetRequest.
    bool HasScenario() const { return m_scenario != nullptr; }
    int GetScriptCount() const { return m_scriptCount; }

private:
    using ProcessMap = std::map<long, ScriptItem*>;

    int Launch(bool first);
    bool LaunchOne(ScriptItem& script);
    // The script's text split into words as a command line is (quotes
    // respected, no shell), each word expanded; false when it names nothing
    // or carries an address that is not one.
    bool WordsFor(const ScriptItem& script, std::vector<wxString>& words) const;
    void OnProcessExit(long pid, int exitCode);
    void StartPause(long cal);
    void OnPauseDone(wxTimerEvent& event);
    void LaunchNextScript();
    void FinishSection();
    int KillAll();
    int KillMap(ProcessMap& processes, const char* kind);
    void OnScenarioTimeout(wxTimerEvent& event);
    void SetTableError(int status);
    void SendProgressOfRun();
    wxString LastErrorRecordText() const;
    void DestroyProcess(long pid);

    std::unique_ptr<Scenario> m_scenario;
    wxString m_section;
    int m_scriptCount = -1;
    int m_totalScripts = -1;
    double m_idleMultiplier = 1.0;
    wxString m_wirelessAddress;
    double m_score = -1.0;
    // The processor use of the machine at the section's start, and the share
    // other work took while it ran (percent of the machine; -1 unknown).
    CpuUsage::Sample m_usageAtStart;
    double m_otherCpuPercent = -1.0;
    ProcessMap m_foreground;
    ProcessMap m_background;
    // The process objects of the running scripts, by process id; the scripts
    // point at them. Declared after the scenario so that they go first.
    std::map<long, std::unique_ptr<ScriptProcess>> m_processes;
    wxTimer m_timeoutTimer;
    std::unique_ptr<wxTimer> m_pauseTimer;
    wxStopWatch m_stopwatch;
    Logger m_logger;
    // Done has run: a second end (a halt racing a finished section) must not
    // answer twice.
    bool m_finished = false;
};
