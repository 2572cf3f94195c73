#pragma once

#include "MessageData.h"

#include <wx/event.h>
#include <wx/string.h>

class Aggregation;
class ControllerState;
class Message;
class ResultsFile;
class RetryPrompt;

// What the states see of the controller. An event handler, so that the
// states' timers deliver to it.
class IController : public wxEvtHandler {
public:
    // Identifier of the states' timer events.
    static constexpr int kStateTimerId = 2001;

    // Waits of the reconnect state, in milliseconds.
    struct ReconnectDelays {
        int first = 60000;          // before the first attempt
        int firstNoReboot = 5000;   // before the first attempt when reboots are off
        int again = 1000;           // between attempts
        // How long a run that ended in error waits for the reboot it asked
        // for before it takes the reboot as refused and ends.
        int refusedReboot = 30000;
    };

    ~IController() override = default;

    virtual bool Initialize() = 0;
    virtual bool Abort() = 0;
    virtual bool Disconnect() = 0;
    virtual bool Reconnect() = 0;
    virtual bool Run() = 0;
    virtual void SetTransport(Message* transport) = 0;
    virtual void SetControllerState(ControllerState* state) = 0;
    virtual void FlushLog() = 0;
    virtual Message* GetTransport() = 0;
    virtual wxString GetCurrentStateName() const = 0;
    virtual Aggregation& GetAggregation() = 0;
    virtual ControllerState& GetControllerState() = 0;
    virtual ResultsFile& GetResultsFile() = 0;
    virtual void SetAggregation(Aggregation* aggregation) = 0;
    virtual int GetLicenseId() const = 0;
    virtual wxString GetLicenseType() const = 0;
    virtual wxEvtHandler* GetOwner() const = 0;
    virtual void Transition(int stateId) = 0;
    virtual void DeleteStates() = 0;
    virtual int GetCurrentStateKind() const = 0;

    // The last response from the harness.
    virtual const MessageData& GetLastResponse() const = 0;
    virtual const ReconnectDelays& GetReconnectDelays() const = 0;
    // The prompt the error state asks before a retry; none means retry.
    virtual RetryPrompt* GetRetryPrompt() const = 0;
};
