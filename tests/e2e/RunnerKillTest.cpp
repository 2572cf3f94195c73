// A runner killed at a random moment of a short run, as a crash or a power
// cut would end it, leaves nothing that makes trouble later: every file it
// kept reads back, and starting what the restart entry names either resumes
// the run or says that it was interrupted, and leaves no entry behind that
// would open the benchmark at every logon.

#include "ControllerState.h"
#include "HarnessState.h"
#include "ResultsFile.h"
#include "RunnerSession.h"
#include "TinyInstallation.h"

#include <gtest/gtest.h>

#include <wx/string.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Kills of one test run; TARVIK_KILLS asks for another number (scripts/killtest
// runs a hundred).
constexpr int kDefaultKills = 12;

int KillCount()
{
    const char* setting = std::getenv("TARVIK_KILLS");
    const int count = setting != nullptr ? std::atoi(setting) : 0;
    return count > 0 ? count : kDefaultKills;
}

const char* const kScenarioStep =
    "      <scenario group=\"T1\" section=\"scripts\">%BENCHMARK_DIR%/Config/Scenarios/T1.xml</scenario>\n";

// The files a killed run may leave that do not read back.
std::vector<std::string> UnreadableFiles(const TinyInstallation& installation, const RunnerSession& session)
{
    std::vector<std::string> unreadable;
    if (fs::exists(session.StateFile()) && !ControllerState().Read(wxString(session.StateFile().string()), true))
        unreadable.push_back(session.StateFile().string());
    const fs::path harnessFile = installation.Bin() / "harstate.xml";
    if (fs::exists(harnessFile) && !HarnessState().Read(wxString(harnessFile.string()), true))
        unreadable.push_back(harnessFile.string());
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(installation.ResultsFolder(), ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->path().extension() == ".fdr" && !ResultsFile().Read(wxString(it->path().string()), true))
            unreadable.push_back(it->path().string());
    }
    return unreadable;
}

TEST(RunnerKillTest, KillsAtRandomMomentsLeaveNoUnreadableFileAndNoStaleRestartEntry)
{
    // A scenario, a restart, the scenario again: a kill can fall before the
    // state is kept, while it is written, or after the restart was asked for.
    TinyInstallation installation(std::string(kScenarioStep) + "      <reboot/>\n      <checkpoint/>\n" + kScenarioStep);
    ASSERT_TRUE(installation.Built()) << installation.BuildLog();
    RunnerSession session(installation);
    const std::string arguments = "-p kill -nc -np -i 1";

    // How long the first part takes, up to the restart, sets the range of the kills.
    const auto started = std::chrono::steady_clock::now();
    session.Run(arguments);
    const auto firstPart = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    ASSERT_TRUE(fs::exists(session.StateFile())) << "the run did not reach its restart";
    session.RunAutostartEntry();
    ASSERT_FALSE(fs::exists(session.AutostartFile()));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> moment(0, firstPart.count() * 13 / 10);
    int unreadableRuns = 0;
    int staleEntries = 0;
    const int kills = KillCount();
    for (int kill = 0; kill < kills; ++kill) {
        const long after = moment(random);
        SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(after) + " ms");
        const std::unique_ptr<ChildProcess> runner = session.Start(arguments, session.Home() / "runner.log");
        std::this_thread::sleep_for(std::chrono::milliseconds(after));
        runner->Kill();

        const std::vector<std::string> unreadable = UnreadableFiles(installation, session);
        EXPECT_TRUE(unreadable.empty()) << unreadable.front();
        unreadableRuns += unreadable.empty() ? 0 : 1;
        // The next logon: what the entry names runs until nothing is left to resume.
        for (int logon = 0; logon < 3 && fs::exists(session.AutostartFile()); ++logon)
            session.RunAutostartEntry();
        staleEntries += fs::exists(session.AutostartFile()) ? 1 : 0;
        EXPECT_FALSE(fs::exists(session.AutostartFile()));
        EXPECT_FALSE(fs::exists(session.StateFile()));
        // A start of its own is fresh again.
        fs::remove(session.AutostartFile());
        fs::remove(session.StateFile());
    }
    EXPECT_EQ(unreadableRuns, 0);
    EXPECT_EQ(staleEntries, 0);
}

} // namespace
