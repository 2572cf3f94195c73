// A run on a machine that gets slower half way: the speed probe between the
// iterations sees it and the results say so; the same run left alone is not
// marked. The slowing is a processor quota of half a core on a control group
// that holds the test and everything it starts, set once the first
// iteration is done; it needs root and a writable cpu controller. Both run
// alone, since the other suites' work would slow the probe too.

#include "ResultsFile.h"
#include "RunStatistics.h"
#include "RunnerSession.h"
#include "SpeedProbe.h"
#include "TempDir.h"
#include "TinyInstallation.h"

#include <gtest/gtest.h>

#include <wx/string.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kScenarioStep =
    "      <scenario group=\"T1\" section=\"scripts\">%BENCHMARK_DIR%/Config/Scenarios/T1.xml</scenario>\n"
    "      <checkpoint/>\n";

void WriteText(const fs::path& file, const std::string& text)
{
    std::ofstream(file) << text;
}

// A control group of the cpu controller (version 1 "cpu" or version 2 with
// "cpu" enabled) that this test process joins, so that the runner it starts
// is in it too; the test leaves it again when done.
class QuotaGroup {
public:
    QuotaGroup()
    {
        const std::string name = "tarvik-test-" + std::to_string(getpid());
        if (geteuid() != 0)
            return;
        if (fs::exists("/sys/fs/cgroup/cpu/cpu.cfs_quota_us")) {
            m_parent = "/sys/fs/cgroup/cpu";
            m_version = 1;
        } else if (fs::exists("/sys/fs/cgroup/cgroup.subtree_control")) {
            m_parent = "/sys/fs/cgroup";
            m_version = 2;
            WriteText(m_parent / "cgroup.subtree_control", "+cpu");
        } else {
            return;
        }
        std::error_code error;
        m_group = m_parent / name;
        if (!fs::create_directory(m_group, error))
            return;
        WriteText(m_group / "cgroup.procs", std::to_string(getpid()));
        m_joined = true;
    }
    ~QuotaGroup()
    {
        if (m_group.empty())
            return;
        if (m_joined)
            WriteText(m_parent / "cgroup.procs", std::to_string(getpid()));
        // Whatever the runner left behind has ended by now.
        for (int attempt = 0; attempt < 50 && fs::exists(m_group); ++attempt) {
            if (rmdir(m_group.c_str()) == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    bool Usable() const { return m_joined; }
    void LimitToHalfACore() const
    {
        if (m_version == 1) {
            WriteText(m_group / "cpu.cfs_period_us", "100000");
            WriteText(m_group / "cpu.cfs_quota_us", "50000");
        } else {
            WriteText(m_group / "cpu.max", "50000 100000");
        }
    }

private:
    fs::path m_parent;
    fs::path m_group;
    int m_version = 0;
    bool m_joined = false;
};

// Three iterations; with a group to slow, its quota comes once the first is
// saved.
RunStatistics::MachineSpeed RunWithProbes(const QuotaGroup* slowDown, std::string& shown)
{
    TinyInstallation installation(kScenarioStep);
    if (!installation.Built()) {
        ADD_FAILURE() << installation.BuildLog();
        return {};
    }
    RunnerSession session(installation);
    TempDir scratch;
    std::unique_ptr<ChildProcess> runner = session.Start("-p e2e -d -n -t -nc -np -i 3", scratch.Path() / "out");
    if (slowDown != nullptr) {
        for (int wait = 0; wait < 1200; ++wait) {
            ResultsFile partial;
            const fs::path file = installation.FindResultsFile();
            if (!file.empty() && partial.Read(wxString(file.string()), false) && partial.GetResultItemCount() >= 1)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        slowDown->LimitToHalfACore();
    }
    EXPECT_TRUE(runner->WaitForExit(600));
    EXPECT_EQ(runner->ExitCode(), 0) << runner->Output();
    ResultsFile results;
    if (!results.Read(wxString(installation.FindResultsFile().string()), true)) {
        ADD_FAILURE() << "no results file below " << installation.ResultsFolder();
        return {};
    }
    EXPECT_EQ(results.GetSpeedProbes().size(), 4u);
    shown = RunTool("results show " + ShellQuote(installation.FindResultsFile().string())).out;
    return RunStatistics(results).GetMachineSpeed();
}

// How much the machine's own speed moved over a stretch as long as a run,
// with nothing of ours running: probes back to back in this process, the
// slowest over the fastest. Every probe counts, so that a hiccup of the
// machine anywhere in the stretch shows, as it could have in the run.
double MachineAloneChangePercent(std::chrono::steady_clock::duration stretch)
{
    std::vector<double> probes;
    const auto end = std::chrono::steady_clock::now() + stretch;
    do {
        const SpeedProbe::Result probe = SpeedProbe::Run();
        if (!probe.verified)
            return -1.0;
        probes.push_back(probe.seconds);
    } while (std::chrono::steady_clock::now() < end || probes.size() < 4);
    const auto [fastest, slowest] = std::minmax_element(probes.begin(), probes.end());
    return (*slowest / *fastest - 1.0) * 100.0;
}

} // namespace

// The quiet half needs a machine with nothing else running (a build beside
// it moves the probes by tens of per cent): it runs when TARVIK_QUIET_MACHINE
// says so (scripts/test sets it). Even then a shared host moves the
// machine's own speed by several per cent now and then, and a run in such a
// stretch is rightly marked. So each marked run is followed by the same probe
// in this process, alone, over as long as the run took: a run marked while
// the machine alone stayed within the mark is the runner's fault. The test
// passes on the first unmarked run, fails when most attempts were the
// runner's fault, and is skipped otherwise (the machine itself did not hold
// still).
TEST(MachineSpeedChangeTest, AQuietMachineIsNotMarked)
{
    const char* quietMachine = std::getenv("TARVIK_QUIET_MACHINE");
    if (quietMachine == nullptr || std::string(quietMachine) != "1")
        GTEST_SKIP() << "set TARVIK_QUIET_MACHINE=1 when nothing else runs on the machine";
    constexpr int kAttempts = 5;
    int markedWhileSteady = 0;
    std::string seen;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        std::string shown;
        const auto start = std::chrono::steady_clock::now();
        const RunStatistics::MachineSpeed quiet = RunWithProbes(nullptr, shown);
        if (::testing::Test::HasFailure())
            return;
        if (!quiet.changed) {
            if (!seen.empty())
                std::cout << "before the steady run:\n" << seen;
            EXPECT_EQ(shown.find("machine speed changed"), std::string::npos) << shown;
            return;
        }
        const double alone = MachineAloneChangePercent(std::chrono::steady_clock::now() - start);
        ASSERT_GE(alone, 0.0) << "the probe's work gave a wrong result";
        if (alone <= RunStatistics::kSpeedChangePercent)
            ++markedWhileSteady;
        seen += "attempt " + std::to_string(attempt) + ": run marked " + std::to_string(quiet.changePercent)
            + " %, machine alone afterwards " + std::to_string(alone) + " %\n";
    }
    ASSERT_LE(markedWhileSteady, kAttempts / 2) << seen;
    GTEST_SKIP() << "every run was marked, and in most attempts the machine alone moved as much:\n" << seen;
}

TEST(MachineSpeedChangeTest, AMachineSlowedToHalfACoreIsMarked)
{
    QuotaGroup group;
    if (!group.Usable())
        GTEST_SKIP() << "needs root and a writable cpu control group";
    std::string shown;
    const RunStatistics::MachineSpeed slowed = RunWithProbes(&group, shown);
    EXPECT_TRUE(slowed.changed);
    EXPECT_GT(slowed.changePercent, 30.0);
    EXPECT_NE(shown.find("machine speed changed"), std::string::npos) << shown;
}
