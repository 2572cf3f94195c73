/*
 * Holds the shared part of every harness action: its result (status and error text) under one
 * lock, its link to the handler that receives done and status events, and an optional timer that
 * animates the status line. Subclasses call DoWork from Run and end with Done. Done posts the done
 * event, which reaches the handler later. The Send methods, by contrast, run the handler's code at
 * once on the calling thread. The harness reads the result through GetResponse once the action is
 * done.
 */
#include "Action.h"

#include "StatusEvent.h"
#include "UserInput.h"

wxDEFINE_EVENT(EVT_ACTION_DONE, wxCommandEvent);

Action::Action(wxEvtHandler* handler, int eventId, int requestId)
    : m_handler(handler), m_eventId(eventId), m_requestId(requestId)
{
}

Action::~Action()
{
    // The timer is bound to this object, so it is stopped before the object goes away and cannot
    // fire into a destroyed action.
    if (m_workTimer && m_workTimer->IsRunning())
        m_workTimer->Stop();
}

void Action::SetRequest(const MessageData& /*request*/) {}

void Action::GetResponse(MessageData& response)
{
    std::lock_guard<std::mutex> locker(m_resultLock);
    // Only a status above 0 carries an error message: status 0, or -1 when the work never set a
    // status, sends "status" alone.
    response.SetInt("status", m_status);
    if (m_status > 0)
        response.SetString("errormessage", m_errorText);
}

void Action::PostWork() {}

void Action::Done()
{
    // Input is unblocked even when there is no handler to tell, so an action made without one
    // still gives the machine back.
    SetUserInputBlocked(false);
    if (m_handler == nullptr)
        return;
    wxCommandEvent event(EVT_ACTION_DONE, m_eventId);
    // The integer carries the request id, while the event id is the one given at construction.
    event.SetInt(m_requestId);
    wxPostEvent(m_handler, event);
}

int Action::GetStatus() const
{
    std::lock_guard<std::mutex> locker(m_resultLock);
    return m_status;
}

wxString Action::GetErrorText() const
{
    std::lock_guard<std::mutex> locker(m_resultLock);
    return m_errorText;
}

void Action::SetStatus(int status)
{
    std::lock_guard<std::mutex> locker(m_resultLock);
    m_status = status;
}

void Action::SetErrorText(const wxString& text)
{
    std::lock_guard<std::mutex> locker(m_resultLock);
    m_errorText = text;
}

void Action::SetError(int status, const wxString& text)
{
    // Both values change under one lock, so a reader never pairs the status of one error with the
    // text of another.
    std::lock_guard<std::mutex> locker(m_resultLock);
    m_status = status;
    m_errorText = text;
}

void Action::SendStatusText(const wxString& text)
{
    if (m_handler == nullptr)
        return;
    StatusEvent event;
    event.SetStatusMessage(text);
    // ProcessEvent runs the handler synchronously on this thread. With no handler, every status
    // update is dropped.
    m_handler->ProcessEvent(event);
}

void Action::SendScenarioName(const wxString& name)
{
    if (m_handler == nullptr)
        return;
    StatusEvent event;
    event.SetScenario(name);
    m_handler->ProcessEvent(event);
}

void Action::SendProgress(int progress)
{
    if (m_handler == nullptr)
        return;
    StatusEvent event;
    event.SetProgress(progress);
    m_handler->ProcessEvent(event);
}

void Action::SendBatteryStatus(double chargeFraction, bool plugged)
{
    if (m_handler == nullptr)
        return;
    StatusEvent event;
    event.SetBatteryStatus(chargeFraction, plugged);
    m_handler->ProcessEvent(event);
}

void Action::StartStatusAnimation(const wxString& text, int firstDelayMs)
{
    SetStatusText(text);
    // The timer is made and bound on the first call only. Later calls just restart it as a
    // one-shot.
    if (!m_workTimer) {
        m_workTimer = std::make_unique<wxTimer>(this, kWorkTimerId);
        Bind(wxEVT_TIMER, &Action::OnWorkTimer, this, kWorkTimerId);
    }
    m_workTimer->StartOnce(firstDelayMs);
}

void Action::SetStatusText(const wxString& text)
{
    wxMutexLocker locker(m_lock);
    m_statusText = text;
}

wxString Action::GetStatusText()
{
    wxMutexLocker locker(m_lock);
    return m_statusText;
}

void Action::OnWorkTimer(wxTimerEvent& /*event*/)
{
    wxMutexLocker locker(m_lock);
    // The dots cycle through 0, 1, 2, 3 and back: "Working", "Working.", "Working..",
    // "Working...", then "Working" again.
    if (m_counter == 4)
        m_counter = 0;
    SendStatusText(m_statusText + wxString('.', m_counter));
    ++m_counter;
    // The first tick comes from the one-shot start. It switches the timer to a continuous 500 ms
    // period, after which it is no longer one-shot and is not restarted.
    if (m_workTimer->IsOneShot())
        m_workTimer->Start(500, wxTIMER_CONTINUOUS);
}
