/*
 * Checks the power actions end to end. A reboot, power-off or sleep request goes through an
 * in-process harness pair to a fake machine, whose recorder stands in for the real commands. The
 * test then checks that the response was queued and the transport closed before the command ran.
 * Sleep is also checked on a machine without suspend to memory, and with a suspend command that
 * fails, including the errors it must log.
 */
#include "HarnessTestSupport.h"
#include "SystemActionsSupport.h"

#include "LogCapture.h"
#include "actions/ActionSleep.h"

#include <gtest/gtest.h>

namespace {

// Index of the first log record that contains text; -1 when none does.
int RecordIndex(const LogCapture& log, const wxString& text)
{
    const auto& records = log.Records();
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].text.Contains(text))
            return static_cast<int>(i);
    return -1;
}

struct PowerCase {
    const char* name;
    int requestId;
    std::vector<std::pair<const char*, const char*>> keys;
    const char* postWorkLine;
    const char* expectedRun;
};

// The response goes out (queued for the controller), then the transport
// closes, and only then does the machine go down: the recorder stands in for
// the command, so that nothing real happens.
TEST(PowerActionsTest, TheCommandRunsOnlyAfterTheResponseWasSent)
{
    // With noreboot set but no debug, the machine still reboots, so noreboot alone does not stop
    // it.
    const std::vector<PowerCase> cases = {
        {"reboot", MessageIds::kReboot, {}, "ActionReboot::PostWork: now rebooting machine...", "reboot "},
        {"reboot with noreboot but no debug", MessageIds::kReboot, {{"noreboot", "true"}},
         "ActionReboot::PostWork: now rebooting machine...", "reboot "},
        {"power off", MessageIds::kPowerOff, {}, "ActionOff::PostWork: now turn off the machine...", "poweroff "},
        {"sleep", MessageIds::kSleep, {{"time", "45"}}, "ActionSleep::Sleep: now sleeping machine...", "suspend 45"},
    };
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        // Offering mem lets the sleep case pass the suspend-to-memory check that
        // SleepNeedsSuspendToMemory exercises.
        machine.WriteSysfs("power/state", "freeze mem disk");
        HarnessPair pair;
        MessageData request(c.requestId);
        for (const auto& [key, value] : c.keys)
            request.SetString(key, value);
        ASSERT_TRUE(pair.SendRequest(request));
        // From here on the harness's side is the only one sending.
        LogCapture log;
        ASSERT_TRUE(pair.PumpUntilReceived(ResponseIdFor(c.requestId)));
        // The closing transport reaches the controller end as wxSOCKET_LOST, which counts exactly
        // once.
        ASSERT_TRUE(pair.pump.Until([&] { return pair.controller.lostCount == 1; }));

        // The value -99 stays when the response has no status, so the check fails rather than
        // passing on an unset value.
        int status = -99;
        pair.controller.WithId(ResponseIdFor(c.requestId)).front().GetInt("status", status);
        EXPECT_EQ(status, 0);
        const int sent = RecordIndex(log, "LocalMessage::Enqueue: send a message by posting an event");
        const int poweredDown = RecordIndex(log, c.postWorkLine);
        ASSERT_GE(sent, 0);
        ASSERT_GE(poweredDown, 0);
        // The response must be enqueued before the PostWork line, which is logged as the machine
        // goes down.
        EXPECT_LT(sent, poweredDown);
        EXPECT_EQ(machine.Ran(), std::vector<std::string>{c.expectedRun});
    }
}

TEST(PowerActionsTest, SleepNeedsSuspendToMemory)
{
    // Neither a list without mem nor an empty list counts as suspend-to-memory support, and in
    // both cases no command runs.
    for (const char* states : {"freeze disk", ""}) {
        SCOPED_TRACE(states);
        FakeMachine machine;
        machine.WriteSysfs("power/state", states);
        LogCapture log;
        ActionSleep sleep(nullptr, 0);
        EXPECT_FALSE(sleep.Sleep());
        EXPECT_TRUE(log.Has(wxLOG_Error, "ActionSleep::Sleep: sleep (S3) is not supported on this machine"));
        EXPECT_TRUE(log.Has(wxLOG_Error, "ActionSleep::Sleep: unable to sleep"));
        EXPECT_TRUE(machine.Ran().empty());
    }
}

TEST(PowerActionsTest, AFailedSuspendIsLogged)
{
    FakeMachine machine;
    machine.WriteSysfs("power/state", "mem");
    // The suspend command is swapped, through BENCHMARK_SUSPEND_COMMAND, for a recorder that exits
    // with 1, so Sleep takes its failure path and logs both errors.
    ScopedEnv failing("BENCHMARK_SUSPEND_COMMAND", machine.OnPath("no-suspend", 1));
    LogCapture log;
    ActionSleep sleep(nullptr, 0);
    EXPECT_FALSE(sleep.Sleep());
    EXPECT_TRUE(log.Has(wxLOG_Error, "Failed to put the machine to sleep"));
    EXPECT_TRUE(log.Has(wxLOG_Error, "ActionSleep::Sleep: unable to sleep"));
}

}  // namespace
