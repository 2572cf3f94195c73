#pragma once

#include "Action.h"
#include "Message.h"
#include "MessageData.h"

#include <wx/event.h>
#include <wx/socket.h>
#include <wx/thread.h>

#include <memory>

class SuspendWatch;

class StatusEvent;
class wxAppConsole;

// Executes the controller's requests on the machine under test, one at a
// time: sorts incoming messages by kind, has the action factory make the
// action a request names, runs it, and answers with the action's response
// when the action reports that it is done. Also answers battery queries,
// obeys the halt interrupts and relays the running action's status updates.
//
// The harness only needs an event handler: the operating system's suspend
// notification reaches it through OnPowerBroadcast, called by whatever
// watches for it, so no window is involved.
class Harness : public wxEvtHandler {
public:
    // Power broadcast event codes that mean the system is about to suspend.
    static constexpr int kPowerSuspend = 4;
    static constexpr int kPowerStandby = 5;
    // Below this charge a suspending machine on battery is powered off.
    static constexpr double kLowBatteryFraction = 0.07;

    explicit Harness(wxAppConsole* application = nullptr);
    ~Harness() override;
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Takes the transport, destroying an earlier one. The caller connects it.
    void SetTransport(Message* transport);
    Message* GetTransport() const { return m_transport.get(); }

    bool ProcessMessage(const MessageData& message);
    bool ProcessRequestMessage(const MessageData& message);
    bool ProcessInterruptMessage(const MessageData& message);
    bool ProcessBatteryMessage(const MessageData& message);
    // Fills a response for the current action.
    bool ProcessResponseMsg(MessageData& response);
    bool Start();
    void SetOptions(const MessageData& message);
    void Reboot();
    void HaltCurrent();
    void Finish();
    void ReportRefusedPowerAction();
    void BatteryRun(MessageData query);
    // The system is going to sleep (event code kPowerSuspend or
    // kPowerStandby; other codes are ignored). A machine on a nearly empty
    // battery is powered off; otherwise the running action fails with 1018.
    // Returns false: the notification's default processing goes on.
    bool OnPowerBroadcast(int eventCode);

    bool IsBusy();
    int GetCurrentActionId();
    bool IsDebug() const { return m_debug; }
    bool IsVerbose() const { return m_verbose; }
    bool IsShuttingDown() const { return m_shuttingDown; }
    wxAppConsole* GetApplication() const { return m_application; }

protected:
    // The action for a request; the action factory unless a subclass says
    // otherwise.
    virtual std::unique_ptr<Action> CreateAction(const MessageData& request);

private:
    void OnServerEvent(wxSocketEvent& event);
    void OnActionDone(wxCommandEvent& event);
    void OnStatus(StatusEvent& event);
    // Records an error in the running action and halts it.
    void FailCurrent(int status, const wxString& text);
    bool Send(const MessageData& message, bool post);

    wxAppConsole* m_application;
    std::unique_ptr<Message> m_transport;
    // Tells OnPowerBroadcast when the machine is about to suspend.
    std::unique_ptr<SuspendWatch> m_suspendWatch;
    std::unique_ptr<Action> m_currentAction;
    bool m_busy = false;
    int m_currentActionId = 0;
    wxCriticalSection m_lock;
    bool m_debug = false;
    bool m_verbose = false;
    bool m_shuttingDown = false;
};
