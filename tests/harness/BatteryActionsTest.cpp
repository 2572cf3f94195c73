/*
 * Checks the battery and power-state actions against a FakeMachine whose mains and battery
 * readings each test sets, running each request through ActionRun and comparing the whole response
 * map. BatteryInfo is also tested on its own for the per-battery and overall charge and wear
 * arithmetic, including zero capacities and indices out of range. The power-state request that
 * waits for unplugging is pumped until the fake battery has been polled, then the machine is
 * unplugged and the run finished.
 */
#include "SystemActionsSupport.h"

#include "BatteryInfo.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(BatteryActionsTest, BatteryConditionAnswersEveryBatteryAndTheTotals)
{
    FakeMachine machine;
    machine.Mains(true);
    // Arguments run design, full, then now: BAT0 gives percent1 = 20/40 = 0.5 and wear1 = 1 -
    // 40/50 = 0.2.
    machine.Battery("BAT0", 50000000, 40000000, 20000000, "Charging");
    // Holds more than designed: its wear is clamped at 0.
    machine.Battery("BAT1", 40000000, 44000000, 11000000, "Charging");
    ActionRun run{MessageData(MessageIds::kGetBatteryCondition)};
    ASSERT_TRUE(run.Start());
    // overallpercent is total now over total full: (20 + 11) / (40 + 44) = 31/84 = 0.369048;
    // BAT1's percent is 11/44 = 0.25.
    EXPECT_EQ(run.Response().GetValues(), (MessageData::ValueMap{{"status", "0"},
                                                                  {"plugged", "true"},
                                                                  {"battery", "true"},
                                                                  {"overallpercent", "0.369048"},
                                                                  {"batterycount", "2"},
                                                                  {"percent1", "0.500000"},
                                                                  {"wear1", "0.200000"},
                                                                  {"percent2", "0.250000"},
                                                                  {"wear2", "0.000000"}}));
}

TEST(BatteryActionsTest, BatteryConditionWithoutBatteries)
{
    FakeMachine machine;
    machine.Mains(true);
    ActionRun run{MessageData(MessageIds::kGetBatteryCondition)};
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.Response().GetValues(), (MessageData::ValueMap{{"status", "0"},
                                                                  {"plugged", "true"},
                                                                  {"battery", "false"},
                                                                  {"overallpercent", "0.000000"},
                                                                  {"batterycount", "0"}}));
}

TEST(BatteryActionsTest, ChargeAndWearGuardAgainstMissingCapacities)
{
    BatteryInfo info;
    // Each triple is design, full, now. The first battery has zero capacities, so its charge and
    // wear must come out as 0 rather than dividing by zero.
    info.SetBatteries({{0.0, 0.0, 10.0}, {100.0, 80.0, 40.0}}, false);
    struct Case {
        int n;
        double charge;
        double wear;
    };
    // Batteries are numbered from 1: n = 2 gives 40/80 = 0.5 charge and 1 - 80/100 = 0.2 wear,
    // while n = 0 and n = 3 are out of range and give 0.
    for (const Case& c : {Case{1, 0.0, 0.0}, Case{2, 0.5, 0.2}, Case{0, 0.0, 0.0}, Case{3, 0.0, 0.0}}) {
        EXPECT_DOUBLE_EQ(info.GetChargeFraction(c.n), c.charge) << c.n;
        EXPECT_DOUBLE_EQ(info.GetWear(c.n), c.wear) << c.n;
    }
    // Overall values sum over all batteries: charge (10 + 40) / (0 + 80) and wear 1 - 80/(0 +
    // 100).
    EXPECT_DOUBLE_EQ(info.GetOverallChargeFraction(), 50.0 / 80.0);
    EXPECT_DOUBLE_EQ(info.GetOverallWear(), 0.2);
}

TEST(BatteryActionsTest, PowerStateAnswersAtOnceWithoutWaiting)
{
    FakeMachine machine;
    machine.Mains(false);
    machine.Battery("BAT0", 50000000, 40000000, 30000000, "Discharging");
    ActionRun run{MessageData(MessageIds::kGetPowerState)};
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.Response().GetValues(),
              (MessageData::ValueMap{{"status", "0"}, {"percent", "0.750000"}, {"plugged", "false"}, {"battery", "true"}}));
    EXPECT_TRUE(run.statusTexts.empty());
}

TEST(BatteryActionsTest, PowerStatePollsUntilTheMainsAreUnplugged)
{
    FakeMachine machine;
    machine.Mains(true);
    machine.Battery("BAT0", 50000000, 40000000, 30000000, "Charging");
    MessageData request(MessageIds::kGetPowerState);
    request.SetBool("waitforunplug", true);
    ActionRun run(request);
    // Run is called directly instead of Start so the waiting can be observed before the action
    // finishes.
    ASSERT_TRUE(run.action->Run());
    EXPECT_EQ(run.statusTexts, std::vector<wxString>{"Waiting for unplug."});
    // Still plugged at the first poll: the action goes on waiting.
    ASSERT_TRUE(run.pump.Until([&] { return run.batteryUpdates >= 1; }, 60000));
    EXPECT_FALSE(run.done);

    // Unplugging only between polls: the next timer tick must see mains off and end the wait.
    machine.Mains(false);
    machine.Battery("BAT0", 50000000, 40000000, 30000000, "Discharging");
    LogCapture log;
    ASSERT_TRUE(run.Finish(60000));
    EXPECT_TRUE(log.Has(wxLOG_Message, "ActionGetPowerState::OnTimerDone: unplugged occurred."));
    // Ending the wait clears the status line with an empty text.
    EXPECT_EQ(run.statusTexts.back(), "");
    EXPECT_EQ(run.Get("plugged"), "false");
    EXPECT_EQ(run.Get("battery"), "true");
}

TEST(BatteryActionsTest, AHaltEndsTheWaitOfAMachineWithoutBattery)
{
    FakeMachine machine;
    machine.Mains(true);
    MessageData request(MessageIds::kGetPowerState);
    request.SetBool("waitforunplug", true);
    ActionRun run(request);
    ASSERT_TRUE(run.action->Run());
    ASSERT_TRUE(run.pump.Until([&] { return run.batteryUpdates >= 1; }, 60000));
    EXPECT_FALSE(run.done);
    // Without a battery the wait would never end by itself, so the halt is what finishes it, and
    // the response still reports the current state with status 0.
    run.action->Halt();
    ASSERT_TRUE(run.Finish());
    EXPECT_EQ(run.Response().GetValues(),
              (MessageData::ValueMap{{"status", "0"}, {"percent", "0.000000"}, {"plugged", "true"}, {"battery", "false"}}));
}

}  // namespace
