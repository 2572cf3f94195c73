#pragma once

#include "ScriptProcess.h"

class ChildProcessWatch;

// A script run as a real child process of this program. The child is the
// leader of a new session (and so of a new process group, whose id is its
// pid); it gets no descriptors of this program beyond standard input, output
// and error, and starts with default signal handling. Its end is reported on
// the main thread through the toolkit's event loop, which must be running
// for notifications (and for the child to be reaped).
//
// A command that names no executable file fails in Start with a log line.
class ChildScriptProcess : public ScriptProcess {
public:
    explicit ChildScriptProcess(ScriptProcessObserver& observer);
    ~ChildScriptProcess() override;
    ChildScriptProcess(const ChildScriptProcess&) = delete;
    ChildScriptProcess& operator=(const ChildScriptProcess&) = delete;

    long Start(const wxString& command) override;
    long StartWithArguments(const wxString& command, const std::vector<wxString>& arguments) override;
    long GetPid() const override;
    void Detach() override;
    bool Exists() const override;
    bool Kill() override;
    bool KillGroup() override;

private:
    long Spawn(const wxString& command, const std::vector<wxString>& arguments) const;
    bool WatchChild(long pid);

    ScriptProcessObserver* m_observer;
    ChildProcessWatch* m_watch = nullptr;
    long m_pid = 0;
};
