#pragma once

#include <wx/thread.h>

class Action;

// The worker thread of an ActionThread: runs the action's work and, as it
// ends, posts the action-done event to the action, so that the action
// finishes on the main thread. Joinable, so that the action can wait for it
// when halted and never touches a thread object that has deleted itself.
class ThreadRunner : public wxThread {
public:
    explicit ThreadRunner(Action* action);

protected:
    ExitCode Entry() override;
    void OnExit() override;

private:
    Action* m_action;
    int m_eventId = 0;
};
