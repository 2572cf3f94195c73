/*
 * Tests the process-idle-tasks action on a fake machine whose dimming programs and sync command
 * are recorders. DisableDimming is started without waiting for it. After the pre-idle time the
 * idle tasks run, found as sync on PATH, followed by EnableDimming, and the response comes after
 * the post-idle time. Each failing step has its own status and error message. A halt during the
 * wait or during the idle tasks still switches dimming back on and gives status -1.
 */
#include "SystemActionsSupport.h"

#include "LogCapture.h"
#include "ProcessLife.h"
#include "actions/ActionProcessIdleTasks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using Lines = std::vector<std::string>;

// The installation's dimming programs as recorders.
void InstallDimming(const FakeMachine& machine, bool disableThere = true, int enableExit = 0)
{
    // DisableDimming can be left out, and EnableDimming given an exit code, so that either dimming
    // step can be made to fail.
    const std::filesystem::path common = machine.Root() / "Scripts" / "ScriptCommon";
    if (disableThere)
        machine.Program(common / "DisableDimming", "DisableDimming");
    machine.Program(common / "EnableDimming", "EnableDimming", enableExit);
}

MessageData Request(int preIdle, int postIdle)
{
    MessageData request(MessageIds::kProcessIdleTasks);
    request.SetInt("preidle", preIdle);
    request.SetInt("postidle", postIdle);
    return request;
}

int Status(ActionRun& run)
{
    // The value -99 stays when the response carries no status, so a missing status never matches
    // an expected one.
    int status = -99;
    run.Response().GetInt("status", status);
    return status;
}

bool Has(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ProcessIdleTasksTest, IdleTasksRunBetweenTheDimmingProgramsAndTheirOutcomeIsTheStatus)
{
    struct Case {
        const char* name;
        bool disableThere;
        int syncExit;  // -1: no idle-task program can be found
        int enableExit;
        int status;
        const char* error;
    };
    // Each failure case changes one thing from "all well". A missing idle-task program is made by
    // restricting PATH to the fake bin folder, where sync was never installed.
    const std::vector<Case> cases = {
        {"all well", true, 0, 0, 0, ""},
        {"idle tasks fail", true, 3, 0, 1008, "Process idle tasks failed with return code 3"},
        {"dimming stays off", true, 0, 2, 1029, "Failed to launch the process to enable dimming."},
        {"dimming cannot be switched off", false, 0, 0, 1028, "Failed to launch the process to disable dimming."},
        {"no idle-task program", true, -1, 0, 1007, "Failed to launch process idle tasks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        InstallDimming(machine, c.disableThere, c.enableExit);
        // The optional keeps PATH restricted until the end of this iteration, so it covers the
        // whole run.
        std::optional<ScopedEnv> onlyFakes;
        if (c.syncExit >= 0)
            machine.OnPath("sync", c.syncExit);
        else
            onlyFakes.emplace("PATH", machine.Bin().string());

        ActionRun run(Request(0, 0));
        ASSERT_TRUE(run.Start());
        EXPECT_EQ(Status(run), c.status);
        EXPECT_EQ(run.Get("errormessage"), c.error);
        // The response echoes the pre- and post-idle times that were asked for.
        EXPECT_EQ(run.Get("preidle"), "0");
        EXPECT_EQ(run.Get("postidle"), "0");
        // DisableDimming runs on its own, not waited for; sync and
        // EnableDimming in turn.
        if (c.disableThere)
            EXPECT_TRUE(run.pump.Until([&] { return Has(machine.Ran(), "DisableDimming "); }));
        // The snapshot is taken after DisableDimming was seen, so the checks below see every run
        // that was recorded.
        const Lines ran = machine.Ran();
        EXPECT_EQ(Has(ran, "DisableDimming "), c.disableThere);
        if (c.syncExit >= 0) {
            ASSERT_GE(ran.size(), 2u);
            const auto sync = std::find(ran.begin(), ran.end(), "sync ");
            // Searching only from sync onward requires EnableDimming to run after the idle tasks,
            // not merely at some point.
            EXPECT_NE(std::find(sync, ran.end(), "EnableDimming "), ran.end());
            EXPECT_TRUE(Has(ran, "sync "));
        } else {
            // When the idle tasks cannot be launched, the case expects no EnableDimming run, even
            // though dimming was switched off.
            EXPECT_FALSE(Has(ran, "EnableDimming "));
        }
    }
}

// DisableDimming is not waited for: it may still run when the action and
// even the program are done, and its watch must then be accounted for (the
// leak checker of the checked build fails the test otherwise).
TEST(ProcessIdleTasksTest, ADimmingProgramThatOutlivesTheActionIsNoLoss)
{
    FakeMachine machine;
    // The extra script line keeps DisableDimming running for 3 seconds, long past the action's
    // end.
    machine.Program(machine.Root() / "Scripts" / "ScriptCommon" / "DisableDimming", "DisableDimming", 0, "sleep 3\n");
    machine.Program(machine.Root() / "Scripts" / "ScriptCommon" / "EnableDimming", "EnableDimming");
    machine.OnPath("sync");
    ActionRun run(Request(0, 0));
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(Status(run), 0);
    // The test ends only after DisableDimming has started, so its watch exists when the run is
    // torn down.
    EXPECT_TRUE(run.pump.Until([&] { return Has(machine.Ran(), "DisableDimming "); }));
}

TEST(ProcessIdleTasksTest, IdleTasksWaitForThePreIdleTimeAndAnswerAfterThePostIdleTime)
{
    FakeMachine machine;
    InstallDimming(machine);
    machine.OnPath("sync");
    ActionRun run(Request(1, 1));
    // Calling Run directly and pumping here lets the test inspect each phase while the timers are
    // still pending.
    ASSERT_TRUE(run.action->Run());
    auto* action = dynamic_cast<ActionProcessIdleTasks*>(run.action.get());
    ASSERT_TRUE(action);

    // During the pre-idle second nothing but the dimming switch happens.
    ASSERT_TRUE(run.pump.Until([&] { return Has(machine.Ran(), "DisableDimming "); }));
    EXPECT_FALSE(action->HasStartedIdleTasks());
    EXPECT_FALSE(Has(machine.Ran(), "sync "));

    // The idle tasks and EnableDimming come, and the post-idle second follows.
    ASSERT_TRUE(run.pump.Until([&] { return Has(machine.Ran(), "EnableDimming "); }, 60000));
    EXPECT_TRUE(Has(machine.Ran(), "sync "));
    // EnableDimming has run, but the one-second post-idle wait still keeps the action from
    // finishing.
    EXPECT_FALSE(run.done);
    ASSERT_TRUE(run.Finish(60000));
    EXPECT_EQ(Status(run), 0);
    EXPECT_EQ(run.Get("preidle"), "1");
    EXPECT_EQ(run.Get("postidle"), "1");
}

TEST(ProcessIdleTasksTest, AHaltDuringThePreIdleWaitSwitchesDimmingBackOnWithoutIdleTasks)
{
    FakeMachine machine;
    InstallDimming(machine);
    machine.OnPath("sync");
    // A 30-second pre-idle time leaves the halt ample time to arrive before any idle task starts.
    ActionRun run(Request(30, 0));
    ASSERT_TRUE(run.action->Run());
    ASSERT_TRUE(run.pump.Until([&] { return Has(machine.Ran(), "DisableDimming "); }));
    run.action->Halt();
    ASSERT_TRUE(run.Finish());
    // A halt gives status -1, yet EnableDimming still runs and sync never does.
    EXPECT_EQ(Status(run), -1);
    const Lines ran = machine.Ran();
    EXPECT_TRUE(Has(ran, "EnableDimming "));
    EXPECT_FALSE(Has(ran, "sync "));
    // The wait's timer is gone with the halt: nothing more happens afterwards.
    EXPECT_FALSE(dynamic_cast<ActionProcessIdleTasks*>(run.action.get())->HasStartedIdleTasks());
}

TEST(ProcessIdleTasksTest, AHaltWhileIdleTasksRunKillsThem)
{
    FakeMachine machine;
    InstallDimming(machine);
    const std::string started = (machine.Root() / "sync-started").string();
    const std::string pids = (machine.Root() / "sync.pids").string();
    // The idle tasks and a process they started, both of which must go.
    machine.OnPath("sync", 0, "echo $$ > '" + pids + "'\nsleep 30 &\necho $! >> '" + pids + "'\ntouch '" + started
                                  + "'\nwait\n");
    ActionRun run(Request(0, 0));
    ASSERT_TRUE(run.action->Run());
    // The script writes its own pid and its background sleep's pid, then the marker file. Waiting
    // for the marker ensures that both pids are written before the halt.
    ASSERT_TRUE(run.pump.Until([&] { return std::filesystem::exists(started); }));
    ASSERT_EQ(ReadPids(pids).size(), 2u);
    LogCapture log;
    // The capture began just before this call, so the kill report it must contain comes from the
    // halt.
    run.action->Halt();
    ASSERT_TRUE(run.Finish());
    // Killed processes may take a moment to go away, so liveness is polled for up to 3000 ms.
    EXPECT_TRUE(run.pump.Until([&] { return !AnyAlive(ReadPids(pids)); }, 3000));
    EXPECT_TRUE(log.Contains("ActionProcessIdleTasks::Halt: killed Process Idle Task ["));
    EXPECT_TRUE(Has(machine.Ran(), "EnableDimming "));
    EXPECT_EQ(Status(run), -1);
}

}  // namespace
