#include "CpuUsage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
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
