#pragma once

#include "ActionNormal.h"
#include "ScriptProcessObserver.h"

class ScriptProcess;

// What the actions that start a program and end when it ends have in
// common: ending exactly once, and stopping the program on a halt.
class ActionWithProcess : public ActionNormal, public ScriptProcessObserver {
public:
    using ActionNormal::ActionNormal;

protected:
    // Stops the status animation and posts the end, the first time only.
    void Finish();
    bool IsFinished() const { return m_finished; }
    // Stops the process's notifications and kills it with its children,
    // logging the outcome under method.
    static void KillProcess(ScriptProcess& process, long pid, const char* method);

private:
    bool m_finished = false;
};
