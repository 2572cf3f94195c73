/*
 * Tests the harness end to end through a HarnessPair, whose controller end records every message
 * the harness sends and whose pump delivers events until a message arrives. Requests go in either
 * over the connection with SendRequest or synchronously through ProcessMessage. TestHarness's
 * manual and slow thread actions keep the harness busy until the test completes, halts or releases
 * them. FakePowerSupply points the sysfs root at a temporary folder so mains and battery readings
 * are under the test's control, and ScopedEnv swaps the reboot and power-off commands for touching
 * a marker file, whose existence shows the command ran.
 */
#include "HarnessTestSupport.h"

#include "ActionFactory.h"
#include "LogCapture.h"
#include "OwnWorkGroup.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

MessageData Request(int id)
{
    return MessageData(id);
}

int StatusOf(const MessageData& message)
{
    // -99 is returned whenever GetInt does not overwrite it, which keeps a missing status apart
    // from the -1 of an action that never set one.
    int status = -99;
    message.GetInt("status", status);
    return status;
}

wxString TextOf(const MessageData& message, const wxString& key)
{
    wxString text;
    message.GetString(key, text);
    return text;
}

// A fake sysfs power-supply folder.
class FakePowerSupply {
public:
    // m_root is declared before m_env, so the folder exists when the variable is set; in reverse
    // order on destruction, the variable is restored before the folder is removed.
    FakePowerSupply() : m_env("BENCHMARK_SYSFS_ROOT", m_root.Path().string()) {}

    void Mains(bool online) { Write("AC", {{"type", "Mains"}, {"online", online ? "1" : "0"}}); }
    void Battery(const std::string& name, int full, int now, const std::string& status)
    {
        // Design capacity is fixed at 60000000, so only full and now vary between batteries.
        Write(name, {{"type", "Battery"},
                     {"present", "1"},
                     {"energy_full_design", "60000000"},
                     {"energy_full", std::to_string(full)},
                     {"energy_now", std::to_string(now)},
                     {"status", status}});
    }
    // A wireless mouse's battery, as the HID driver lists it.
    void PeripheralBattery(const std::string& name, int percent)
    {
        // scope is Device and only capacity is given, so this supply has no energy readings.
        Write(name, {{"type", "Battery"}, {"scope", "Device"}, {"present", "1"}, {"capacity", std::to_string(percent)},
                     {"status", "Discharging"}});
    }

private:
    void Write(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files)
    {
        const std::filesystem::path folder = m_root.Path() / "class" / "power_supply" / name;
        // The folder is created first because the temp dir's Write is given a path inside it.
        std::filesystem::create_directories(folder);
        for (const auto& [file, content] : files)
            m_root.Write((std::filesystem::path("class") / "power_supply" / name / file).string(), content + "\n");
    }

    TempDir m_root;
    ScopedEnv m_env;
};

class HarnessTest : public testing::Test {
protected:
    HarnessPair pair;
    // These references bind to members of pair, which is declared first and so is built before
    // they are.
    Harness& harness = pair.harness;
    ControllerEnd& controller = pair.controller;
};

// Whatever the harness starts counts as the benchmark's own work, orphaned
// or not: the process is in a control group of its own while a harness
// exists, where it may have one.
TEST(HarnessOwnWorkTest, TheProcessIsInAGroupOfItsOwnWhileAHarnessExists)
{
    // The folder is read before the harness exists, so it is the group the harness moves the
    // process out of.
    const std::string home = OwnWorkGroup::FolderOfThisProcess();
    auto harness = std::make_unique<Harness>();
    const std::string own = OwnWorkGroup::Folder();
    if (own.empty()) {
        // The harness is destroyed before skipping so no test runs with the process still moved.
        harness.reset();
        GTEST_SKIP() << "no control group of its own here: own work is found by walking /proc";
    }
    EXPECT_EQ(OwnWorkGroup::FolderOfThisProcess(), own);
    // The own group must be a child of the group the process started in.
    EXPECT_EQ(std::filesystem::path(own).parent_path(), std::filesystem::path(home));
    harness.reset();
    EXPECT_EQ(OwnWorkGroup::FolderOfThisProcess(), home);
    // Destroying the harness moves the process back and removes the group folder.
    EXPECT_FALSE(std::filesystem::exists(own));
}

TEST_F(HarnessTest, ARequestIsAnsweredWithItsResponse)
{
    ASSERT_TRUE(pair.SendRequest(Request(MessageIds::kCheckpoint)));
    ASSERT_TRUE(pair.PumpUntilReceived(0x200A));
    const MessageData response = controller.WithId(0x200A).front();
    EXPECT_EQ(response.GetValues(), (MessageData::ValueMap{{"status", "0"}}));
    // Once answered, the harness is idle and reports 0 as the current action id.
    EXPECT_FALSE(harness.IsBusy());
    EXPECT_EQ(harness.GetCurrentActionId(), 0);
}

TEST_F(HarnessTest, AVersionRequestIsAnsweredWithTheHarnessVersion)
{
    ASSERT_TRUE(pair.SendRequest(Request(MessageIds::kGetVersion)));
    ASSERT_TRUE(pair.PumpUntilReceived(0x2016));
    const MessageData response = controller.WithId(0x2016).front();
    EXPECT_EQ(StatusOf(response), 0);
    EXPECT_EQ(TextOf(response, "version"), "1.5.1.47");
}

TEST_F(HarnessTest, ASecondRequestIsRefusedWhileAnActionRuns)
{
    LogCapture log;
    ASSERT_TRUE(pair.SendRequest(Request(TestHarness::kManualId)));
    ASSERT_TRUE(pair.pump.Until([&] { return harness.IsBusy(); }));
    // The pointer is taken while the action runs; the test later completes it through this
    // pointer.
    ManualAction* running = pair.harness.manual;

    // The refusal is synchronous: ProcessMessage returns false and both errors are logged at once.
    EXPECT_FALSE(harness.ProcessMessage(Request(MessageIds::kCheckpoint)));
    EXPECT_TRUE(log.Has(wxLOG_Error, "Harness::Start: Cannot run request while another is already in progress"));
    EXPECT_TRUE(log.Has(wxLOG_Error, "Harness::ProcessRequestMessage: could not start action"));
    pair.PumpAWhile();
    // The refused request is never answered, even after pumping, and the first action stays
    // current.
    EXPECT_TRUE(controller.WithId(0x200A).empty());
    EXPECT_EQ(harness.GetCurrentActionId(), TestHarness::kManualId);

    bool postWorkRan = false;
    running->postWorkRan = &postWorkRan;
    // Completing with 0 runs the action's post-work, so the flag set just before is how the test
    // sees it.
    running->Complete(0);
    ASSERT_TRUE(pair.PumpUntilReceived(ResponseIdFor(TestHarness::kManualId)));
    EXPECT_TRUE(postWorkRan);
    EXPECT_FALSE(harness.IsBusy());
    EXPECT_TRUE(controller.WithId(0x200A).empty());
}

TEST_F(HarnessTest, HaltEndsTheRunningActionWhichStillAnswers)
{
    ASSERT_TRUE(pair.SendRequest(Request(TestHarness::kManualId)));
    ASSERT_TRUE(pair.pump.Until([&] { return harness.IsBusy(); }));
    // The halt is answered by the halted action's own response, not by one for the halt request.
    EXPECT_TRUE(harness.ProcessMessage(Request(MessageIds::kHalt)));
    ASSERT_TRUE(pair.PumpUntilReceived(ResponseIdFor(TestHarness::kManualId)));
    // Never set a status: -1 and no error text.
    const MessageData response = controller.WithId(ResponseIdFor(TestHarness::kManualId)).front();
    EXPECT_EQ(response.GetValues(), (MessageData::ValueMap{{"status", "-1"}}));
    EXPECT_FALSE(harness.IsBusy());
}

TEST_F(HarnessTest, HaltWhileIdleDoesNothing)
{
    LogCapture log;
    EXPECT_TRUE(pair.SendRequest(Request(MessageIds::kHalt)));
    pair.PumpAWhile();
    // A halt with nothing running sends no message at all.
    EXPECT_TRUE(controller.received.empty());
    EXPECT_FALSE(log.Has(wxLOG_Error, ""));
}

TEST_F(HarnessTest, SetOptionsSwitchesVerboseLoggingAndAnswers)
{
    LogCapture log;
    // Verbose is reset first so the check afterward shows the option turned it on.
    wxLog::SetVerbose(false);
    MessageData options(MessageIds::kSetOptions);
    options.SetBool("verbose", true);
    ASSERT_TRUE(pair.SendRequest(options));
    ASSERT_TRUE(pair.PumpUntilReceived(0x2019));
    EXPECT_EQ(controller.WithId(0x2019).front().GetValues(), (MessageData::ValueMap{{"status", "0"}}));
    EXPECT_TRUE(harness.IsVerbose());
    EXPECT_FALSE(harness.IsDebug());
    EXPECT_TRUE(wxLog::GetVerbose());
    EXPECT_TRUE(log.Has(wxLOG_Info, "Harness::SetOptions: running in VERBOSE mode"));
    EXPECT_FALSE(log.Contains("DEBUG"));
}

TEST_F(HarnessTest, SetOptionsWithNeitherKeyAnswersStatusOne)
{
    MessageData options(MessageIds::kSetOptions);
    // debug is set as a string, not a bool, so neither key is found and the answer is status 1.
    options.SetString("debug", "yes");
    ASSERT_TRUE(pair.SendRequest(options));
    ASSERT_TRUE(pair.PumpUntilReceived(0x2019));
    EXPECT_EQ(StatusOf(controller.WithId(0x2019).front()), 1);
    EXPECT_FALSE(harness.IsDebug());
}

TEST_F(HarnessTest, DebugModeReachesTheActions)
{
    MessageData options(MessageIds::kSetOptions);
    options.SetBool("debug", true);
    // Sent synchronously so the flag is set before the factory is asked.
    ASSERT_TRUE(harness.ProcessMessage(options));
    EXPECT_TRUE(harness.IsDebug());
    // The factory is asked with the harness's debug flag.
    MessageData reboot(MessageIds::kReboot);
    std::unique_ptr<Action> action = ActionFactory::Create(reboot, &harness, 0, harness.IsDebug());
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->IsDebug());
}

TEST_F(HarnessTest, AThreadActionPostsItsEndBackToTheMainThread)
{
    // Letting the slow action finish at once means the whole run completes while pumping.
    pair.harness.releaseAtOnce = true;
    ASSERT_TRUE(pair.SendRequest(Request(TestHarness::kThreadId)));
    ASSERT_TRUE(pair.PumpUntilReceived(ResponseIdFor(TestHarness::kThreadId)));
    EXPECT_EQ(StatusOf(controller.WithId(ResponseIdFor(TestHarness::kThreadId)).front()), 0);
    EXPECT_FALSE(harness.IsBusy());
}

TEST_F(HarnessTest, HaltingAThreadActionWaitsForItsWorkAndThenAnswers)
{
    ASSERT_TRUE(pair.SendRequest(Request(TestHarness::kThreadId)));
    ASSERT_TRUE(pair.pump.Until([&] { return harness.IsBusy(); }));
    SlowThreadAction* slow = pair.harness.slow;
    // HaltCurrent blocks until the worker is done, since workFinished is checked with no pumping
    // in between.
    harness.HaltCurrent();
    EXPECT_TRUE(slow->workFinished);
    ASSERT_TRUE(pair.PumpUntilReceived(ResponseIdFor(TestHarness::kThreadId)));
    EXPECT_FALSE(harness.IsBusy());
}

TEST_F(HarnessTest, StatusUpdatesAreRelayedWithAllTwelveKeys)
{
    pair.harness.releaseAtOnce = true;
    ASSERT_TRUE(pair.SendRequest(Request(TestHarness::kThreadId)));
    ASSERT_TRUE(pair.PumpUntilReceived(ResponseIdFor(TestHarness::kThreadId)));
    const std::vector<MessageData> updates = controller.WithId(MessageIds::kStatus);
    ASSERT_EQ(updates.size(), 2u);
    // Twelve keys: six Valid flags plus six values. The first update has only the status message
    // valid, with the text Idle; the rest hold default values.
    EXPECT_EQ(updates[0].GetValues(), (MessageData::ValueMap{{"statusmessageValid", "true"},
                                                              {"progressValid", "false"},
                                                              {"scenarioValid", "false"},
                                                              {"projectValid", "false"},
                                                              {"batterypercentValid", "false"},
                                                              {"ispluggedValid", "false"},
                                                              {"statusmessage", "Idle"},
                                                              {"progress", "0"},
                                                              {"scenario", ""},
                                                              {"project", ""},
                                                              {"batterypercent", "0.000000"},
                                                              {"isplugged", "false"}}));
    // The second update carries progress 50 and marks it valid.
    EXPECT_EQ(TextOf(updates[1], "progressValid"), "true");
    EXPECT_EQ(TextOf(updates[1], "progress"), "50");
    // Status updates come before the response they belong to.
    EXPECT_EQ(controller.received.back().GetId(), ResponseIdFor(TestHarness::kThreadId));
}

TEST_F(HarnessTest, StatusUpdatesAreHandledByTheControllerBeforeTheActionGoesOn)
{
    ASSERT_TRUE(harness.ProcessMessage(Request(TestHarness::kManualId)));
    // ManualAction sent "started" inside Run; no event loop has run since.
    ASSERT_EQ(controller.WithId(MessageIds::kStatus).size(), 1u);
    EXPECT_EQ(TextOf(controller.WithId(MessageIds::kStatus).front(), "statusmessage"), "started");
    // The halt ends the manual action so the fixture finishes idle.
    harness.HaltCurrent();
    ASSERT_TRUE(pair.PumpUntilReceived(ResponseIdFor(TestHarness::kManualId)));
}

TEST_F(HarnessTest, MessagesOfOtherKindsAreRejected)
{
    // Each id is routed by its kind to a different processor, and each logs its own error; 0x1021
    // is 4129 in decimal, as printed in the factory error.
    const struct {
        int id;
        const char* error;
    } cases[] = {
        {MessageIds::kStatus, "Harness::ProcessMessage: Called with invalid message type"},
        {0x2005, "Harness::ProcessMessage: Called with invalid message type"},
        {0x4003, "Harness::ProcessInterruptMessage: Called with invalid interrupt message type"},
        {0x20002, "Harness::ProcessBatteryMessage: Called with invalid interrupt message type"},
        {0x1021, "Harness::ProcessRequestMessage: ActionFactory failed to create action for id 4129"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(harness.ProcessMessage(MessageData(c.id))) << c.id;
        EXPECT_TRUE(log.Has(wxLOG_Error, c.error)) << c.id << "\n" << log.All();
    }
    // Each processor also refuses, on direct call, a message of another kind.
    EXPECT_FALSE(harness.ProcessRequestMessage(MessageData(0x4001)));
    EXPECT_FALSE(harness.ProcessInterruptMessage(MessageData(0x1001)));
    EXPECT_FALSE(harness.ProcessBatteryMessage(MessageData(0x1001)));
    MessageData notResponse(0x1001);
    EXPECT_FALSE(harness.ProcessResponseMsg(notResponse));
    MessageData unmatched(0x2005);
    // A response with no matching request is not accepted either.
    EXPECT_FALSE(harness.ProcessResponseMsg(unmatched));
    pair.PumpAWhile();
    // No rejected message produces anything for the controller.
    EXPECT_TRUE(controller.received.empty());
}

TEST_F(HarnessTest, ARebootIsAnsweredThenTheConnectionClosedThenTheMachineRebooted)
{
    TempDir dir;
    const std::string marker = dir.File("rebooted");
    // The reboot command is swapped for touching a marker, so the file's existence shows the
    // reboot ran.
    ScopedEnv command("BENCHMARK_REBOOT_COMMAND", "touch " + marker);
    ASSERT_TRUE(pair.SendRequest(Request(MessageIds::kReboot)));
    ASSERT_TRUE(pair.PumpUntilReceived(0x2001));
    EXPECT_EQ(StatusOf(controller.WithId(0x2001).front()), 0);
    // Order kept: the response is sent first, then the controller's connection is lost, and the
    // reboot has run by then.
    ASSERT_TRUE(pair.pump.Until([&] { return controller.lostCount == 1; }));
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_FALSE(pair.controllerSide->IsConnected());
    // The harness's side is ready again for a controller that comes back.
    EXPECT_TRUE(pair.harnessSide->IsConnected());
}

TEST_F(HarnessTest, ADebugRebootWithNoRebootIsBypassed)
{
    TempDir dir;
    const std::string marker = dir.File("rebooted");
    ScopedEnv command("BENCHMARK_REBOOT_COMMAND", "touch " + marker);
    MessageData reboot(MessageIds::kReboot);
    reboot.SetBool("noreboot", true);
    // Bypassing needs both noreboot and debug; the marker must not appear.
    reboot.SetBool("debug", true);
    LogCapture log;
    ASSERT_TRUE(pair.SendRequest(reboot));
    ASSERT_TRUE(pair.PumpUntilReceived(0x2001));
    pair.PumpAWhile();
    EXPECT_TRUE(log.Has(wxLOG_Message, "ActionReboot::PostWork: bypass reboot..."));
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(HarnessTest, HaltAndRebootHaltsTheActionAndReboots)
{
    TempDir dir;
    const std::string marker = dir.File("rebooted");
    ScopedEnv command("BENCHMARK_REBOOT_COMMAND", "touch " + marker);
    ASSERT_TRUE(harness.ProcessMessage(Request(TestHarness::kManualId)));
    bool halted = false;
    // The halt deletes the action, so a flag outside it is the only way to observe the halt
    // afterward.
    pair.harness.manual->halted = &halted;  // the halt deletes the action
    LogCapture log;
    // ProcessMessage returns false for this request, yet it still halts the action and runs the
    // reboot synchronously.
    EXPECT_FALSE(harness.ProcessMessage(Request(MessageIds::kHaltAndReboot)));
    EXPECT_TRUE(halted);
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_TRUE(log.Has(wxLOG_Message, "Harness::Reboot: now rebooting system..."));
    // The halted action still answers after the reboot command.
    ASSERT_TRUE(pair.PumpUntilReceived(ResponseIdFor(TestHarness::kManualId)));
}

TEST_F(HarnessTest, BatteryQueryReportsTheSupplies)
{
    FakePowerSupply supply;
    supply.Mains(false);
    // Percent is total now over total full: (30000000 + 10000000) / (40000000 + 40000000) = 0.5.
    supply.Battery("BAT0", 40000000, 30000000, "Discharging");
    supply.Battery("BAT1", 40000000, 10000000, "Discharging");
    MessageData query(MessageIds::kBatteryStatus);
    query.SetBool("batteryrun", true);
    ASSERT_TRUE(pair.SendRequest(query));
    ASSERT_TRUE(pair.PumpUntilReceived(MessageIds::kBatteryStatus));
    EXPECT_EQ(controller.WithId(MessageIds::kBatteryStatus).front().GetValues(),
              (MessageData::ValueMap{{"percent", "0.500000"}, {"plugged", "false"}, {"battery", "true"}, {"status", "0"}}));
}

TEST_F(HarnessTest, BatteryQueryWithoutBatteriesAnswersNoBattery)
{
    FakePowerSupply supply;
    // No supply files are written, so no battery is found and percent is 0 with status 0.
    ASSERT_TRUE(pair.SendRequest(MessageData(MessageIds::kBatteryStatus)));
    ASSERT_TRUE(pair.PumpUntilReceived(MessageIds::kBatteryStatus));
    EXPECT_EQ(controller.WithId(MessageIds::kBatteryStatus).front().GetValues(),
              (MessageData::ValueMap{{"percent", "0.000000"}, {"plugged", "false"}, {"battery", "false"}, {"status", "0"}}));
}

TEST_F(HarnessTest, ACPowerDuringABatteryRunFailsTheRunningAction)
{
    FakePowerSupply supply;
    supply.Mains(true);
    supply.Battery("BAT0", 40000000, 40000000, "Full");
    // The manual action is running when the query arrives, so the query's failure must also end
    // it.
    ASSERT_TRUE(harness.ProcessMessage(Request(TestHarness::kManualId)));
    MessageData query(MessageIds::kBatteryStatus);
    query.SetBool("batteryrun", true);
    ASSERT_TRUE(pair.SendRequest(query));
    // The running action's response and the battery reply each carry status 1017.
    ASSERT_TRUE(pair.PumpUntilReceived(ResponseIdFor(TestHarness::kManualId)));
    ASSERT_TRUE(pair.PumpUntilReceived(MessageIds::kBatteryStatus));
    EXPECT_EQ(StatusOf(controller.WithId(MessageIds::kBatteryStatus).front()), 1017);
    const MessageData response = controller.WithId(ResponseIdFor(TestHarness::kManualId)).front();
    EXPECT_EQ(StatusOf(response), 1017);
    EXPECT_EQ(TextOf(response, "errormessage"), "Error - detected AC power during battery run");
}

TEST_F(HarnessTest, ACPowerOutsideABatteryRunIsFine)
{
    FakePowerSupply supply;
    supply.Mains(true);
    // Mains present without batteryrun only sets plugged and keeps status 0.
    ASSERT_TRUE(pair.SendRequest(MessageData(MessageIds::kBatteryStatus)));
    ASSERT_TRUE(pair.PumpUntilReceived(MessageIds::kBatteryStatus));
    const MessageData reply = controller.WithId(MessageIds::kBatteryStatus).front();
    EXPECT_EQ(StatusOf(reply), 0);
    EXPECT_EQ(TextOf(reply, "plugged"), "true");
}

TEST_F(HarnessTest, SuspendDuringAnActionFailsItWith1018)
{
    FakePowerSupply supply;
    supply.Battery("BAT0", 40000000, 20000000, "Discharging");
    ASSERT_TRUE(harness.ProcessMessage(Request(TestHarness::kManualId)));
    LogCapture log;
    // The battery level logged is 20000000/40000000 = 0.50, and the running action is failed with
    // 1018.
    EXPECT_FALSE(harness.OnPowerBroadcast(Harness::kPowerSuspend));
    EXPECT_TRUE(log.Has(wxLOG_Message, "Harness::OnPowerBroadcast: current battery level is 0.50"));
    ASSERT_TRUE(pair.PumpUntilReceived(ResponseIdFor(TestHarness::kManualId)));
    const MessageData response = controller.WithId(ResponseIdFor(TestHarness::kManualId)).front();
    EXPECT_EQ(StatusOf(response), 1018);
    EXPECT_EQ(TextOf(response, "errormessage"), "Error - system went to sleep during battery run");
}

// A desktop on mains with an almost empty wireless mouse: suspending fails
// the running action, and nothing powers the machine off.
TEST_F(HarnessTest, SuspendWithAnEmptyPeripheralBatteryDoesNotPowerOff)
{
    TempDir dir;
    const std::string marker = dir.File("off");
    // A power-off here would only touch the marker, so its absence shows none happened.
    ScopedEnv command("BENCHMARK_POWEROFF_COMMAND", "touch " + marker);
    FakePowerSupply supply;
    supply.Mains(true);
    // A device-scoped battery at 2 percent must not count as the machine's battery.
    supply.PeripheralBattery("hidpp_battery_0", 2);
    ASSERT_TRUE(harness.ProcessMessage(Request(TestHarness::kManualId)));
    LogCapture log;
    harness.OnPowerBroadcast(Harness::kPowerSuspend);
    EXPECT_FALSE(log.Contains("shutting down the system"));
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_FALSE(harness.IsShuttingDown());
    ASSERT_TRUE(pair.PumpUntilReceived(ResponseIdFor(TestHarness::kManualId)));
    // The action is failed with 1018 just as on a real battery.
    EXPECT_EQ(StatusOf(controller.WithId(ResponseIdFor(TestHarness::kManualId)).front()), 1018);
}

TEST_F(HarnessTest, SuspendOnANearlyEmptyBatteryPowersOffWithoutAnswering)
{
    TempDir dir;
    const std::string marker = dir.File("off");
    ScopedEnv command("BENCHMARK_POWEROFF_COMMAND", "touch " + marker);
    FakePowerSupply supply;
    // 2000000/40000000 is a 0.05 charge, which the test expects to lead to power-off.
    supply.Battery("BAT0", 40000000, 2000000, "Discharging");
    ASSERT_TRUE(harness.ProcessMessage(Request(TestHarness::kManualId)));
    LogCapture log;
    // Standby is handled like suspend here.
    harness.OnPowerBroadcast(Harness::kPowerStandby);
    EXPECT_TRUE(log.Has(wxLOG_Message, "Harness::OnPowerBroadcast: shutting down the system"));
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_TRUE(harness.IsShuttingDown());
    pair.PumpAWhile();
    // While shutting down, the running action is never answered.
    EXPECT_TRUE(controller.WithId(ResponseIdFor(TestHarness::kManualId)).empty());
}

TEST_F(HarnessTest, OtherPowerBroadcastsAreIgnored)
{
    ASSERT_TRUE(harness.ProcessMessage(Request(TestHarness::kManualId)));
    // 7 is neither suspend nor standby, so the action keeps running.
    harness.OnPowerBroadcast(7);
    EXPECT_FALSE(pair.harness.manual->IsHalted());
    harness.HaltCurrent();
    ASSERT_TRUE(pair.PumpUntilReceived(ResponseIdFor(TestHarness::kManualId)));
}

TEST_F(HarnessTest, ALostControllerClosesTheHarnessSide)
{
    LogCapture log;
    // Dropping the connection from the controller's side must close the harness's side once events
    // are pumped.
    pair.controllerSide->Disconnect(0);
    pair.PumpAWhile();
    EXPECT_FALSE(pair.harnessSide->IsConnected());
    EXPECT_TRUE(log.Has(wxLOG_Info, "Harness::OnServerEvent: connection from controller lost"));
}

}  // namespace
