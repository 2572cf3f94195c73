#pragma once

#include "IController.h"
#include "MessageData.h"

#include <wx/event.h>
#include <wx/socket.h>
#include <wx/timer.h>

#include <map>
#include <memory>

class IState;

// Drives a benchmark run as a state machine. Owns the aggregation, the
// controller state, the results file, the transport to the harness and one
// object of every state. Reacts to transport events, the states' timer and
// the application's calls, always asking the current state where to go, and
// tells its owner of state changes, run status and the end of the run.
class Controller : public IController {
public:
    Controller(wxEvtHandler* owner, int licenseId, const wxString& licenseType);
    ~Controller() override;
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    bool Initialize() override;
    bool Abort() override;
    bool Disconnect() override;
    bool Reconnect() override;
    bool Run() override;
    // Takes the transport, destroying the previous one.
    void SetTransport(Message* transport) override;
    // Takes the state, destroying the previous one.
    void SetControllerState(ControllerState* state) override;
    void FlushLog() override;
    Message* GetTransport() override { return m_transport.get(); }
    wxString GetCurrentStateName() const override;
    Aggregation& GetAggregation() override { return *m_aggregation; }
    ControllerState& GetControllerState() override { return *m_controllerState; }
    ResultsFile& GetResultsFile() override { return *m_resultsFile; }
    // Takes the aggregation, destroying the previous one.
    void SetAggregation(Aggregation* aggregation) override;
    int GetLicenseId() const override { return m_licenseId; }
    wxString GetLicenseType() const override { return m_licenseType; }
    wxEvtHandler* GetOwner() const override { return m_owner; }
    void Transition(int stateId) override;
    void DeleteStates() override;
    // 0 before Initialize.
    int GetCurrentStateKind() const override;

    // Replaces the results file by an empty one (before every new run).
    void RecreateResultsFile();
    const MessageData& GetLastResponse() const override { return m_lastResponse; }

    const ReconnectDelays& GetReconnectDelays() const override { return m_reconnectDelays; }
    // Tests shorten the reconnect waits.
    void SetReconnectDelays(const ReconnectDelays& delays) { m_reconnectDelays = delays; }
    RetryPrompt* GetRetryPrompt() const override { return m_retryPrompt; }
    // Not owned; nullptr for none.
    void SetRetryPrompt(RetryPrompt* prompt) { m_retryPrompt = prompt; }

    void OnResponseData(wxSocketEvent& event);
    void OnTimer(wxTimerEvent& event);
    void ProcessResponseMessage(const MessageData& message);
    void StatusMessage(const MessageData& message);

private:
    IState* FindState(int stateId) const;
    void PostStateChanged();
    void HandleConnectionLost();
    bool IsTransportConnected();
    void CloseTransport();

    wxEvtHandler* m_owner;
    int m_licenseId;
    wxString m_licenseType;
    std::map<int, std::unique_ptr<IState>> m_states;
    IState* m_current = nullptr;
    std::unique_ptr<Aggregation> m_aggregation;
    std::unique_ptr<ControllerState> m_controllerState;
    std::unique_ptr<ResultsFile> m_resultsFile;
    std::unique_ptr<Message> m_transport;
    MessageData m_lastResponse;
    ReconnectDelays m_reconnectDelays;
    RetryPrompt* m_retryPrompt = nullptr;
};
