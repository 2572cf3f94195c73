#pragma once

#include "Action.h"

class ThreadRunner;

// An action whose work runs on a worker thread. The work functions do not
// look for a stop request: halting waits for the work to return, and the
// thread's end then reaches the harness through the usual done event.
class ActionThread : public Action {
public:
    ActionThread(wxEvtHandler* handler, int eventId, int requestId);
    ~ActionThread() override;

    // False when the thread could not be started; the action then ends at
    // once with status 1, so that the request is still answered.
    bool Run() override;
    void Halt() override;

private:
    void OnThreadDone(wxCommandEvent& event);
    void JoinRunner();

    ThreadRunner* m_runner = nullptr;
};
