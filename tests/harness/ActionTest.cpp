/*
 * Exercises the action base classes against a wxEvtHandler that records the status and done events
 * they post. Small subclasses supply the work: QuickAction counts its DoWork calls, AnimatedAction
 * starts a status animation in its constructor, and SlowThreadAction works off the main thread.
 * Tests call Run, Halt, SetError and GetResponse directly, and an EventPump delivers posted events
 * until a condition holds or it gives up.
 */
#include "HarnessTestSupport.h"

#include "StatusEvent.h"
#include "UserInput.h"

#include <gtest/gtest.h>

namespace {

// Records what an action tells its handler.
class RecordingHandler : public wxEvtHandler {
public:
    // Both handlers are bound in the constructor, so events posted before any pumping still reach
    // the vectors; the lambdas capture this, so the handler must outlive every action that posts
    // to it.
    RecordingHandler()
    {
        Bind(EVT_RUN_STATUS, [this](StatusEvent& event) {
            statusTexts.push_back(event.GetStatusMessage());
            // The receiving thread is recorded so a test can tell whether a status event was
            // handled on the worker thread or on the main thread.
            statusThreads.push_back(std::this_thread::get_id());
        });
        Bind(EVT_ACTION_DONE, [this](wxCommandEvent& event) {
            // The event id carries the action's own id, the second constructor argument, and
            // GetInt carries the request id it was made for.
            doneIds.push_back(event.GetId());
            doneRequests.push_back(event.GetInt());
        });
    }

    std::vector<wxString> statusTexts;
    std::vector<std::thread::id> statusThreads;
    std::vector<int> doneIds;
    std::vector<int> doneRequests;
};

class QuickAction : public ActionNormal {
public:
    using ActionNormal::ActionNormal;
    // Counting calls lets a test see that Run did the work exactly once and did it before
    // returning.
    void DoWork() override { ++workCount; }
    int workCount = 0;
};

class AnimatedAction : public QuickAction {
public:
    AnimatedAction(wxEvtHandler* handler) : QuickAction(handler, 0, MessageIds::kProcessIdleTasks)
    {
        // Starting the animation in the constructor means the status texts begin without Run ever
        // being called.
        StartStatusAnimation("Processing Idle Tasks", 5);
    }
};

TEST(ActionTest, ResponsesCarryTheStatusAndAnErrorTextOnlyForErrors)
{
    // Each case states whether SetError is called at all. Without it the status is -1 with no
    // error text; status 0 drops any error text given; any other status carries errormessage, even
    // when it is empty.
    const struct {
        bool setStatus;
        int status;
        const char* error;
        MessageData::ValueMap expected;
    } cases[] = {
        {false, 0, "", {{"status", "-1"}}},
        {true, 0, "ignored", {{"status", "0"}}},
        {true, 1, "", {{"status", "1"}, {"errormessage", ""}}},
        {true, 3001, "Scenario exceeded timeout", {{"status", "3001"}, {"errormessage", "Scenario exceeded timeout"}}},
    };
    for (const auto& c : cases) {
        QuickAction action(nullptr, 0, MessageIds::kCheckpoint);
        if (c.setStatus)
            action.SetError(c.status, c.error);
        MessageData response(0x200A);
        action.GetResponse(response);
        EXPECT_EQ(response.GetValues(), c.expected) << c.status;
    }
}

TEST(ActionTest, ANormalActionWorksAndPostsItsDoneEvent)
{
    EventPump pump;
    RecordingHandler handler;
    QuickAction action(&handler, 0, MessageIds::kCheckpoint);
    SetUserInputBlocked(true);
    // Run does the work synchronously and also clears the user-input block set just before it.
    EXPECT_TRUE(action.Run());
    EXPECT_EQ(action.workCount, 1);
    EXPECT_FALSE(IsUserInputBlocked());
    // The done event is posted, not sent, so it only arrives once the pump runs.
    EXPECT_TRUE(handler.doneIds.empty());
    ASSERT_TRUE(pump.Until([&] { return !handler.doneIds.empty(); }));
    EXPECT_EQ(handler.doneIds[0], 0);
    EXPECT_EQ(handler.doneRequests[0], MessageIds::kCheckpoint);
}

TEST(ActionTest, HaltMarksANormalActionAndUnblocksInput)
{
    QuickAction action(nullptr, 0, MessageIds::kCheckpoint);
    SetUserInputBlocked(true);
    action.Halt();
    EXPECT_TRUE(action.IsHalted());
    EXPECT_FALSE(IsUserInputBlocked());
}

TEST(ActionTest, AnActionWithoutHandlerSendsNothing)
{
    QuickAction action(nullptr, 0, MessageIds::kCheckpoint);
    // With a null handler every Send call must be a no-op, and Run must still succeed.
    action.SendStatusText("x");
    action.SendProgress(1);
    action.SendScenarioName("OP");
    action.SendBatteryStatus(0.5, true);
    EXPECT_TRUE(action.Run());
}

TEST(ActionTest, AThreadActionWorksOnItsThreadAndEndsOnTheMainThread)
{
    EventPump pump;
    RecordingHandler handler;
    SlowThreadAction action(&handler, MessageIds::kIdle);
    // Releasing before Run lets the worker finish without waiting on the test.
    action.release = true;
    ASSERT_TRUE(action.Run());
    ASSERT_TRUE(pump.Until([&] { return !handler.doneRequests.empty(); }));
    EXPECT_TRUE(action.workFinished);
    EXPECT_NE(action.workerThread, std::this_thread::get_id());
    // Two status events are expected, and the first must come from the worker thread, so status
    // sending works from there.
    ASSERT_EQ(handler.statusThreads.size(), 2u);
    EXPECT_EQ(handler.statusThreads[0], action.workerThread);
    EXPECT_EQ(handler.doneRequests[0], MessageIds::kIdle);
    EXPECT_EQ(action.GetStatus(), 0);
}

TEST(ActionTest, StatusLineAnimationCyclesDots)
{
    EventPump pump;
    RecordingHandler handler;
    AnimatedAction action(&handler);
    // The expected texts show the animation adding one dot per step up to three, then starting
    // again from the bare text.
    ASSERT_TRUE(pump.Until([&] { return handler.statusTexts.size() >= 6; }));
    const std::vector<wxString> expected = {"Processing Idle Tasks",    "Processing Idle Tasks.",
                                            "Processing Idle Tasks..",  "Processing Idle Tasks...",
                                            "Processing Idle Tasks",    "Processing Idle Tasks."};
    EXPECT_EQ(std::vector<wxString>(handler.statusTexts.begin(), handler.statusTexts.begin() + 6), expected);
}

}  // namespace
