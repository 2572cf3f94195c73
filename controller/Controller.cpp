/*
 * Runs the benchmark controller as a state machine over a map of state objects, one per state
 * identifier, of which one is current. Transport socket events, the states' timer and the
 * application's calls such as Run and Abort feed into Transition. Transition asks the current
 * state's Enter for a follow-up state and keeps going until a state stays put. Responses from the
 * harness are stored as the last response and handed to the current state. Log and status messages
 * become wx log lines and status events for the owner. Before Initialize the map is empty, so
 * every transition is logged as an unknown state and ignored.
 */
#include "Controller.h"

#include "Aggregation.h"
#include "BufferLog.h"
#include "ControllerEvents.h"
#include "ControllerState.h"
#include "Message.h"
#include "Paths.h"
#include "ResultsFile.h"
#include "StatusEvent.h"
#include "states/BatteryState.h"
#include "states/ConnectedState.h"
#include "states/DoneState.h"
#include "states/ErrorState.h"
#include "states/ReadyState.h"
#include "states/ReconnectState.h"
#include "states/RunningState.h"

#include <wx/log.h>

namespace MI = MessageIds;

// Creates an empty aggregation, controller state and results file so the getters that dereference
// them have an object from the start; there is no transport until SetTransport and there are no
// states until Initialize.
Controller::Controller(wxEvtHandler* owner, int licenseId, const wxString& licenseType)
    : m_owner(owner)
    , m_licenseId(licenseId)
    , m_licenseType(licenseType)
    , m_aggregation(std::make_unique<Aggregation>())
    , m_controllerState(std::make_unique<ControllerState>())
    , m_resultsFile(std::make_unique<ResultsFile>())
{
    // Only socket events carrying the controller's event identifier and timer events carrying
    // kStateTimerId reach these handlers.
    Bind(wxEVT_SOCKET, &Controller::OnResponseData, this, MI::kControllerEventId);
    Bind(wxEVT_TIMER, &Controller::OnTimer, this, kStateTimerId);
}

Controller::~Controller()
{
    // States own timers that deliver to this object; they go first.
    DeleteStates();
    m_transport.reset();
}

bool Controller::Initialize()
{
    // Earlier states and their timers go before the new ones are made, so a second Initialize
    // restarts the machine in Ready.
    DeleteStates();
    m_states[StateId::Ready] = std::make_unique<ReadyState>(*this);
    m_states[StateId::Connected] = std::make_unique<ConnectedState>(*this);
    m_states[StateId::Running] = std::make_unique<RunningState>(*this);
    m_states[StateId::Battery] = std::make_unique<BatteryState>(*this);
    m_states[StateId::Reconnect] = std::make_unique<ReconnectState>(*this);
    m_states[StateId::Done] = std::make_unique<DoneState>(*this);
    m_states[StateId::Error] = std::make_unique<ErrorState>(*this);
    // Ready becomes current directly, not through Transition, so the value its Enter returns is
    // discarded and no follow-up state is taken.
    m_current = m_states[StateId::Ready].get();
    PostStateChanged();
    m_current->Enter();
    return true;
}

void Controller::DeleteStates()
{
    // Cleared first; the handlers check m_current, so they ignore events while and after the
    // states are destroyed, and GetCurrentStateKind reports 0.
    m_current = nullptr;
    m_states.clear();
}

IState* Controller::FindState(int stateId) const
{
    const auto found = m_states.find(stateId);
    return found == m_states.end() ? nullptr : found->second.get();
}

int Controller::GetCurrentStateKind() const
{
    return m_current == nullptr ? 0 : m_current->GetKind();
}

wxString Controller::GetCurrentStateName() const
{
    return m_current == nullptr ? wxString() : m_current->GetName();
}

void Controller::PostStateChanged()
{
    // Queued, not processed at once: the owner handles it after the current handler returns, and
    // wxQueueEvent takes ownership of the event.
    if (m_owner != nullptr && m_current != nullptr)
        wxQueueEvent(m_owner, new StateChangedEvent(m_current->GetKind()));
}

void Controller::Transition(int stateId)
{
    constexpr char kMethod[] = "Controller::Transition";
    // Stay is the answer a state gives to keep the controller where it is.
    if (stateId == StateId::Stay)
        return;
    IState* next = FindState(stateId);
    if (next == nullptr) {
        wxLogError("%s: no state with identifier 0x%x", kMethod, stateId);
        return;
    }
    // A target of the same kind as the current state is not a transition, and its Enter does not
    // run again.
    if (m_current != nullptr && next->GetKind() == m_current->GetKind())
        return;
    // If an Enter returns the identifier of another state, that state becomes current and its
    // Enter runs next. The loop follows the chain until a state answers Stay or names an unknown
    // state or one of the current kind.
    for (;;) {
        wxLogVerbose("%s: transition the controller from %s to the %s", kMethod, GetCurrentStateName(),
                     next->GetName());
        // Flushed before every change of state, so the log file holds everything up to this point.
        FlushLog();
        m_current = next;
        wxLogVerbose("%s: the controller is in the %s", kMethod, m_current->GetName());
        PostStateChanged();
        // Remembered so that a change made by a nested event during Enter can be recognised.
        IState* entered = m_current;
        const int target = entered->Enter();
        // A nested event (the retry prompt runs a modal loop) may already
        // have moved the controller on; its decision stands.
        if (m_current != entered || target == StateId::Stay)
            return;
        next = FindState(target);
        if (next == nullptr || next->GetKind() == m_current->GetKind())
            return;
    }
}

bool Controller::IsTransportConnected()
{
    // A missing transport counts as not connected.
    return m_transport && m_transport->IsConnected(-1);
}

void Controller::CloseTransport()
{
    if (m_transport)
        m_transport->Disconnect(-1);
}

void Controller::OnResponseData(wxSocketEvent& event)
{
    switch (event.GetSocketEvent()) {
    case wxSOCKET_INPUT: {
        MessageData message;
        // One message is received per input event; a failed receive drops the event without a log
        // line.
        if (m_transport && m_transport->Receive(message, -1))
            ProcessResponseMessage(message);
        break;
    }
    case wxSOCKET_LOST:
        HandleConnectionLost();
        break;
    default:
        break;
    }
}

void Controller::HandleConnectionLost()
{
    constexpr char kMethod[] = "Controller::OnResponseData";
    wxLogVerbose("%s: lost connection to harness", kMethod);
    ControllerState& state = *m_controllerState;
    // Checked first: after a completed run the loss leads to neither the error state nor a
    // reconnect.
    if (state.GetCompletedRun()) {
        wxLogVerbose("%s: ignore connection lost when the run is completed", kMethod);
        CloseTransport();
        return;
    }
    // In the error state, a lost connection ends the run.
    if (GetCurrentStateKind() == StateKind::Error) {
        wxLogVerbose("%s: lost connection while the controller in the error state, transition to done state",
                     kMethod);
        CloseTransport();
        Transition(StateId::Done);
        return;
    }
    if (state.GetExpectedDisconnect()) {
        wxLogVerbose("%s: connection lost was expected", kMethod);
        MessageData message;
        // Messages still buffered on the socket are processed before closing, so a response sent
        // just before the disconnect still reaches the current state and may already move it out
        // of Running.
        while (m_transport && m_transport->Receive(message, -1))
            ProcessResponseMessage(message);
        CloseTransport();
        // Cleared so that the next loss is judged unexpected again.
        state.SetExpectedDisconnect(false);
        // Only a controller still in Running after the drain goes on to wait for the harness in
        // the reconnect state.
        if (GetCurrentStateKind() == StateKind::Running) {
            wxLogVerbose("%s: lost connection before receiving a response message from harness", kMethod);
            Transition(StateId::Reconnect);
        }
        return;
    }
    wxLogError("%s: unexpectedly lost connection to the harness", kMethod);
    CloseTransport();
    // The code is set before the transition, so it is already in place when the error state's
    // Enter runs.
    state.SetErrorCode(2003);
    Transition(StateId::Error);
}

void Controller::ProcessResponseMessage(const MessageData& message)
{
    // A message is checked as log, status and response in that order; anything else is an error.
    if (message.IsLog()) {
        StatusMessage(message);
        return;
    }
    if (message.IsStatus()) {
        auto* event = new StatusEvent;
        wxString text;
        int number = 0;
        double percent = 0.0;
        bool flag = false;
        // Each field travels with a flag that says whether it is set.
        const auto valid = [&message](const char* key) {
            bool set = false;
            return message.GetBool(key, set) && set;
        };
        // A field is set on the event only when its flag is true and its value reads; otherwise
        // the event leaves that field unset.
        if (valid("statusmessageValid") && message.GetString("statusmessage", text))
            event->SetStatusMessage(text);
        if (valid("progressValid") && message.GetInt("progress", number))
            event->SetProgress(number);
        if (valid("scenarioValid") && message.GetString("scenario", text))
            event->SetScenario(text);
        if (valid("projectValid") && message.GetString("project", text))
            event->SetProject(text);
        // The battery status is set only as a pair, which needs both flags and both values.
        if (valid("batterypercentValid") && valid("ispluggedValid") && message.GetDouble("batterypercent", percent)
            && message.GetBool("isplugged", flag))
            event->SetBatteryStatus(percent, flag);
        // Without an owner nobody takes the event, so it is deleted here.
        if (m_owner != nullptr)
            wxQueueEvent(m_owner, event);
        else
            delete event;
        return;
    }
    if (message.IsResponse()) {
        // ProcessMessage takes no argument, so the message is stored where GetLastResponse returns
        // it before the state is asked.
        m_lastResponse = message;
        // A response that arrives before Initialize is kept but not processed.
        if (m_current == nullptr)
            return;
        IState* state = m_current;
        const int target = state->ProcessMessage();
        // As in Transition: a nested event may have decided already.
        if (m_current == state)
            Transition(target);
        return;
    }
    wxLogVerbose("%s: invalid response message (%d)", "Controller::ProcessResponseMessage", message.GetId());
    m_controllerState->SetErrorCode(2004);
    Transition(StateId::Error);
}

void Controller::StatusMessage(const MessageData& message)
{
    wxString text;
    // The result of GetString is not checked, so a log message without text is still logged at its
    // level.
    message.GetString("msg", text);
    switch (message.GetId()) {
    case MI::kLogMessage:
        // Passing the text as an argument to "%s" keeps percent signs in harness text from being
        // read as format specifiers.
        wxLogMessage("%s", text);
        break;
    case MI::kLogError:
        wxLogError("%s", text);
        break;
    case MI::kLogWarning:
    case MI::kLogWarning2:
        wxLogWarning("%s", text);
        break;
    case MI::kLogVerbose:
        wxLogVerbose("%s", text);
        break;
    default:
        wxLogError("%s: invalid message type (%d)", "Controller::StatusMessage", message.GetId());
        break;
    }
}

void Controller::OnTimer(wxTimerEvent& /*event*/)
{
    // The current state decides what a timer tick means; its answer goes through Transition, so
    // Stay keeps the state.
    if (m_current != nullptr)
        Transition(m_current->ProcessTimer());
}

bool Controller::Run()
{
    constexpr char kMethod[] = "Controller::Run";
    // Being connected already counts as success and leaves the state untouched.
    if (IsTransportConnected()) {
        wxLogVerbose("%s: controller is already connected to harness", kMethod);
        return true;
    }
    // Only a Ready controller starts; in any other state Run fails.
    if (GetCurrentStateKind() != StateKind::Ready) {
        wxLogError("%s: the current state (%d) when trying to start the controller is invalid", kMethod,
                   GetCurrentStateKind());
        return false;
    }
    if (!m_transport || !m_transport->Connect()) {
        wxLogError("%s: unable to connect to harness", kMethod);
        return false;
    }
    // Run reports success once connected, wherever the chain of states entered here ends.
    Transition(StateId::Connected);
    return true;
}

bool Controller::Reconnect()
{
    constexpr char kMethod[] = "Controller::Reconnect";
    if (IsTransportConnected()) {
        wxLogVerbose("%s: already connected", kMethod);
        return true;
    }
    if (GetCurrentStateKind() != StateKind::Reconnect) {
        wxLogError("%s: current state is not reconnect state", kMethod);
        return false;
    }
    // Only connects and makes no transition; the caller acts on the result.
    if (!m_transport || !m_transport->Connect()) {
        wxLogVerbose("%s: unable to reconnect", kMethod);
        return false;
    }
    wxLogVerbose("%s: reconnected to harness", kMethod);
    return true;
}

bool Controller::Abort()
{
    // Without a connection nothing is done and false is returned.
    if (!IsTransportConnected())
        return false;
    // The stop flag is set and the current state is told before the halt goes out, so anything
    // handled afterwards finds the run marked as stopped.
    m_controllerState->SetStopBenchmark(true);
    if (m_current != nullptr)
        m_current->OnAbort();
    // A failed send moves the controller to the error state, but Abort still returns true.
    if (!m_transport->Send(MessageData(MI::kHalt), true, -1)) {
        wxLogError("%s: failed to send a halt message data over to the harness", "Controller::Abort");
        m_controllerState->SetErrorCode(2006);
        Transition(StateId::Error);
    }
    return true;
}

bool Controller::Disconnect()
{
    // Not being connected counts as success.
    if (IsTransportConnected())
        return m_transport->Disconnect(-1);
    return true;
}

void Controller::SetTransport(Message* transport)
{
    // The controller owns the new transport and destroys the previous one; nullptr leaves no
    // transport.
    m_transport.reset(transport);
}

void Controller::SetControllerState(ControllerState* state)
{
    // The state must not be null, because GetControllerState and the connection handling
    // dereference it without a check.
    m_controllerState.reset(state);
}

void Controller::SetAggregation(Aggregation* aggregation)
{
    m_aggregation.reset(aggregation);
}

void Controller::RecreateResultsFile()
{
    // References obtained earlier from GetResultsFile refer to the destroyed object after this
    // call.
    m_resultsFile = std::make_unique<ResultsFile>();
}

void Controller::FlushLog()
{
    // Only a BufferLog target is flushed, into applog.txt in the bin folder of the benchmark
    // directory; any other active log target makes this a no-op.
    if (auto* log = dynamic_cast<BufferLog*>(wxLog::GetActiveTarget()))
        log->FlushToFile(ExpandPath("%BENCHMARK_DIR%/bin/"), "applog.txt");
}
