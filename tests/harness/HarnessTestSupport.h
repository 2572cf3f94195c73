#pragma once

#include "../messaging/EventPump.h"

#include "ActionNormal.h"
#include "ActionThread.h"
#include "Harness.h"
#include "LocalMessage.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// The controller's end of an in-process pair: records every message and
// notification that reaches it, as the controller's event handling would.
class ControllerEnd : public wxEvtHandler {
public:
    ControllerEnd() { Bind(wxEVT_SOCKET, &ControllerEnd::OnSocket, this, MessageIds::kControllerEventId); }

    LocalMessage* transport = nullptr;
    std::vector<MessageData> received;
    int lostCount = 0;

    std::vector<MessageData> WithId(int id) const
    {
        std::vector<MessageData> found;
        for (const MessageData& message : received)
            if (message.GetId() == id)
                found.push_back(message);
        return found;
    }

private:
    void OnSocket(wxSocketEvent& event)
    {
        if (event.GetSocketEvent() == wxSOCKET_LOST) {
            ++lostCount;
            return;
        }
        MessageData message;
        if (transport != nullptr && transport->Receive(message))
            received.push_back(message);
    }
};

// Starts a task and ends only when the test (or a halt) says so, like the
// actions that run processes and timers.
class ManualAction : public ActionNormal {
public:
    ManualAction(wxEvtHandler* handler, int requestId) : ActionNormal(handler, 0, requestId) {}

    bool Run() override
    {
        DoWork();
        return true;
    }
    void DoWork() override { SendStatusText("started"); }
    void Halt() override
    {
        *halted = true;
        ActionNormal::Halt();
        Done();
    }
    void Complete(int status)
    {
        SetStatus(status);
        Done();
    }
    void PostWork() override { *postWorkRan = true; }

    // Where the action reports, for a test that looks after it was deleted.
    bool* postWorkRan = &m_ownFlag;
    bool* halted = &m_ownHalted;

private:
    bool m_ownFlag = false;
    bool m_ownHalted = false;
};

// Works on its worker thread for a while, sending status updates from there.
class SlowThreadAction : public ActionThread {
public:
    SlowThreadAction(wxEvtHandler* handler, int requestId) : ActionThread(handler, 0, requestId) {}

    void DoWork() override
    {
        workerThread = std::this_thread::get_id();
        SendStatusText("Idle");
        SendProgress(50);
        while (!release.load() && waitedMs < 150) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++waitedMs;
        }
        SetStatus(0);
        workFinished = true;
    }

    std::atomic<bool> release{false};
    std::atomic<bool> workFinished{false};
    std::thread::id workerThread;
    int waitedMs = 0;
};

// A harness whose actions for a few request ids are the test's own.
class TestHarness : public Harness {
public:
    static constexpr int kManualId = MessageIds::kProcessIdleTasks;
    static constexpr int kThreadId = MessageIds::kIdle;

    ManualAction* manual = nullptr;
    SlowThreadAction* slow = nullptr;
    bool releaseAtOnce = false;

protected:
    std::unique_ptr<Action> CreateAction(const MessageData& request) override
    {
        if (request.GetId() == kManualId) {
            auto action = std::make_unique<ManualAction>(this, kManualId);
            manual = action.get();
            return action;
        }
        if (request.GetId() == kThreadId) {
            auto action = std::make_unique<SlowThreadAction>(this, kThreadId);
            action->release = releaseAtOnce;
            slow = action.get();
            return action;
        }
        return Harness::CreateAction(request);
    }
};

// A harness joined to a recording controller end, as the runner builds them.
class HarnessPair {
public:
    HarnessPair()
    {
        controllerSide = new LocalMessage(&controller, MessageIds::kControllerEventId);
        controller.transport = controllerSide;
        harnessSide = new LocalMessage(&harness, MessageIds::kHarnessEventId, controllerSide);
        harness.SetTransport(harnessSide);
        harnessSide->Connect();
        controllerSide->Connect();
    }
    ~HarnessPair()
    {
        harness.SetTransport(nullptr);
        delete controllerSide;
    }

    bool SendRequest(const MessageData& message) { return controllerSide->Send(message, true, 0); }
    bool PumpUntilReceived(int id)
    {
        return pump.Until([&] { return !controller.WithId(id).empty(); });
    }
    void PumpAWhile() { pump.Until([] { return false; }, 30); }

    EventPump pump;
    ControllerEnd controller;
    TestHarness harness;
    LocalMessage* controllerSide;
    LocalMessage* harnessSide;
};
