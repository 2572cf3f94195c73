#include "CpuUsage.h"

#include "OwnWorkGroup.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

TEST(CpuUsage, ReadsTheKernelsTexts)
{
    uint64_t busy = 0;
    int processors = 0;
    ASSERT_TRUE(CpuUsage::ParseStat("cpu  100 5 50 1000 40 3 2 7 0 0\ncpu0 50 2 25 500 20 1 1 3 0 0\n"
                                    "cpu1 50 3 25 500 20 2 1 4 0 0\nintr 12345\n",
                                    busy, processors));
    EXPECT_EQ(busy, 100u + 5 + 50 + 3 + 2 + 7) << "idle and I/O wait are not busy";
    EXPECT_EQ(processors, 2);
    EXPECT_FALSE(CpuUsage::ParseStat("intr 1\n", busy, processors));
    EXPECT_FALSE(CpuUsage::ParseStat("cpu  1 2\n", busy, processors));

    uint64_t ticks = 0;
    pid_t parent = 0;
    // A command name with blanks and a parenthesis of its own.
    const std::string stat = "4242 (odd) name) S 17 4242 4242 0 -1 4194560 100 0 0 0 30 12 5 3 20 0 1 0 100";
    ASSERT_TRUE(CpuUsage::ParseProcessStat(stat, false, ticks, parent));
    EXPECT_EQ(parent, 17);
    EXPECT_EQ(ticks, 42u);
    ASSERT_TRUE(CpuUsage::ParseProcessStat(stat, true, ticks, parent));
    EXPECT_EQ(ticks, 50u);
    EXPECT_FALSE(CpuUsage::ParseProcessStat("4242 (cut) S 17", true, ticks, parent));
    EXPECT_FALSE(CpuUsage::ParseProcessStat("no parenthesis", true, ticks, parent));
}

// What this process's descendants use is its own, whether they still run or
// have ended; the share is only given over a second or more.
TEST(CpuUsage, DescendantsCountAsOwnWorkRunningOrEnded)
{
    const CpuUsage::Sample first = CpuUsage::Take();
    ASSERT_TRUE(first.valid);
    EXPECT_EQ(CpuUsage::OtherPercent(first, CpuUsage::Take()), -1.0) << "too short to tell";

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execlp("sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const CpuUsage::Sample start = CpuUsage::Take();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const CpuUsage::Sample running = CpuUsage::Take();
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    // The loop had a processor for part of that time, even on a loaded
    // machine; this process itself only slept.
    EXPECT_GT(running.ownTicks - start.ownTicks, static_cast<uint64_t>(ticksPerSecond / 10));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const CpuUsage::Sample ended = CpuUsage::Take();
    EXPECT_GE(ended.ownTicks, running.ownTicks) << "an ended child's time stays counted";
    const double other = CpuUsage::OtherPercent(start, running);
    EXPECT_GE(other, 0.0);
    EXPECT_LE(other, 100.0);
}

namespace {

uint64_t Microseconds(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000ULL + static_cast<uint64_t>(now.tv_nsec) / 1000;
}

// Keeps a processor busy for a second of this process's own time (or for
// half a minute on a machine too crowded to give it that), writes how much
// it used in microseconds to the pipe and ends.
[[noreturn]] void BurnAndReport(int report)
{
    constexpr uint64_t kWorkUs = 1000000;
    constexpr uint64_t kLongestUs = 30000000;
    const uint64_t begun = Microseconds(CLOCK_MONOTONIC);
    uint64_t used = 0;
    volatile uint64_t spin = 0;
    while ((used = Microseconds(CLOCK_PROCESS_CPUTIME_ID)) < kWorkUs
           && Microseconds(CLOCK_MONOTONIC) - begun < kLongestUs)
        for (int step = 0; step < 100000; ++step)
            spin = spin + static_cast<uint64_t>(step);
    const bool written = write(report, &used, sizeof used) == static_cast<ssize_t>(sizeof used);
    _exit(written ? 0 : 1);
}

// How a script's work leaves the process tree that started it.
enum class Escape {
    DoubleFork,            // "(app &)": the busy process is orphaned at once
    ParentIgnoresChildren  // the kernel reaps it; nobody's children times get its time
};

std::string EscapeName(Escape escape)
{
    return escape == Escape::DoubleFork ? "DoubleForkedOrphan" : "ChildOfAParentIgnoringSigchld";
}

void PrintTo(Escape escape, std::ostream* out)
{
    *out << EscapeName(escape);
}

// A middle process that starts the busy work and is reaped here; the busy
// work reports on the pipe when it is done.
bool StartEscapingWork(Escape escape, int report)
{
    const pid_t middle = fork();
    if (middle < 0)
        return false;
    if (middle == 0) {
        if (escape == Escape::ParentIgnoresChildren)
            signal(SIGCHLD, SIG_IGN);
        const pid_t busy = fork();
        if (busy == 0)
            BurnAndReport(report);
        // With SIGCHLD ignored, waiting returns (ECHILD) once the child has
        // ended and the kernel has reaped it.
        if (busy > 0 && escape == Escape::ParentIgnoresChildren)
            while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
            }
        _exit(busy > 0 ? 0 : 1);
    }
    int status = -1;
    return waitpid(middle, &status, 0) == middle && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class CpuUsageOfEscapingWork : public testing::TestWithParam<Escape> {
protected:
    void SetUp() override { m_grouped = OwnWorkGroup::Join(); }
    void TearDown() override { OwnWorkGroup::Leave(); }

    bool m_grouped = false;
};

} // namespace

// Work a script started counts as the benchmark's own even when it leaves
// the process tree, so that the share of other work stays free of it: a
// second of busy work must show in the own time, as it does for a child that
// stays in the tree. Where the process cannot have a control group of its
// own (not root, a folder of another account), the walk of /proc cannot see
// such work: the test then only says what it measured.
TEST_P(CpuUsageOfEscapingWork, CountsAsOwnWork)
{
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const CpuUsage::Sample start = CpuUsage::Take();
    ASSERT_TRUE(StartEscapingWork(GetParam(), report[1]));
    close(report[1]);
    uint64_t burnedUs = 0;
    const bool reported = read(report[0], &burnedUs, sizeof burnedUs) == static_cast<ssize_t>(sizeof burnedUs);
    close(report[0]);
    ASSERT_TRUE(reported) << "the busy process did not report";
    const CpuUsage::Sample end = CpuUsage::Take();
    ASSERT_TRUE(start.valid && end.valid);

    const uint64_t ticksPerSecond = static_cast<uint64_t>(sysconf(_SC_CLK_TCK));
    const uint64_t burnedTicks = burnedUs * ticksPerSecond / 1000000;
    const uint64_t ownTicks = end.ownTicks - start.ownTicks;
    const double other = CpuUsage::OtherPercent(start, end);
    const std::string accounting =
        m_grouped ? "cgroup " + OwnWorkGroup::Folder() : std::string("walk of /proc (no cgroup of its own)");
    std::printf("accounting: %s; busy work %llu ticks, own work %llu ticks, other work %.1f %%\n",
                accounting.c_str(), static_cast<unsigned long long>(burnedTicks),
                static_cast<unsigned long long>(ownTicks), other);
    ASSERT_GE(burnedTicks, ticksPerSecond / 5) << "the machine gave the busy work too little time to tell";
    if (!m_grouped)
        GTEST_SKIP() << "own work is found by walking /proc here, which cannot see work that left the tree";
    EXPECT_GE(ownTicks, burnedTicks * 9 / 10) << "the busy work was counted as other work (" << other << " %)";
}

INSTANTIATE_TEST_SUITE_P(Escapes, CpuUsageOfEscapingWork,
                         testing::Values(Escape::DoubleFork, Escape::ParentIgnoresChildren),
                         [](const testing::TestParamInfo<Escape>& info) { return EscapeName(info.param); });
