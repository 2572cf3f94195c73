#include "../messaging/EventPump.h"

#include "ChildScriptProcess.h"
#include "LogCapture.h"
#include "ProgramRun.h"
#include "ScopedEnv.h"
#include "ScriptProcessObserver.h"
#include "SystemClock.h"
#include "SystemSleep.h"
#include "TempDir.h"
#include "WirelessNetwork.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Writes an executable shell script into dir and returns its full path. owner_all replaces the
// permissions with read, write and execute for the owner only.
std::string Script(const TempDir& dir, const std::string& name, const std::string& body)
{
    dir.Write(name, "#!/bin/sh\n" + body + "\n");
    fs::permissions(dir.File(name), fs::perms::owner_all);
    return dir.File(name);
}

TEST(SystemClock, FieldsOutOfRangeNameNoTime)
{
    struct Case {
        const char* name;
        SystemTimeFields fields;
        bool valid;
        time_t seconds;
        long nanoseconds;
    };
    // Field order: year, month, day of week, day, hour, minute, second, ms.
    const std::vector<Case> cases = {
        {"epoch", {1970, 1, 4, 1, 0, 0, 0, 0}, true, 0, 0},
        {"a summer afternoon", {2014, 7, 3, 16, 13, 45, 30, 250}, true, 1405518330, 250000000},
        {"day of week is not checked", {2014, 7, 6, 16, 13, 45, 30, 250}, true, 1405518330, 250000000},
        {"leap day", {2016, 2, 1, 29, 0, 0, 0, 0}, true, 1456704000, 0},
        {"no leap day", {2014, 2, 6, 29, 0, 0, 0, 0}, false, 0, 0},
        {"century without leap day", {2100, 2, 1, 29, 0, 0, 0, 0}, false, 0, 0},
        {"31 April", {2014, 4, 4, 31, 0, 0, 0, 0}, false, 0, 0},
        {"month 13", {2014, 13, 0, 1, 0, 0, 0, 0}, false, 0, 0},
        {"month 0", {2014, 0, 0, 1, 0, 0, 0, 0}, false, 0, 0},
        {"day 0", {2014, 1, 0, 0, 0, 0, 0, 0}, false, 0, 0},
        {"hour 24", {2014, 1, 3, 1, 24, 0, 0, 0}, false, 0, 0},
        {"minute 60", {2014, 1, 3, 1, 0, 60, 0, 0}, false, 0, 0},
        {"second 60", {2014, 1, 3, 1, 0, 0, 60, 0}, false, 0, 0},
        {"1000 ms", {2014, 1, 3, 1, 0, 0, 0, 1000}, false, 0, 0},
        {"before 1970", {1969, 12, 3, 31, 23, 59, 59, 0}, false, 0, 0},
    };
    // Worked row: "a summer afternoon" is 2014-07-16 13:45:30.250. That is 1388534400 s for
    // 2014-01-01, plus 196 days (16934400 s), plus 49530 s, giving 1405518330; the 250 ms become
    // 250000000 ns. The epoch row giving 0 shows the fields are read as UTC. 2016 is divisible by
    // 4 and has a leap day, while 2100 is divisible by 100 but not by 400 and has none.
    for (const Case& c : cases) {
        // Zeroed so each case starts from the same value; the output of invalid cases is not
        // checked.
        timespec time {};
        EXPECT_EQ(SystemTimeToTimespec(c.fields, time), c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(time.tv_sec, c.seconds) << c.name;
            EXPECT_EQ(time.tv_nsec, c.nanoseconds) << c.name;
        }
    }
}

TEST(ProgramRun, CommandSettingsSplitIntoWords)
{
    struct Case {
        const char* setting;
        std::vector<wxString> words;
    };
    const std::vector<Case> cases = {
        {"systemctl reboot --force", {"systemctl", "reboot", "--force"}},
        {"  rtcwake   -m mem  ", {"rtcwake", "-m", "mem"}},
        {"\"/opt/power tools/suspend\" now", {"/opt/power tools/suspend", "now"}},
        {"say \"\" ;rm", {"say", "", ";rm"}},
        {"", {}},
    };
    // Quotes group words and are dropped, "" yields an empty word, and ";rm" stays an ordinary
    // word; an empty setting yields no words.
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandSetting(c.setting), c.words) << c.setting;
}

TEST(ProgramRun, ExitCodeOutputAndFailuresToStart)
{
    TempDir dir;
    const std::string words = Script(dir, "words.sh", "for w in \"$@\"; do echo \"[$w]\"; done\nexit 7");
    // "$HOME" and ";ls" come back verbatim, which shows the list is passed as separate words and
    // not through a shell.
    ProgramResult result = RunProgramAndWait({words, "a b", "$HOME", ";ls"}, true);
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 7);
    EXPECT_EQ(result.output, "[a b]\n[$HOME]\n[;ls]\n");

    // Only the first bytes are kept, and a long output does not block the child.
    const std::string chatty = Script(dir, "chatty.sh", "head -c 100000 /dev/zero | tr '\\0' x");
    // The last argument caps the output that is kept: with 10, the 100000 bytes shrink to ten x's.
    // The call still returns, so the rest of the output was drained.
    result = RunProgramAndWait({chatty}, true, 10);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "xxxxxxxxxx");

    const std::string killed = Script(dir, "killed.sh", "kill -9 $$");
    // A child killed by a signal has no exit code and reports -1.
    EXPECT_EQ(RunProgramAndWait({killed}).exitCode, -1);

    // Collects the log messages that the two failed starts produce.
    LogCapture log;
    result = RunProgramAndWait({dir.File("missing")});
    EXPECT_FALSE(result.started);
    // An empty argument list names no program to start.
    EXPECT_FALSE(RunProgramAndWait({}).started);
}

TEST(SystemSleep, SuspendToMemoryNeedsMemInThePowerStates)
{
    struct Case {
        const char* states;
        bool supported;
    };
    // "mem" must appear as a whole word: "memory" does not count, and a missing power/state file
    // (the nullptr case) means no support.
    for (const Case& c : {Case{"freeze mem disk", true}, Case{"mem", true}, Case{"freeze disk", false},
                          Case{"memory", false}, Case{nullptr, false}}) {
        // Each case gets a fresh sysfs root, so one case's file cannot leak into the next.
        TempDir sysfs;
        ScopedEnv root("BENCHMARK_SYSFS_ROOT", sysfs.Path().string());
        if (c.states != nullptr) {
            fs::create_directories(sysfs.Path() / "power");
            sysfs.Write("power/state", std::string(c.states) + "\n");
        }
        EXPECT_EQ(IsSleepS3Supported(), c.supported) << (c.states ? c.states : "(no file)");
    }
}

TEST(SystemSleep, TheSuspendCommandGetsTheSecondsAsItsLastWord)
{
    TempDir dir;
    const std::string record = dir.File("record");
    const std::string suspend = Script(dir, "suspend.sh", "echo \"$*\" > '" + record + "'");
    // The setting is split like any command setting, so the quoted script path stays one word.
    ScopedEnv command("BENCHMARK_SUSPEND_COMMAND", "\"" + suspend + "\" -m mem -s");
    EXPECT_TRUE(SuspendWithWakeTimer(120));
    // The seconds come last, after the configured words: "-m mem -s" followed by 120.
    EXPECT_EQ(dir.Read("record"), "-m mem -s 120\n");
}

TEST(WirelessNetwork, InterfacesWithAWirelessFolderInNameOrder)
{
    TempDir sysfs;
    ScopedEnv root("BENCHMARK_SYSFS_ROOT", sysfs.Path().string());
    // A root without class/net lists nothing.
    EXPECT_TRUE(ListWirelessInterfaces().empty());
    for (const char* name : {"wlp3s0", "eth0", "wlan1", "lo"})
        fs::create_directories(sysfs.Path() / "class" / "net" / name);
    fs::create_directories(sysfs.Path() / "class/net/wlp3s0/wireless");
    fs::create_directories(sysfs.Path() / "class/net/wlan1/wireless");
    // eth0 and lo have no wireless folder; the two that remain come back sorted by name.
    EXPECT_EQ(ListWirelessInterfaces(), (std::vector<wxString>{"wlan1", "wlp3s0"}));
}

TEST(WirelessNetwork, PingTakesOnlyAnAddress)
{
    TempDir dir;
    const std::string record = dir.File("pinged");
    // The fake ping comes first on PATH. It records its arguments and prints a reply naming its
    // fifth argument, which is the address after "-c 1 -W 2".
    Script(dir, "ping", "echo \"$*\" >> '" + record + "'\necho \"64 bytes from $5: icmp_seq=1\"");
    ScopedEnv path("PATH", dir.Path().string() + ":/usr/bin:/bin");
    LogCapture log;
    for (const char* host : {"-f", "127.0.0.1; reboot", "gateway.local", ""})
        EXPECT_FALSE(PingAnswers(host)) << host;
    // No rejected host reached the fake: an option-like word, shell text, a host name and an empty
    // string are all refused before any program runs.
    EXPECT_FALSE(fs::exists(record));
    EXPECT_TRUE(PingAnswers("127.0.0.1"));
    EXPECT_TRUE(PingAnswers("::1"));
    // Both an IPv4 and an IPv6 literal pass, and each gets the same three options.
    EXPECT_EQ(dir.Read("pinged"), "-c 1 -W 2 127.0.0.1\n-c 1 -W 2 ::1\n");
}

// Records the exit code; -99 means no exit has been seen yet.
class EndRecorder : public ScriptProcessObserver {
public:
    void OnScriptProcessExit(long /*pid*/, int exitCode) override { code = exitCode; }
    int code = -99;
};

TEST(ChildScriptProcess, ArgumentsArriveAsWordsThatNoShellInterprets)
{
    TempDir dir;
    const std::string record = dir.File("words");
    const std::string program =
        Script(dir, "System Configuration", "for w in \"$@\"; do echo \"[$w]\" >> '" + record + "'; done");
    EventPump pump;
    EndRecorder observer;
    ChildScriptProcess process(observer);
    ASSERT_NE(process.StartWithArguments(program, {"-p", "Tarvik 2014", "$(id)"}), 0);
    // Events are pumped until the exit callback sets a code.
    ASSERT_TRUE(pump.Until([&] { return observer.code != -99; }));
    EXPECT_EQ(observer.code, 0);
    EXPECT_EQ(dir.Read("words"), "[-p]\n[Tarvik 2014]\n[$(id)]\n");
}

}  // namespace
