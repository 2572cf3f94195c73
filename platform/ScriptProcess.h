#pragma once

#include <wx/string.h>

#include <memory>
#include <vector>

class ScriptProcessObserver;

// One script run as a process of its own. The real one is ChildScriptProcess;
// callers take this interface (and make their objects through Create) so that
// tests can hand them fakes.
//
// Destroying the object detaches it: its observer hears nothing more, and the
// process, if still running, runs on (and is still reaped when it ends).
class ScriptProcess {
public:
    virtual ~ScriptProcess() = default;

    // Starts command, the full path of a program or script (its %VAR%
    // references already expanded), directly, without a shell and without
    // arguments, asynchronously, as the leader of a new process group;
    // working directory and environment are this program's. Returns the
    // process id, or 0 (with an error logged) when it could not start. A
    // process object starts one process only.
    virtual long Start(const wxString& command) = 0;

    // As Start, with arguments after the command, each passed as one word.
    // Process objects that cannot pass arguments refuse a non-empty list.
    virtual long StartWithArguments(const wxString& command, const std::vector<wxString>& arguments)
    {
        return arguments.empty() ? Start(command) : 0;
    }

    // The id that Start returned; 0 before Start or when it failed.
    virtual long GetPid() const = 0;

    // Stops notifications: the observer is not told when the process ends.
    virtual void Detach() = 0;

    // True while the process runs: started and neither ended nor reaped.
    virtual bool Exists() const = 0;

    // Sends the forced-kill signal to the process alone; processes it started
    // live on. False (with a log line) when the process had already ended or
    // the signal could not be sent.
    virtual bool Kill() = 0;

    // Sends the forced-kill signal to the process and everything still in its
    // process group (the processes it started, unless they left the group),
    // also after the process itself has ended. False (with a log line) when
    // nothing of the group is left or the signal could not be sent.
    virtual bool KillGroup() = 0;

    // A process object that tells observer of the end of its process, made by
    // the ScriptProcessFactory in use; nullptr when none could be made.
    static std::unique_ptr<ScriptProcess> Create(ScriptProcessObserver& observer);
};
