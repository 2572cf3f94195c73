#pragma once

// Told when a started script process has ended. Calls arrive on the main
// thread, from the toolkit's event loop, at most once per process, and never
// after the process object was detached or destroyed.
//
// exitCode is what the process's end says about it:
//   0 .. 255  the process exited with that status (the whole 8-bit status:
//             a script's "exit 255" reports 255, not -1);
//   -1        a signal ended the process (a kill, a crash), so it has no status.
// The callers' rules also know Windows-style codes above 0x40000000 (and
// negative ones such as 0xC0000005); a real process on this platform cannot
// produce them, so they only reach an observer from a fake ScriptProcess,
// which is how tests cover those rules.
class ScriptProcessObserver {
public:
    virtual ~ScriptProcessObserver() = default;

    // pid is the id that ScriptProcess::Start returned. The observer may
    // destroy the process object from inside this call.
    virtual void OnScriptProcessExit(long pid, int exitCode) = 0;
};
