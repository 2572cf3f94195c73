#include "ControllerState.h"
#include "HarnessState.h"
#include "ResultsFile.h"
#include "RunnerSession.h"
#include "TinyInstallation.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/string.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const char* const kScenarioStep =
    "      <scenario group=\"T1\" section=\"scripts\">%BENCHMARK_DIR%/Config/Scenarios/T1.xml</scenario>\n";

// What every finished run leaves behind: a verified results file with one
// item per measured iteration and a rating, the log beside it, and nothing
// that would make the runner start again.
void ExpectCompletedRun(const TinyInstallation& installation, const RunnerSession& session, int iterations)
{
    const fs::path resultsFile = installation.FindResultsFile();
    ASSERT_FALSE(resultsFile.empty()) << "no single results file below " << installation.ResultsFolder();
    ResultsFile results;
    ASSERT_TRUE(results.Read(wxString(resultsFile.string()), true));
    EXPECT_EQ(results.GetErrorCode(), 0) << results.GetErrorMessage();
    EXPECT_TRUE(results.GetValid());
    EXPECT_EQ(results.GetResultItemCount(), iterations);
    // One operation of 100 ms against a calibration of 200 ms rates 2000.
    EXPECT_NEAR(results.GetOverallPerformance(), 2000.0, 1.0);
    EXPECT_TRUE(fs::exists(resultsFile.parent_path() / "applog.txt"));
    EXPECT_FALSE(fs::exists(installation.Bin() / "applog.txt"));
    EXPECT_FALSE(fs::exists(session.StateFile()));
    EXPECT_FALSE(fs::exists(session.AutostartFile()));
}

TEST(RunnerResumeTest, AProjectGivenOnTheCommandLineRunsToItsRatingAndEnds)
{
    TinyInstallation installation(std::string(kScenarioStep) + "      <checkpoint/>\n");
    ASSERT_TRUE(installation.Built()) << installation.BuildLog();
    RunnerSession session(installation);

    const CommandOutcome outcome = session.Run("-p e2e -d -n -t -nc -np -i 2");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    ExpectCompletedRun(installation, session, 2);
    EXPECT_EQ(session.RebootRequests(), 0);
    // Not a terminal: one plain line per section on standard error; the
    // results table at the end on standard output.
    EXPECT_NE(outcome.err.find("iteration 1/2, Tiny, scripts: 0% done, 0:0"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("iteration 2/2, Tiny, scripts: 50% done"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find('\r'), std::string::npos) << "no rewritten line where no terminal is";
    EXPECT_NE(outcome.out.find("Overall rating:   2000.00"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("Iteration 2"), std::string::npos) << outcome.out;
}

TEST(RunnerResumeTest, ARunGoesOnAfterEveryRebootItAsksFor)
{
    TinyInstallation installation(std::string(kScenarioStep) + "      <reboot/>\n      <checkpoint/>\n");
    ASSERT_TRUE(installation.Built()) << installation.BuildLog();
    RunnerSession session(installation);

    // Each reboot ends the runner's process; the autostart entry brings it back.
    CommandOutcome outcome = session.Run("-p e2e -nc -np -i 2");
    for (int restart = 1; restart <= 2; ++restart) {
        ASSERT_EQ(session.RebootRequests(), restart) << outcome.err;
        ASSERT_TRUE(fs::exists(session.StateFile()));
        outcome = session.RunAutostartEntry();
    }
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(session.RebootRequests(), 2);
    ExpectCompletedRun(installation, session, 2);
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(RunnerResumeTest, RunsThatCannotBeResumedAreReportedAndTheNextStartIsFresh)
{
    TinyInstallation installation(std::string(kScenarioStep) + "      <reboot/>\n      <checkpoint/>\n");
    ASSERT_TRUE(installation.Built()) << installation.BuildLog();
    RunnerSession session(installation);
    const wxString stateFile(session.StateFile().string());

    struct Case {
        const char* name;
        void (*spoil)(const wxString& file);
        const char* message;
    };
    const Case cases[] = {
        // The machine restarted without the run having asked for it.
        {"resume cleared",
         [](const wxString& file) {
             ControllerState state;
             ASSERT_TRUE(state.Read(file, true));
             state.SetResume(false);
             ASSERT_TRUE(state.Save(file));
         },
         "Unexpected reboot occured"},
        // The run was killed before it saved a state: only the restart entry is left.
        {"state missing", [](const wxString& file) { ASSERT_TRUE(wxRemoveFile(file)); },
         "The previous run was interrupted before it finished"},
        {"tampered",
         [](const wxString& file) {
             std::string text = ReadAll(file.ToStdString());
             const size_t project = text.find(">e2e<");
             ASSERT_NE(project, std::string::npos);
             text.replace(project, 5, ">e3e<");
             std::ofstream(file.ToStdString()) << text;
         },
         "Failed to read the state file "},
    };
    for (const Case& c : cases) {
        session.Run("-p e2e -nc -np -i 1");
        ASSERT_TRUE(fs::exists(session.StateFile())) << c.name;
        c.spoil(stateFile);

        const CommandOutcome outcome = session.RunAutostartEntry();
        EXPECT_NE(outcome.exitCode, 0) << c.name;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << c.name << ": " << outcome.err;
        EXPECT_FALSE(fs::exists(session.StateFile())) << c.name;
        EXPECT_FALSE(fs::exists(session.AutostartFile())) << c.name;
    }
    const CommandOutcome fresh = session.Run("-p fresh -d -n -t -nc -np -i 1");
    EXPECT_EQ(fresh.exitCode, 0) << fresh.err;
}

// Only the start at logon acts on a restart entry that has no run behind it.
// A second installation's explicit run leaves the first one's pending entry
// in place, and after a run killed before it kept a state, an explicit start
// is a fresh run that clears the entry it left.
TEST(RunnerResumeTest, ExplicitStartsRunFreshAndLeaveAnotherInstallationsEntryAlone)
{
    TinyInstallation installation(std::string(kScenarioStep) + "      <reboot/>\n      <checkpoint/>\n");
    ASSERT_TRUE(installation.Built()) << installation.BuildLog();
    TinyInstallation second(std::string(kScenarioStep) + "      <checkpoint/>\n");
    ASSERT_TRUE(second.Built()) << second.BuildLog();
    RunnerSession session(installation);

    session.Run("-p e2e -nc -np -i 1");
    ASSERT_TRUE(fs::exists(session.StateFile()));
    ASSERT_TRUE(fs::exists(session.AutostartFile()));
    const CommandOutcome other = session.RunInstallation(second, "-p other -d -n -t -nc -np -i 1");
    EXPECT_EQ(other.exitCode, 0) << other.err;
    EXPECT_TRUE(fs::exists(session.AutostartFile()));
    const CommandOutcome resumed = session.RunAutostartEntry();
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_FALSE(fs::exists(session.AutostartFile()));

    session.Run("-p e2e -nc -np -i 1");
    ASSERT_TRUE(fs::exists(session.AutostartFile()));
    ASSERT_TRUE(fs::remove(session.StateFile()));
    const CommandOutcome fresh = session.Run("-p fresh -d -n -t -nc -np -i 1");
    EXPECT_EQ(fresh.exitCode, 0) << fresh.err;
    EXPECT_EQ(fresh.err.find("interrupted before it finished"), std::string::npos) << fresh.err;
    EXPECT_FALSE(fs::exists(session.AutostartFile()));
}

// A runner killed in the middle of a workload leaves the harness's list of
// decrypted inputs behind; the next start, refused as an unexpected reboot,
// still puts those inputs back from their encrypted copies.
TEST(RunnerResumeTest, AnUnexpectedRebootRestoresTheDecryptedInputs)
{
    TinyInstallation installation(std::string("      <checkpoint/>\n") + kScenarioStep + "      <reboot/>\n");
    ASSERT_TRUE(installation.Built()) << installation.BuildLog();
    RunnerSession session(installation);
    session.Run("-p e2e -nc -np -i 1");
    ASSERT_TRUE(fs::exists(session.StateFile()));
    ControllerState state;
    ASSERT_TRUE(state.Read(wxString(session.StateFile().string()), true));
    state.SetResume(false);
    ASSERT_TRUE(state.Save(wxString(session.StateFile().string())));
    // What the decrypt step leaves while the workload runs.
    const fs::path input = installation.Bin() / "input.dat";
    std::ofstream(input) << "decrypted";
    std::ofstream(input.string() + ".enc") << "encrypted";
    HarnessState harnessState;
    harnessState.SetEncryptList({"%BENCHMARK_DIR%/bin/input.dat"});
    const fs::path harnessFile = installation.Bin() / "harstate.xml";
    ASSERT_TRUE(harnessState.Save(wxString(harnessFile.string())));

    const CommandOutcome outcome = session.RunAutostartEntry();
    EXPECT_NE(outcome.err.find("Unexpected reboot occured"), std::string::npos) << outcome.err;
    EXPECT_EQ(ReadAll(input), "encrypted");
    EXPECT_FALSE(fs::exists(harnessFile));
}

} // namespace
