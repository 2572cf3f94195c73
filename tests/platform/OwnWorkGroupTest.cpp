#include "OwnWorkGroup.h"

#include "CpuUsage.h"
#include "Eventually.h"
#include "LogCapture.h"
#include "ProcessLife.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The /proc/self/cgroup of a process of a hybrid layout: controllers on
// their own (v1) hierarchies, the unified one for the process's place.
const char* const kHybridCgroup = "9:name=systemd:/\n4:memory:/job/7\n1:cpu:/\n0::/\n";
const char* const kHybridMounts =
    "31 22 0:28 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
// A desktop: one unified hierarchy, the program in a scope of the user's.
const char* const kDesktopScope = "/user.slice/user-1000.slice/user@1000.service/app.slice/app-term-1.scope";
const char* const kUnifiedMounts =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "35 24 0:30 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 rw,nsdelegate\n";
// A container that sees its own part of the hierarchy only.
const char* const kContainerMounts = "610 600 0:30 /ci/job-5 /sys/fs/cgroup ro,nosuid - cgroup2 cgroup2 rw\n";

struct PlaceCase {
    const char* what;
    std::string cgroup;
    const char* mounts;
    const char* folder;
};

// One sleeping process started here, killed and reaped when it goes.
class Sleeper {
public:
    Sleeper() : m_pid(fork())
    {
        if (m_pid == 0) {
            pause();
            _exit(0);
        }
    }
    ~Sleeper() { End(); }
    Sleeper(const Sleeper&) = delete;
    Sleeper& operator=(const Sleeper&) = delete;

    pid_t Pid() const { return m_pid; }
    void End()
    {
        if (m_pid > 0 && kill(m_pid, SIGKILL) == 0)
            waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid;
};

// The id of a process that has ended and was reaped.
pid_t EndedProcessId()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

std::string HierarchyPathOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cgroup");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return OwnWorkGroup::HierarchyPath(text);
}

bool MoveProcess(pid_t pid, const fs::path& group)
{
    std::ofstream procs(group / "cgroup.procs");
    procs << pid;
    procs.flush();
    return procs.good();
}

// Real control groups below the one this test runs in; skipped where this
// process may not make them (not root, a folder of another account, /sys
// mounted read-only), saying why.
class OwnWorkGroupOnThisKernel : public testing::Test {
protected:
    void SetUp() override
    {
        m_home = OwnWorkGroup::FolderOfThisProcess();
        if (m_home.empty())
            GTEST_SKIP() << "this process is in no cgroup v2 hierarchy";
        if (access(m_home.c_str(), W_OK) != 0)
            GTEST_SKIP() << "this process may not make groups in " << m_home;
        m_own = m_home / (std::string(OwnWorkGroup::kNamePrefix) + std::to_string(getpid()));
    }

    fs::path m_home;
    fs::path m_own;
};

} // namespace

TEST(OwnWorkGroup, FindsItsPlaceFromTheKernelsTexts)
{
    const PlaceCase cases[] = {
        {"hybrid layout", kHybridCgroup, kHybridMounts, "/sys/fs/cgroup/unified"},
        {"unified, a desktop scope", std::string("0::") + kDesktopScope + "\n", kUnifiedMounts,
         "/sys/fs/cgroup/user.slice/user-1000.slice/user@1000.service/app.slice/app-term-1.scope"},
        {"container, below its root", "0::/ci/job-5/step\n", kContainerMounts, "/sys/fs/cgroup/step"},
        {"container, at its root", "0::/ci/job-5\n", kContainerMounts, "/sys/fs/cgroup"},
        {"container, outside its root", "0::/ci/job-50\n", kContainerMounts, ""},
        {"controllers on v1 hierarchies only", "4:memory:/job/7\n1:cpu:/\n", kHybridMounts, ""},
        {"no cgroup2 mount", "0::/\n", "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n", ""},
        {"its group was removed", "0::/gone (deleted)\n", kUnifiedMounts, ""},
    };
    for (const PlaceCase& place : cases) {
        const std::string path = OwnWorkGroup::HierarchyPath(place.cgroup);
        EXPECT_EQ(OwnWorkGroup::MountedFolder(place.mounts, path), place.folder) << place.what;
    }

    uint64_t usage = 0;
    ASSERT_TRUE(OwnWorkGroup::ParseUsage("usage_usec 1166460000\nuser_usec 895004000\nsystem_usec 271456000\n", usage));
    EXPECT_EQ(usage, 1166460000u);
    ASSERT_TRUE(OwnWorkGroup::ParseUsage("usage_usec 0\n", usage));
    EXPECT_EQ(usage, 0u);
    EXPECT_FALSE(OwnWorkGroup::ParseUsage("user_usec 5\nsystem_usec 7\n", usage));
    EXPECT_FALSE(OwnWorkGroup::ParseUsage("", usage));
}

// Joining moves the process, and so whatever it starts later, into its own
// group, and says so; joins nest; the last leave brings the process back and
// removes the group.
TEST_F(OwnWorkGroupOnThisKernel, EverythingStartedLaterIsInTheGroupUntilTheLastLeave)
{
    const std::string before = HierarchyPathOf(getpid());
    LogCapture log;
    ASSERT_TRUE(OwnWorkGroup::Join()) << log.All();
    EXPECT_EQ(fs::path(OwnWorkGroup::Folder()), m_own);
    EXPECT_TRUE(log.Has(wxLOG_Info, "own processor time is that of cgroup " + m_own.string())) << log.All();
    EXPECT_EQ(fs::path(HierarchyPathOf(getpid())).filename(), m_own.filename());
    {
        Sleeper child;
        EXPECT_EQ(HierarchyPathOf(child.Pid()), HierarchyPathOf(getpid()));
    }
    uint64_t usage = 0;
    EXPECT_TRUE(OwnWorkGroup::UsageMicroseconds(usage));

    EXPECT_TRUE(OwnWorkGroup::Join()) << "a nested join uses the same group";
    OwnWorkGroup::Leave();
    EXPECT_TRUE(fs::exists(m_own)) << "one join is still open";
    OwnWorkGroup::Leave();
    EXPECT_EQ(HierarchyPathOf(getpid()), before);
    EXPECT_FALSE(fs::exists(m_own));
    EXPECT_EQ(OwnWorkGroup::Folder(), "");
    EXPECT_FALSE(OwnWorkGroup::UsageMicroseconds(usage));
    OwnWorkGroup::Leave();  // one leave too many changes nothing
    EXPECT_EQ(HierarchyPathOf(getpid()), before);
}

// A group whose orphans still run when the process leaves stays theirs (and
// keeps their time counted if the process joins again); once they have ended
// it goes with the next last leave.
TEST_F(OwnWorkGroupOnThisKernel, AGroupThatStillHoldsAnOrphanIsLeftToIt)
{
    ASSERT_TRUE(OwnWorkGroup::Join());
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t middle = fork();
    if (middle == 0) {
        const pid_t orphan = fork();
        if (orphan == 0) {
            pause();
            _exit(0);
        }
        _exit(write(report[1], &orphan, sizeof orphan) == static_cast<ssize_t>(sizeof orphan) ? 0 : 1);
    }
    close(report[1]);
    pid_t orphan = -1;
    const bool reported = read(report[0], &orphan, sizeof orphan) == static_cast<ssize_t>(sizeof orphan);
    close(report[0]);
    waitpid(middle, nullptr, 0);
    ASSERT_TRUE(reported);

    LogCapture log;
    OwnWorkGroup::Leave();
    EXPECT_TRUE(fs::exists(m_own));
    EXPECT_TRUE(log.Has(wxLOG_Info, "still holds processes that the benchmark started")) << log.All();
    EXPECT_EQ(fs::path(HierarchyPathOf(orphan)).filename(), m_own.filename());

    ASSERT_TRUE(OwnWorkGroup::Join()) << "the group of this process is joined again";
    EXPECT_EQ(fs::path(OwnWorkGroup::Folder()), m_own);
    kill(orphan, SIGKILL);
    // It leaves the group when it has ended, before whoever adopted it reaps it.
    ASSERT_TRUE(Eventually([&] { return !IsAlive(orphan); }, 10));
    OwnWorkGroup::Leave();
    EXPECT_FALSE(fs::exists(m_own));
}

// The first join removes the empty groups that ended processes left behind,
// and only those: not one of a process that still runs, not one that still
// holds a process.
TEST_F(OwnWorkGroupOnThisKernel, AJoinRemovesEmptyGroupsOfEndedProcesses)
{
    const fs::path prefix = m_home / OwnWorkGroup::kNamePrefix;
    const fs::path ended = prefix.string() + std::to_string(EndedProcessId());
    Sleeper running;
    const fs::path ofRunning = prefix.string() + std::to_string(running.Pid());
    const fs::path holding = prefix.string() + std::to_string(EndedProcessId());
    for (const fs::path& group : {ended, ofRunning, holding})
        ASSERT_EQ(mkdir(group.c_str(), 0755), 0) << group;
    Sleeper held;
    ASSERT_TRUE(MoveProcess(held.Pid(), holding));

    ASSERT_TRUE(OwnWorkGroup::Join());
    OwnWorkGroup::Leave();
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_TRUE(fs::exists(ofRunning));
    EXPECT_TRUE(fs::exists(holding));

    held.End();
    EXPECT_EQ(rmdir(holding.c_str()), 0);
    EXPECT_EQ(rmdir(ofRunning.c_str()), 0);
}

// Where no group can be made (here: as another account than the folder's
// owner, as in the root-owned scope of a remote login) the process stays
// where it is, says that its own work is found by walking /proc, and samples
// still work. Runs in a child: as root, the child becomes another account.
TEST(OwnWorkGroup, WhereNoGroupCanBeMadeOwnWorkIsFoundByWalkingProc)
{
    const std::string before = HierarchyPathOf(getpid());
    const std::string home = OwnWorkGroup::FolderOfThisProcess();
    const pid_t child = fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(2);
        if (!home.empty() && access(home.c_str(), W_OK) == 0)
            _exit(7);
        LogCapture log;
        if (OwnWorkGroup::Join())
            _exit(3);
        if (!log.Has(wxLOG_Info, "own processor time is found by walking /proc ("))
            _exit(4);
        const CpuUsage::Sample sample = CpuUsage::Take();
        if (!sample.valid || sample.ownFromGroup)
            _exit(5);
        OwnWorkGroup::Leave();
        _exit(HierarchyPathOf(getpid()) == before ? 0 : 6);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 7)
        GTEST_SKIP() << "this account may make groups in " << home;
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "2: no other account, 3: it made a group, 4: it did not say so, 5: no sample, 6: it moved";
}
