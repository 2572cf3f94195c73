#pragma once

#include "ActionWithProcess.h"

#include <memory>

class ScriptProcess;

// Lets the system do its deferred idle-time work (the idle-task program),
// with optional idle waits before ("preidle") and after ("postidle"), in
// seconds. Screen dimming is switched off by the installation's
// DisableDimming program for the time and back on by EnableDimming.
class ActionProcessIdleTasks : public ActionWithProcess {
public:
    static constexpr int kPreIdleTimerId = 5050;
    static constexpr int kPostIdleTimerId = 5051;
    // The idle-task work of this system: flushing written data to the disks.
    static constexpr const char* kIdleTaskCommand = "sync";

    ActionProcessIdleTasks(wxEvtHandler* handler, int eventId);
    ~ActionProcessIdleTasks() override;

    void SetRequest(const MessageData& request) override;
    void GetResponse(MessageData& response) override;
    bool Run() override;
    void Halt() override;
    void DoWork() override;

    void OnScriptProcessExit(long pid, int exitCode) override;

    bool HasStartedIdleTasks() const { return m_idleTaskPid != 0; }

private:
    void OnPreIdleTimer(wxTimerEvent& event);
    void OnPostIdleTimer(wxTimerEvent& event);
    void StartIdleTasks();
    void EnableDimming();
    // The final status: 0 unless an error was recorded on the way.
    void SucceedUnlessFailed();

    int m_preIdle = 0;
    int m_postIdle = 0;
    std::unique_ptr<ScriptProcess> m_disableDimming;
    std::unique_ptr<ScriptProcess> m_idleTasks;
    long m_idleTaskPid = 0;
    std::unique_ptr<wxTimer> m_preIdleTimer;
    std::unique_ptr<wxTimer> m_postIdleTimer;
};
