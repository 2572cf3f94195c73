/*
 * Runs the harness's system actions one at a time through ActionRun, as the harness would. Each
 * test checks the action's response, status texts and side effects on a FakeMachine, temporary
 * folders and fake programs. Tests that need a real X display skip when none is found, and others
 * remove DISPLAY to reach the failure paths. The clock setter and the error message box are
 * swapped for recording fakes and restored afterwards. The capture tests put a private D-Bus
 * session, with an optional fake screenshot portal, in front of the capture action.
 */
#include "SystemActionsSupport.h"

#include "ErrorMessageBox.h"
#include "FakeScreenshotPortal.h"
#include "LogCapture.h"
#include "PrivateBus.h"
#include "ProcessLife.h"
#include "ScreenMetrics.h"
#include "ScreenSaverTimeout.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "UserInput.h"
#include "actions/ActionSetSystemTime.h"
#include "actions/ActionStatusTexts.h"
#include "actions/ActionVerifySettings.h"
#include "Xml2Document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <wx/image.h>

namespace fs = std::filesystem;

namespace {

int Status(ActionRun& run)
{
    // -99 is left when the response has no status key, so a missing status shows up as a mismatch
    // instead of passing as zero.
    int status = -99;
    run.Response().GetInt("status", status);
    return status;
}

bool HaveDisplay()
{
    int width = 0, height = 0;
    GetPrimaryScreenSize(width, height);
    // A zero width from GetPrimaryScreenSize is taken to mean there is no display to measure.
    return width > 0;
}

// ---- screen and screen saver ----

TEST(SystemChecksTest, VerifySettingsComparesTheScreenWithTheRequestedResolution)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    int width = 0, height = 0;
    GetPrimaryScreenSize(width, height);
    struct Case {
        const char* name;
        long width;
        long height;
        bool noSysInfo;
        int status;
        const char* error;
    };
    // A resolution one pixel off in either direction must fail with 1015. With nosysinfo set the
    // comparison is skipped, so even 1x1 passes and the skip is logged.
    const std::vector<Case> cases = {
        {"same resolution", width, height, false, 0, ""},
        {"other height", width, height + 1, false, 1015, "Screen resolution mismatch"},
        {"other width", width - 1, height, false, 1015, "Screen resolution mismatch"},
        {"check skipped", 1, 1, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageData request(MessageIds::kVerifySettings);
        request.SetLong("originalwidth", c.width);
        request.SetLong("originalheight", c.height);
        request.SetBool("nosysinfo", c.noSysInfo);
        LogCapture log;
        ActionRun run(request);
        ASSERT_TRUE(run.Start());
        EXPECT_EQ(Status(run), c.status);
        EXPECT_EQ(run.Get("errormessage"), c.error);
        EXPECT_EQ(log.Contains("Skipping Verify..."), c.noSysInfo);
    }
}

TEST(SystemChecksTest, VerifySettingsGivesUpWhenTheScreenCannotBeRead)
{
    ScopedEnv noDisplay("DISPLAY", std::nullopt);
    wxEvtHandler handler;
    MessageData request(MessageIds::kVerifySettings);
    request.SetLong("originalwidth", 1024);
    request.SetLong("originalheight", 768);
    // With DISPLAY removed every reading fails. The action is driven directly through DoWork on
    // this thread, with its retry wait cut to 1 ms.
    ActionVerifySettings action(&handler, 0);
    action.SetRequest(request);
    action.SetRetryWaitMs(1);
    LogCapture log;
    action.DoWork();
    EXPECT_EQ(action.GetStatus(), 1031);
    EXPECT_EQ(action.GetErrorText(), "Error in obtaining screen resolution");
    // The first reading and ten more after the waits.
    int readings = 0;
    // Every reading logs the requested width, so counting those lines counts the attempts: one
    // plus ten retries gives 11.
    for (const auto& record : log.Records())
        readings += record.text.Contains("original width: 1024") ? 1 : 0;
    EXPECT_EQ(readings, 11);
}

TEST(SystemChecksTest, ScreenSaverTimeoutIsSetAndReadBack)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    int original = 0;
    // The real screen saver timeout is saved here and put back at the end, since the set action
    // changes it; 0 is included to show that it round-trips as 0.
    ASSERT_TRUE(GetScreenSaverTimeout(original));
    for (int timeout : {900, 0}) {
        MessageData set(MessageIds::kSetScreensaverTimeout);
        set.SetInt("timeout", timeout);
        ActionRun setRun(set);
        ASSERT_TRUE(setRun.Start());
        EXPECT_EQ(Status(setRun), 0);

        LogCapture log;
        ActionRun getRun{MessageData(MessageIds::kGetScreensaverTimeout)};
        ASSERT_TRUE(getRun.Start());
        EXPECT_EQ(Status(getRun), 0);
        // The get action answers with the timeout as decimal text.
        EXPECT_EQ(getRun.Get("timeout"), wxString::Format("%d", timeout));
        EXPECT_TRUE(log.Contains(wxString::Format("current screen saver timeout: %d", timeout)));
    }
    SetScreenSaverTimeout(original);
}

TEST(SystemChecksTest, ScreenSaverActionsFailWithoutADisplay)
{
    ScopedEnv noDisplay("DISPLAY", std::nullopt);
    MessageData set(MessageIds::kSetScreensaverTimeout);
    set.SetInt("timeout", 60);
    for (const MessageData& request : {MessageData(MessageIds::kGetScreensaverTimeout), set}) {
        ActionRun run(request);
        ASSERT_TRUE(run.Start());
        // The request id is printed, so a failure says whether get or set returned something other
        // than 1.
        EXPECT_EQ(Status(run), 1) << request.GetId();
    }
}

// ---- power scheme time-outs, clock, version ----

TEST(SystemChecksTest, PowerSchemeTimeoutsReadAsZeroAndSettingThemSucceeds)
{
    for (int id : {MessageIds::kGetPowerSleepTimeout, MessageIds::kGetPowerMonitorTimeout,
                   MessageIds::kGetPowerDiskTimeout}) {
        ActionRun run{MessageData(id)};
        ASSERT_TRUE(run.Start());
        // Each get action answers exactly status 0 and timeout 0, with no other keys; the set
        // actions below accept 600 and answer a status only.
        EXPECT_EQ(run.Response().GetValues(), (MessageData::ValueMap{{"status", "0"}, {"timeout", "0"}})) << id;
    }
    for (int id : {MessageIds::kSetPowerSleepTimeout, MessageIds::kSetPowerMonitorTimeout,
                   MessageIds::kSetPowerDiskTimeout}) {
        MessageData request(id);
        request.SetInt("timeout", 600);
        ActionRun run(request);
        ASSERT_TRUE(run.Start());
        EXPECT_EQ(run.Response().GetValues(), (MessageData::ValueMap{{"status", "0"}})) << id;
    }
}

// Stands in for the clock: the tests never move the real one.
std::optional<SystemTimeFields> clockSetTo;
// What FakeClock returns, so that a case can make the clock refuse.
bool clockAccepts = true;

// Records the fields it is handed and answers as clockAccepts says; it never touches the system
// clock.
bool FakeClock(const SystemTimeFields& fields)
{
    clockSetTo = fields;
    return clockAccepts;
}

TEST(SystemChecksTest, SetSystemTimeHandsTheEightFieldsToTheClockInOrder)
{
    // The previous setter is kept here and put back at the end, so later code sees the one that
    // was installed before.
    const ActionSetSystemTime::ClockSetter previous = ActionSetSystemTime::ReplaceClockSetter(&FakeClock);
    MessageData request(MessageIds::kSetSystemTime);
    const char* keys[] = {"year", "month", "dayofweek", "day", "hour", "minute", "second", "milliseconds"};
    const int values[] = {2014, 7, 2, 16, 13, 45, 30, 250};
    for (int i = 0; i < 8; ++i)
        request.SetInt(keys[i], values[i]);
    for (bool accepts : {true, false}) {
        clockAccepts = accepts;
        clockSetTo.reset();
        ActionRun run(request);
        ASSERT_TRUE(run.Start());
        // When the clock refuses, the action still hands over all eight fields; only its status
        // changes, to 1.
        EXPECT_EQ(Status(run), accepts ? 0 : 1);
        ASSERT_TRUE(clockSetTo);
        const SystemTimeFields& f = *clockSetTo;
        // Comparing as vectors checks both the values and their order: dayofweek comes third,
        // before day.
        EXPECT_EQ((std::vector<int>{f.year, f.month, f.dayOfWeek, f.day, f.hour, f.minute, f.second, f.milliseconds}),
                  std::vector<int>(std::begin(values), std::end(values)));
    }
    ActionSetSystemTime::ReplaceClockSetter(previous);
}

// ---- prefetch folder ----

TEST(SystemChecksTest, CleaningThePrefetchFolderEmptiesItWithoutFollowingLinks)
{
    TempDir dir;
    const fs::path prefetch = dir.Path() / "Windows" / "Prefetch";
    fs::create_directories(prefetch / "sub" / "deeper");
    dir.Write("Windows/Prefetch/a.pf", "a");
    dir.Write("Windows/Prefetch/sub/b.pf", "b");
    dir.Write("Windows/Prefetch/sub/deeper/c.pf", "c");
    fs::create_directories(dir.Path() / "elsewhere");
    dir.Write("elsewhere/keep.txt", "keep");
    // The link points out of the prefetch folder. keep.txt surviving shows the action removed the
    // link without descending into elsewhere.
    fs::create_directory_symlink(dir.Path() / "elsewhere", prefetch / "link");

    // The action finds the folder as Windows/Prefetch under windir.
    ScopedEnv windir("windir", (dir.Path() / "Windows").string());
    LogCapture log;
    ActionRun run{MessageData(MessageIds::kCleanPrefetchFolder)};
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(Status(run), 0);
    EXPECT_TRUE(fs::is_directory(prefetch));
    EXPECT_TRUE(fs::is_empty(prefetch));
    EXPECT_EQ(dir.Read("elsewhere/keep.txt"), "keep");
    // Files and nested folders are each logged as they are deleted, down to the deepest folder.
    EXPECT_TRUE(log.Contains("ActionCleanPrefetchFolder::DoWork: deleting current file " + (prefetch / "a.pf").string()));
    EXPECT_TRUE(log.Contains("ActionCleanPrefetchFolder::DoWork: deleting current directory " +
                             (prefetch / "sub" / "deeper").string()));
}

TEST(SystemChecksTest, CleaningThePrefetchFolderFailsWithoutTheFolder)
{
    TempDir dir;
    // First windir is unset, then it names a folder with no Prefetch under it; both fail with
    // status 1.
    for (const std::optional<std::string>& windir : {std::optional<std::string>(), std::optional(dir.Path().string())}) {
        ScopedEnv variable("windir", windir);
        ActionRun run{MessageData(MessageIds::kCleanPrefetchFolder)};
        ASSERT_TRUE(run.Start());
        EXPECT_EQ(Status(run), 1) << windir.value_or("(unset)");
    }
}

// ---- volume and wireless network ----

TEST(SystemChecksTest, VolumeCheckFindsAVolumeByItsLabel)
{
    FakeMachine machine;
    TempDir dev;
    // Overrides the dev root the FakeMachine set with a folder of this test's own.
    ScopedEnv devRoot("BENCHMARK_DEV_ROOT", dev.Path().string());
    fs::create_directories(dev.Path() / "disk" / "by-label");
    dev.Write("sdb1", "");
    fs::create_symlink("../../sdb1", dev.Path() / "disk" / "by-label" / "BENCHDATA");
    // A space in a label is stored as \x20 in the link name, so Bench Data can only be found
    // through that escape.
    fs::create_symlink("../../sdb1", dev.Path() / "disk" / "by-label" / "Bench\\x20Data");
    struct Case {
        const char* label;
        const char* volumeStatus;
    };
    for (const Case& c : {Case{"BENCHDATA", "0"}, Case{"Bench Data", "0"}, Case{"UNKNOWN", "1027"}, Case{"", "1027"}}) {
        MessageData request(MessageIds::kVolumeCheck);
        request.SetString("label", c.label);
        ActionRun run(request);
        ASSERT_TRUE(run.Start());
        // The action answers status 0 even when the volume is missing. Its finding is in
        // volumestatus, 1027 for no match, which includes the empty label.
        EXPECT_EQ(run.Response().GetValues(), (MessageData::ValueMap{{"status", "0"}, {"volumestatus", c.volumeStatus}}))
            << c.label;
        // Exactly one status text is posted.
        EXPECT_EQ(run.statusTexts, std::vector<wxString>{"Verifcation"});
    }
}

TEST(SystemChecksTest, WirelessAdapterStatusFollowsTheAdapterItsGatewayAndThePing)
{
    struct Case {
        const char* name;
        bool wireless;
        const char* carrier;
        const char* flags;
        bool route;
        const char* language;
        int pingExit;
        int result;
    };
    // The codes follow the first check that fails: no wireless adapter gives 1021, an adapter
    // switched off or without carrier 1022, and no gateway 1023, 1024 or 1025 depending on the
    // language. An unanswered ping gives 1026, and 0 with the gateway comes back when all checks
    // pass.
    const std::vector<Case> cases = {
        {"no wireless adapter", false, "1", "0x1003", true, "en_US.UTF-8", 0, 1021},
        {"no carrier", true, "0", "0x1003", true, "en_US.UTF-8", 0, 1022},
        {"switched off", true, "1", "0x1002", true, "en_US.UTF-8", 0, 1022},
        {"no gateway", true, "1", "0x1003", false, "en_US.UTF-8", 0, 1023},
        {"no gateway, Chinese", true, "1", "0x1003", false, "zh_CN.UTF-8", 0, 1024},
        {"no gateway, German", true, "1", "0x1003", false, "de_DE.UTF-8", 0, 1025},
        {"gateway silent", true, "1", "0x1003", true, "en_US.UTF-8", 1, 1026},
        {"gateway answers", true, "1", "0x1003", true, "en_US.UTF-8", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        ScopedEnv language("LC_ALL", c.language);
        // eth0 is up and has a default route but no wireless folder, so it must never be taken for
        // the adapter. Only wlan0 gets the wireless subfolder.
        machine.WriteSysfs("class/net/eth0/carrier", "1");
        machine.WriteSysfs("class/net/eth0/flags", "0x1003");
        if (c.wireless) {
            fs::create_directories(machine.Sysfs() / "class/net/wlan0/wireless");
            machine.WriteSysfs("class/net/wlan0/carrier", c.carrier);
            machine.WriteSysfs("class/net/wlan0/flags", c.flags);
        }
        TempDir proc;
        ScopedEnv procRoot("BENCHMARK_PROCFS_ROOT", proc.Path().string());
        fs::create_directories(proc.Path() / "net");
        // A route table under the fake procfs root. The wlan0 row is added only in cases with a
        // route, and the gateway the response must give comes from that row.
        std::string routes = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n";
        routes += "eth0\t00000000\t0101A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
        if (c.route)
            routes += "wlan0\t00000000\t0100007F\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
        proc.Write("net/route", routes);
        machine.OnPath("ping", c.pingExit,
                       c.pingExit == 0 ? "echo \"64 bytes from $5: icmp_seq=1 ttl=64 time=0.1 ms\"\n" : "");

        ActionRun run{MessageData(MessageIds::kWirelessAdapterStatus)};
        ASSERT_TRUE(run.Start());
        // The action's own status is 0 in every case; the wireless finding is reported in a key of
        // its own.
        EXPECT_EQ(Status(run), 0);
        EXPECT_EQ(run.Get("wirelssadaptertatus"), wxString::Format("%d", c.result));
        EXPECT_EQ(run.Get("gateway"), c.result == 0 ? "127.0.0.1" : "");
        EXPECT_EQ(run.statusTexts, std::vector<wxString>{"Verification"});
        // Ping runs only once a gateway is found, and with exactly these arguments; the earlier
        // failures leave the record empty.
        const bool pinged = c.result == 0 || c.result == 1026;
        EXPECT_EQ(machine.Ran(), pinged ? std::vector<std::string>{"ping -c 1 -W 2 127.0.0.1"} : std::vector<std::string>{});
    }
}

// ---- idle period and system description, on the worker thread ----

TEST(SystemChecksTest, IdleShowsItselfAndAnswersItsTimes)
{
    MessageData request(MessageIds::kIdle);
    request.SetInt("waittime", 300);
    request.SetInt("measuretime", 120);
    ActionRun run(request);
    ASSERT_TRUE(run.Start());
    // The response repeats both requested times, and one status text is posted.
    EXPECT_EQ(run.Response().GetValues(),
              (MessageData::ValueMap{{"status", "0"}, {"waittime", "300"}, {"measuretime", "120"}}));
    EXPECT_EQ(run.statusTexts, std::vector<wxString>{"Idle"});
    // After the idle period, user input must not be left blocked.
    EXPECT_FALSE(IsUserInputBlocked());
}


TEST(SystemChecksTest, SystemDescriptionIsCollectedOnTheWorkerThread)
{
    struct Case {
        const char* name;
        bool noSysInfo;
        bool debug;
        int status;
    };
    // Without the system-information library only the short form can succeed.
    const std::vector<Case> cases = {
        {"short form", true, true, 0},
        {"full form without library", true, false, 1},
        {"full form, not debugging", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        MessageData request(MessageIds::kGetSystemDescription);
        request.SetBool("nosysinfo", c.noSysInfo);
        request.SetBool("debug", c.debug);
        ActionRun run(request);
        ASSERT_TRUE(run.Start());
        EXPECT_EQ(Status(run), c.status);
        // The doc key holds the description only on success, here an empty sysinfo element.
        EXPECT_EQ(run.Get("doc").Contains("<sysinfo/>"), c.status == 0);
    }
}

// ---- system configuration program ----

class SystemConfigTest : public testing::Test {
protected:
    // Error boxes are recorded as title: text strings instead of being shown. The constructor
    // keeps the handler it replaces, and the destructor restores it.
    SystemConfigTest()
        : m_previous(SetErrorMessageBoxHandler([this](const wxString& text, const wxString& title) {
              boxes.push_back(title + ": " + text);
          }))
    {
    }
    ~SystemConfigTest() override { SetErrorMessageBoxHandler(m_previous); }

    void InstallProgram(int exitCode, const std::string& extra = "")
    {
        // The program's file name contains a space. Besides its arguments it records how many it
        // got, so quoting mistakes show up in the record.
        machine.Program(machine.Root() / "bin" / "System Configuration", "config", exitCode,
                        "echo \"words $#\" >> '" + machine.RecordFile() + "'\n" + extra);
    }

    FakeMachine machine;
    std::vector<wxString> boxes;

private:
    ErrorMessageBoxHandler m_previous;
};

TEST_F(SystemConfigTest, TheExitCodeDecidesBetweenRebootNothingAndFailure)
{
    struct Case {
        int exitCode;
        int status;
        const char* error;
        bool reboots;
    };
    // Exit code 0 leads to a reboot through the recorder, 15 ends with success and no reboot, and
    // any other code, 3 here, fails with 1008 and names the code.
    for (const Case& c : {Case{0, 0, "", true}, Case{15, 0, "", false},
                          Case{3, 1008, "Run System Config failed with return code 3", false}}) {
        SCOPED_TRACE(c.exitCode);
        // The record file is removed before each case, so Ran lists only that case's programs.
        std::filesystem::remove(machine.RecordFile());
        InstallProgram(c.exitCode);
        ActionRun run{MessageData(MessageIds::kRunSystemConfig)};
        ASSERT_TRUE(run.Start());
        EXPECT_EQ(Status(run), c.status);
        EXPECT_EQ(run.Get("errormessage"), c.error);
        // words 2 shows the name after -p reaches the program as a single word, even though it
        // contains a space.
        std::vector<std::string> expected = {"config -p Tarvik 2014", "words 2"};
        if (c.reboots)
            expected.push_back("reboot ");
        EXPECT_EQ(machine.Ran(), expected);
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(SystemConfigTest, AMissingProgramIsShownAndFailsToLaunch)
{
    // The fixture installs no program, so the action shows one error box and answers 1007.
    ActionRun run{MessageData(MessageIds::kRunSystemConfig)};
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(boxes, std::vector<wxString>{"Tarvik 2014 Error: Unable to launch System Config, not installed"});
    EXPECT_EQ(Status(run), 1007);
    EXPECT_EQ(run.Get("errormessage"), "Failed to launch process idle tasks");
}

TEST_F(SystemConfigTest, AHaltKillsTheRunningProgram)
{
    const std::string started = (machine.Root() / "config-started").string();
    const std::string pids = (machine.Root() / "config.pids").string();
    // The program and one it started: both must go.
    InstallProgram(0, "echo $$ > '" + pids + "'\nsleep 30 &\necho $! >> '" + pids + "'\ntouch '" + started
                          + "'\nwait\n");
    ActionRun run{MessageData(MessageIds::kRunSystemConfig)};
    ASSERT_TRUE(run.action->Run());
    // Pumping until the marker exists makes sure both pids are written before they are read.
    ASSERT_TRUE(run.pump.Until([&] { return fs::exists(started); }));
    ASSERT_EQ(ReadPids(pids).size(), 2u);
    LogCapture log;
    run.action->Halt();
    ASSERT_TRUE(run.Finish());
    // Allows up to 3000 rounds for both processes, the child included, to be gone.
    EXPECT_TRUE(run.pump.Until([&] { return !AnyAlive(ReadPids(pids)); }, 3000));
    EXPECT_TRUE(log.Contains("ActionRunSystemConfig::Halt: killed Process Idle Task ["));
    // A halted run answers status -1.
    EXPECT_EQ(Status(run), -1);
    // Killed, not ended: no reboot follows.
    run.pump.Until([] { return false; }, 50);
    for (const std::string& line : machine.Ran())
        EXPECT_NE(line, "reboot ");
}

// ---- status texts ----

TEST(SystemChecksTest, StatusTextsFollowTheLanguage)
{
    struct Case {
        int language;
        ActionStatusText text;
        const char* expected;
    };
    // The table expects 1036 to give the same English text as 1033. Texts with %d keep it for the
    // caller to fill in.
    const std::vector<Case> cases = {
        {1033, ActionStatusText::ProcessingIdleTasks, "Processing Idle Tasks"},
        {1031, ActionStatusText::ProcessingIdleTasks, "Verarbeitung der Leerlauf-Aufgaben"},
        {2052, ActionStatusText::ProcessingIdleTasks, "正在处理空闲任务"},
        {1036, ActionStatusText::IdlingForSeconds, "Idling for %d seconds"},
        {1031, ActionStatusText::IdlingForSeconds, "Leerlauf für %d Sekunden"},
        {2052, ActionStatusText::IdlingForSeconds, "正在闲置，为期 %d 秒"},
        {1033, ActionStatusText::CollectingSystemInfo, "Collecting System Info"},
        {1031, ActionStatusText::CollectingSystemInfo, "Informationen zum Erfassungssystem"},
        {2052, ActionStatusText::CollectingSystemInfo, "正在收集系统信息"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetActionStatusText(c.text, c.language), wxString::FromUTF8(c.expected)) << c.language;
}


// The picture the capture action answers with; invalid when it gives none.
wxImage CapturedPicture()
{
    ActionRun run{MessageData(MessageIds::kScreenCapture)};
    Xml2Document document;
    // Any failure, whether to start, in the status or a missing image, gives an invalid wxImage,
    // which the tests detect with IsOk.
    if (!run.Start() || Status(run) != 0 || !run.Response().GetXml("image", document))
        return wxImage();
    return document.ToImage();
}

// The capture is the whole screen: its picture decodes to the screen's size.
TEST(ScreenCaptureTest, ThePictureHasTheScreensSize)
{
    int width = 0;
    int height = 0;
    GetPrimaryScreenSize(width, height);
    // Both DISPLAY and a nonzero screen width are needed before the capture is tried.
    if (std::getenv("DISPLAY") == nullptr || width == 0)
        GTEST_SKIP() << "the screen capture needs a display (run under xvfb-run)";
    // The suites' virtual X server, even when the tests start from a Wayland desktop.
    ScopedEnv x11("XDG_SESSION_TYPE", "x11");
    // WAYLAND_DISPLAY is removed as well as the session type being set.
    ScopedEnv noWayland("WAYLAND_DISPLAY", std::nullopt);
    const wxImage picture = CapturedPicture();
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetWidth(), width);
    EXPECT_EQ(picture.GetHeight(), height);
}

// On a Wayland session the desktop's screenshot portal gives the picture;
// where no portal answers, the X server still does. The log says which.
TEST(ScreenCaptureTest, OnAWaylandSessionThePortalsPictureElseTheXServers)
{
    int width = 0;
    int height = 0;
    GetPrimaryScreenSize(width, height);
    if (std::getenv("DISPLAY") == nullptr || width == 0)
        GTEST_SKIP() << "the screen capture needs a display (run under xvfb-run)";
    TempDir dir;
    // A private dbus-daemon in the temporary folder becomes the session bus, so the fake portal is
    // the only one that can answer.
    PrivateBus bus(dir);
    ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
    ScopedEnv sessionBus("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    ScopedEnv session("XDG_SESSION_TYPE", "wayland");
    const struct {
        bool portal;
        int width;
        int height;
        const char* way;
    } cases[] = {{false, width, height, "captured from the X server"},
                 {true, 40, 30, "captured through the desktop's screenshot portal"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        // In the portal case the connection is made with the portal's well-known name, in the
        // other case with none.
        GDBusConnection* connection = bus.Connect(c.portal ? "org.freedesktop.portal.Desktop" : nullptr);
        ASSERT_NE(connection, nullptr);
        {
            std::optional<FakeScreenshotPortal> portal;
            if (c.portal)
                portal.emplace(connection, 0u, FakeScreenshotPortal::SavePicture(dir.Path() / "Pictures/screen.png", 40, 30));
            LogCapture log;
            const wxImage picture = CapturedPicture();
            ASSERT_TRUE(picture.IsOk()) << log.All();
            EXPECT_EQ(picture.GetWidth(), c.width);
            EXPECT_EQ(picture.GetHeight(), c.height);
            EXPECT_TRUE(log.Contains(c.way)) << log.All();
        }
        // Drops the test's reference to the connection once the case is done.
        g_object_unref(connection);
    }
}

}  // namespace
