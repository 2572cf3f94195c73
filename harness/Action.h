#pragma once

#include "MessageData.h"

#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include <memory>
#include <mutex>

// Posted by an action to its handler when its work has ended; the integer of
// the event is the action's request id.
wxDECLARE_EVENT(EVT_ACTION_DONE, wxCommandEvent);

// One request carried out on the machine under test. The harness makes it
// through the action factory, runs it, and when the action posts its done
// event writes the response from it, runs its post-work and destroys it.
// Subclasses decide where the work runs (ActionNormal, ActionThread).
class Action : public wxEvtHandler {
public:
    // Id of the work timer that animates the status line.
    static constexpr int kWorkTimerId = 5430;

    Action(wxEvtHandler* handler, int eventId, int requestId);
    ~Action() override;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    virtual void SetRequest(const MessageData& request);
    // "status", and "errormessage" when the status is an error (above 0).
    virtual void GetResponse(MessageData& response);
    virtual bool Run() = 0;
    virtual void Halt() = 0;
    virtual void PostWork();
    virtual void DoWork() = 0;
    // Switches user input back on and tells the handler that the work ended.
    virtual void Done();

    int GetRequestId() const { return m_requestId; }
    int GetEventId() const { return m_eventId; }
    wxEvtHandler* GetHandler() const { return m_handler; }
    // The status of a power action whose reboot, power-off or sleep the
    // machine refused (the harness answers the request a second time with it).
    static constexpr int kRefusedPowerStatus = 1000;
    // Status -1 means that the work never set one.
    int GetStatus() const;
    wxString GetErrorText() const;
    void SetStatus(int status);
    void SetErrorText(const wxString& text);
    void SetError(int status, const wxString& text);
    bool IsDebug() const { return m_debug; }
    void SetDebug(bool debug) { m_debug = debug; }

    // Status updates, handled by the handler at once on the calling thread.
    void SendStatusText(const wxString& text);
    void SendScenarioName(const wxString& name);
    void SendProgress(int progress);
    void SendBatteryStatus(double chargeFraction, bool plugged);

protected:
    // Shows text in the status line followed by a cycle of dots: first after
    // firstDelayMs, then every 500 ms, until the action ends.
    void StartStatusAnimation(const wxString& text, int firstDelayMs = 2000);
    void SetStatusText(const wxString& text);
    wxString GetStatusText();
    void OnWorkTimer(wxTimerEvent& event);

    wxEvtHandler* m_handler;
    int m_eventId;
    int m_requestId;
    bool m_debug = false;
    std::unique_ptr<wxTimer> m_workTimer;
    int m_counter = 0;
    wxString m_statusText;
    // Guards the status text and the counter of the animation.
    wxMutex m_lock;

private:
    // Status and error text are also set from the harness's battery checks
    // while a worker thread may be writing them.
    mutable std::mutex m_resultLock;
    int m_status = -1;
    wxString m_errorText;
};
