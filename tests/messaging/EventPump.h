#pragma once

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <functional>
#include <memory>

// Runs the program's event handling the way the main loop would: posted
// events, timers and events queued from other threads. Bounded by a number of
// rounds so that a fault ends the test instead of hanging it.
class EventPump {
public:
    EventPump() : m_loop(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop()), m_activator(m_loop.get()) {}

    // Pumps until done() holds; false if it never did.
    bool Until(const std::function<bool()>& done, int maxRounds = 20000)
    {
        for (int round = 0; round < maxRounds; ++round) {
            Once();
            if (done())
                return true;
        }
        return false;
    }

    // Handles what is waiting now, waiting at most a millisecond for more.
    void Once()
    {
        m_loop->DispatchTimeout(1);
        wxAppConsole::GetInstance()->ProcessPendingEvents();
    }

private:
    std::unique_ptr<wxEventLoopBase> m_loop;
    wxEventLoopActivator m_activator;
};
