#pragma once

#include "ActionWithProcess.h"

#include <memory>

class ScriptProcess;

// Runs the installation's system configuration program and waits for it.
// Exit code 0 means it changed the system and the machine reboots; 15 means
// nothing needed changing.
class ActionRunSystemConfig : public ActionWithProcess {
public:
    static constexpr const char* kProgramPath = "%BENCHMARK_DIR%/bin/System Configuration";

    ActionRunSystemConfig(wxEvtHandler* handler, int eventId);

    bool Run() override;
    void Halt() override;
    void DoWork() override;

    void OnScriptProcessExit(long pid, int exitCode) override;
    void OnProcessDone(int exitCode);

private:

    std::unique_ptr<ScriptProcess> m_process;
    long m_pid = 0;
};
