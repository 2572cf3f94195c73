// Script processes: real children started, watched, killed and reaped through
// the event loop.

#include "ChildProcessWatch.h"
#include "ChildScriptProcess.h"
#include "ScriptProcess.h"
#include "ScriptProcessFactory.h"
#include "ScriptProcessObserver.h"

#include "LogCapture.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct ProcStat {
    char state = '?';
    long parent = 0;
    long group = 0;
    long session = 0;
};

// /proc/<pid>/stat, or nothing once the process is gone (reaped).
std::optional<ProcStat> ReadProcStat(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!in || !std::getline(in, text))
        return std::nullopt;
    // The command name in parentheses may hold blanks; the fields follow it.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    ProcStat stat;
    fields >> stat.state >> stat.parent >> stat.group >> stat.session;
    return stat;
}

bool IsAlive(long pid)
{
    const auto stat = ReadProcStat(pid);
    return stat && stat->state != 'Z';
}

std::vector<long> ZombieChildren()
{
    std::vector<long> zombies;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long pid = std::stol(name);
        const auto stat = ReadProcStat(pid);
        if (stat && stat->parent == getpid() && stat->state == 'Z')
            zombies.push_back(pid);
    }
    return zombies;
}

class RecordingObserver : public ScriptProcessObserver {
public:
    void OnScriptProcessExit(long pid, int exitCode) override
    {
        ends[pid].push_back(exitCode);
        if (onExit)
            onExit(pid, exitCode);
    }
    size_t Count() const
    {
        size_t count = 0;
        for (const auto& [pid, codes] : ends)
            count += codes.size();
        return count;
    }

    std::map<long, std::vector<int>> ends;
    std::function<void(long, int)> onExit;
};

class ScriptProcessTest : public testing::Test {
protected:
    ScriptProcessTest()
        : m_loop(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop())
        , m_activator(m_loop.get())
    {
    }

    // Runs the event loop until done holds; false when it still does not
    // after a generous while (a hung child, not a slow one).
    bool RunUntil(const std::function<bool()>& done)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            Turn(20);
        }
        return true;
    }

    // Handles the loop's sources only, never the calls queued for a later
    // turn: the loop as it is when the program stops right after an event.
    bool DispatchOnlyUntil(const std::function<bool()>& done)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            m_loop->DispatchTimeout(20);
        }
        return true;
    }

    // Runs the event loop for a short while, to let anything pending arrive.
    void RunFor(std::chrono::milliseconds span)
    {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until)
            Turn(10);
    }

    // A shell script in the test's folder, executable.
    std::string Script(const std::string& name, const std::string& body)
    {
        m_dir.Write(name, "#!/bin/sh\n" + body + "\n");
        std::filesystem::permissions(m_dir.File(name), std::filesystem::perms::owner_all);
        return m_dir.File(name);
    }

    // The number a script wrote into file name, once it did.
    long NumberFrom(const std::string& name)
    {
        long number = 0;
        RunUntil([&] {
            std::ifstream in(m_dir.File(name));
            return static_cast<bool>(in >> number);
        });
        return number;
    }

    TempDir m_dir;
    RecordingObserver m_observer;

private:
    void Turn(unsigned long milliseconds)
    {
        m_loop->DispatchTimeout(milliseconds);
        wxAppConsole::GetInstance()->ProcessPendingEvents();
    }

    std::unique_ptr<wxEventLoopBase> m_loop;
    wxEventLoopActivator m_activator;
};

// A script that starts a long-lived child of its own, writes that child's id
// into "grandchild" and waits for it.
const char* const kScriptWithChild = "sleep 60 &\necho $! > \"$(dirname \"$0\")/grandchild\"\nwait";

TEST_F(ScriptProcessTest, ReportsTheExitStatusOrMinusOneForAnEndBySignal)
{
    struct Case {
        const char* body;
        int exitCode;
    } cases[] = {
        {"exit 0", 0},
        {"exit 1", 1},
        {"exit 3", 3},
        {"exit 200", 200},
        {"exit 255", 255},
        {"kill -TERM $$", -1},
        {"kill -KILL $$", -1},
        {"kill -SEGV $$", -1},
    };
    std::vector<std::unique_ptr<ScriptProcess>> processes;
    std::map<long, int> expected;
    for (const Case& c : cases) {
        processes.push_back(std::make_unique<ChildScriptProcess>(m_observer));
        const long pid = processes.back()->Start(Script("case" + std::to_string(expected.size()) + ".sh", c.body));
        ASSERT_GT(pid, 0) << c.body;
        EXPECT_EQ(processes.back()->GetPid(), pid);
        expected[pid] = c.exitCode;
    }
    ASSERT_TRUE(RunUntil([&] { return m_observer.Count() >= expected.size(); }));
    RunFor(std::chrono::milliseconds(50));
    for (const auto& [pid, code] : expected) {
        ASSERT_EQ(m_observer.ends[pid].size(), 1u) << "pid " << pid;
        EXPECT_EQ(m_observer.ends[pid][0], code) << "pid " << pid;
    }
}

TEST_F(ScriptProcessTest, ChildLeadsANewProcessGroup)
{
    ChildScriptProcess process(m_observer);
    const long pid = process.Start(Script("leader.sh", "exec sleep 60"));
    ASSERT_GT(pid, 0);
    const auto stat = ReadProcStat(pid);
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->parent, getpid());
    EXPECT_EQ(stat->group, pid);
    EXPECT_EQ(stat->session, pid);
    EXPECT_NE(stat->group, getpgrp());
    EXPECT_TRUE(process.Kill());
    ASSERT_TRUE(RunUntil([&] { return m_observer.Count() == 1; }));
}

TEST_F(ScriptProcessTest, InheritsWorkingDirectoryAndEnvironmentButNoOtherDescriptors)
{
    ScopedEnv probe("TARVIK_PROBE", "inherited value");
    // A descriptor this program holds open without close-on-exec.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    ASSERT_EQ(dup2(pipeEnds[1], 57), 57);
    ChildScriptProcess process(m_observer);
    const long pid = process.Start(Script("inherit.sh",
        "out=\"$(dirname \"$0\")/out\"\n"
        "pwd > \"$out\"\n"
        "echo \"$TARVIK_PROBE\" >> \"$out\"\n"
        "if [ -e /proc/$$/fd/57 ]; then echo open >> \"$out\"; else echo closed >> \"$out\"; fi"));
    close(57);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(RunUntil([&] { return m_observer.Count() == 1; }));
    EXPECT_EQ(m_observer.ends[pid][0], 0);
    EXPECT_EQ(m_dir.Read("out"), std::string(wxGetCwd().fn_str()) + "\ninherited value\nclosed\n");
}

TEST_F(ScriptProcessTest, CommandIsOneFileNameThatNoShellInterprets)
{
    std::filesystem::create_directory(m_dir.Path() / "with blanks");
    const std::string name = "with blanks/it's $(touch pwned); `touch pwned2` ok.sh";
    const std::string path = Script(name, "echo ran > \"$(dirname \"$0\")/marker\"");
    ChildScriptProcess process(m_observer);
    const long pid = process.Start(wxString::FromUTF8(path.c_str()));
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(RunUntil([&] { return m_observer.Count() == 1; }));
    EXPECT_EQ(m_observer.ends[pid][0], 0);
    EXPECT_EQ(m_dir.Read("with blanks/marker"), "ran\n");
    for (const char* trace : {"pwned", "pwned2"}) {
        EXPECT_FALSE(std::filesystem::exists(trace));
        EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / trace));
        EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "with blanks" / trace));
    }
}

TEST_F(ScriptProcessTest, CommandThatCannotStartFailsInStartAndIsNeverReported)
{
    m_dir.Write("not-executable.sh", "#!/bin/sh\nexit 0\n");
    std::filesystem::create_directory(m_dir.Path() / "folder");
    const std::string noInterpreter = Script("no-interpreter.sh", "");
    m_dir.Write("no-interpreter.sh", "#!/no/such/shell\nexit 0\n");
    const std::string commands[] = {
        m_dir.File("missing.sh"),
        m_dir.File("not-executable.sh"),
        m_dir.File("folder"),
        noInterpreter,
        "",
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        LogCapture log;
        ChildScriptProcess process(m_observer);
        EXPECT_EQ(process.Start(command), 0);
        EXPECT_EQ(process.GetPid(), 0);
        EXPECT_FALSE(process.Exists());
        EXPECT_FALSE(process.Kill());
        EXPECT_FALSE(process.KillGroup());
        EXPECT_TRUE(log.Has(wxLOG_Error, "ChildScriptProcess::Start")) << log.All();
    }
    RunFor(std::chrono::milliseconds(100));
    EXPECT_EQ(m_observer.Count(), 0u);
    EXPECT_TRUE(ZombieChildren().empty());
}

TEST_F(ScriptProcessTest, KillEndsTheProcessAloneAndKillGroupItsChildrenLater)
{
    ChildScriptProcess process(m_observer);
    const long pid = process.Start(Script("parent.sh", kScriptWithChild));
    ASSERT_GT(pid, 0);
    const long grandchild = NumberFrom("grandchild");
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(process.Exists());

    EXPECT_TRUE(process.Kill());
    ASSERT_TRUE(RunUntil([&] { return m_observer.Count() == 1; }));
    EXPECT_EQ(m_observer.ends[pid][0], -1);
    EXPECT_FALSE(process.Exists());
    EXPECT_FALSE(ReadProcStat(pid)) << "the script was not reaped";
    EXPECT_TRUE(IsAlive(grandchild));
    // Its id may be reused by now: the ended process gets no further signal.
    EXPECT_FALSE(process.Kill());

    EXPECT_TRUE(process.KillGroup());
    EXPECT_TRUE(RunUntil([&] { return !IsAlive(grandchild); }));
    EXPECT_EQ(m_observer.Count(), 1u);
}

TEST_F(ScriptProcessTest, KillGroupEndsTheProcessWithItsChildren)
{
    ChildScriptProcess process(m_observer);
    const long pid = process.Start(Script("parent.sh", kScriptWithChild));
    ASSERT_GT(pid, 0);
    const long grandchild = NumberFrom("grandchild");
    ASSERT_GT(grandchild, 0);

    EXPECT_TRUE(process.KillGroup());
    ASSERT_TRUE(RunUntil([&] { return m_observer.Count() == 1; }));
    EXPECT_EQ(m_observer.ends[pid][0], -1);
    EXPECT_TRUE(RunUntil([&] { return !IsAlive(grandchild); }));
    EXPECT_FALSE(process.Exists());
}

TEST_F(ScriptProcessTest, ExistsOnlyWhileRunning)
{
    ChildScriptProcess process(m_observer);
    EXPECT_FALSE(process.Exists());
    ASSERT_EQ(mkfifo(m_dir.File("go").c_str(), 0600), 0);
    const long pid = process.Start(Script("wait.sh", "read line < \"$(dirname \"$0\")/go\"\nexit 4"));
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(process.Exists());
    std::ofstream(m_dir.File("go")) << "go\n";
    // Without a turn of the event loop the script ends but is not reaped:
    // an ended process no longer exists even before it is reported.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ReadProcStat(pid)->state != 'Z' && std::chrono::steady_clock::now() < giveUp)
        usleep(1000);
    ASSERT_EQ(ReadProcStat(pid)->state, 'Z');
    EXPECT_FALSE(process.Exists());
    EXPECT_TRUE(process.Kill()) << "an unreaped process keeps its id";
    ASSERT_TRUE(RunUntil([&] { return m_observer.Count() == 1; }));
    EXPECT_EQ(m_observer.ends[pid][0], 4);
    EXPECT_FALSE(process.Exists());
    EXPECT_FALSE(ReadProcStat(pid));
}

TEST_F(ScriptProcessTest, DetachedOrDestroyedProcessIsReapedWithoutNotification)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "detached");
        auto process = std::make_unique<ChildScriptProcess>(m_observer);
        const long pid = process->Start(Script("short.sh", "sleep 0.2\nexit 7"));
        ASSERT_GT(pid, 0);
        if (destroy)
            process.reset();
        else
            process->Detach();
        EXPECT_TRUE(RunUntil([&] { return !ReadProcStat(pid); })) << "not reaped";
        RunFor(std::chrono::milliseconds(50));
        EXPECT_EQ(m_observer.Count(), 0u);
        if (process) {
            EXPECT_FALSE(process->Exists());
            EXPECT_FALSE(process->Kill());
        }
    }
}

TEST_F(ScriptProcessTest, WatchOfAReleasedProcessIsFreedAlsoWhenTheLoopStopsAfterItsEnd)
{
    ChildProcessWatch::DeletePending();
    auto process = std::make_unique<ChildScriptProcess>(m_observer);
    const long pid = process->Start(Script("short.sh", "exit 0"));
    ASSERT_GT(pid, 0);
    process.reset();
    ASSERT_TRUE(DispatchOnlyUntil([&] { return !ReadProcStat(pid); })) << "not reaped";
    // The loop never turns again: the watch waits to be deleted, and is
    // deleted at the latest when the program ends (a leak check would see it).
    EXPECT_EQ(ChildProcessWatch::PendingDeletionCount(), 1u);
    ChildProcessWatch::DeletePending();
    EXPECT_EQ(ChildProcessWatch::PendingDeletionCount(), 0u);
    // The turn that was to delete it finds nothing left to do.
    RunFor(std::chrono::milliseconds(50));
    EXPECT_EQ(ChildProcessWatch::PendingDeletionCount(), 0u);
}

TEST_F(ScriptProcessTest, ObserverMayDestroyTheProcessObjectWhenTold)
{
    std::map<long, std::unique_ptr<ScriptProcess>> running;
    m_observer.onExit = [&](long pid, int) { running.erase(pid); };
    for (int i = 0; i < 3; ++i) {
        auto process = std::make_unique<ChildScriptProcess>(m_observer);
        const long pid = process->Start(Script("quick" + std::to_string(i) + ".sh", "exit 0"));
        ASSERT_GT(pid, 0);
        running[pid] = std::move(process);
    }
    ASSERT_TRUE(RunUntil([&] { return running.empty(); }));
    RunFor(std::chrono::milliseconds(50));
    EXPECT_EQ(m_observer.Count(), 3u);
}

TEST_F(ScriptProcessTest, LeavesNoZombies)
{
    const std::string quick = Script("quick.sh", "exit 0");
    const std::string slow = Script("slow.sh", "exec sleep 60");
    std::vector<std::unique_ptr<ScriptProcess>> processes;
    std::vector<long> pids;
    for (int i = 0; i < 12; ++i) {
        processes.push_back(std::make_unique<ChildScriptProcess>(m_observer));
        pids.push_back(processes.back()->Start(i % 4 == 3 ? slow : quick));
        ASSERT_GT(pids.back(), 0);
        if (i % 4 == 3) {
            EXPECT_TRUE(processes.back()->Kill());
        }
        if (i % 3 == 2)
            processes.back()->Detach();
    }
    ASSERT_TRUE(RunUntil([&] {
        for (long pid : pids)
            if (ReadProcStat(pid))
                return false;
        return true;
    }));
    EXPECT_TRUE(ZombieChildren().empty());
}

class FakeProcess : public ScriptProcess {
public:
    long Start(const wxString&) override { return 4242; }
    long GetPid() const override { return 4242; }
    void Detach() override {}
    bool Exists() const override { return false; }
    bool Kill() override { return false; }
    bool KillGroup() override { return false; }
};

class FakeFactory : public ScriptProcessFactory {
public:
    std::unique_ptr<ScriptProcess> Create(ScriptProcessObserver&) override
    {
        ++made;
        return std::make_unique<FakeProcess>();
    }
    int made = 0;
};

TEST_F(ScriptProcessTest, CreateUsesTheInstalledFactoryElseRealChildren)
{
    {
        FakeFactory fake;
        ScopedScriptProcessFactory installed(fake);
        auto process = ScriptProcess::Create(m_observer);
        ASSERT_TRUE(process);
        EXPECT_EQ(process->Start("anything"), 4242);
        EXPECT_EQ(fake.made, 1);
    }
    auto process = ScriptProcess::Create(m_observer);
    ASSERT_TRUE(process);
    EXPECT_NE(dynamic_cast<ChildScriptProcess*>(process.get()), nullptr);
}

} // namespace
