#include "ResultsFile.h"
#include "RunnerSession.h"
#include "ServerProcess.h"
#include "TempDir.h"
#include "TinyInstallation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char* const kScenarioStep =
    "      <scenario group=\"T1\" section=\"scripts\">%BENCHMARK_DIR%/Config/Scenarios/T1.xml</scenario>\n";

// A runner and a harness server on one machine, each with an installation of
// its own, talking over loopback.
class RemoteRun : public ::testing::Test {
protected:
    void Prepare(const std::string& iterationBlock, const std::string& serverKey, const std::string& runnerKey)
    {
        m_runnerSide = std::make_unique<TinyInstallation>(iterationBlock);
        m_serverSide = std::make_unique<TinyInstallation>(iterationBlock);
        ASSERT_TRUE(m_runnerSide->Built()) << m_runnerSide->BuildLog();
        ASSERT_TRUE(m_serverSide->Built()) << m_serverSide->BuildLog();
        m_server = std::make_unique<ServerProcess>(m_serverSide->Root(), serverKey, m_serverHome.Path());
        m_session = std::make_unique<RunnerSession>(*m_runnerSide);
        m_session->SetSetting("BENCHMARK_HARNESS_KEY", runnerKey);
        m_session->SetSetting("BENCHMARK_HARNESS_PORT", std::to_string(m_server->Port()));
    }

    // The runner's one results file, verified.
    std::unique_ptr<ResultsFile> ReadResults() const
    {
        auto results = std::make_unique<ResultsFile>();
        const fs::path file = m_runnerSide->FindResultsFile();
        EXPECT_FALSE(file.empty());
        EXPECT_TRUE(results->Read(wxString(file.string()), true));
        return results;
    }

    TempDir m_serverHome;
    std::unique_ptr<TinyInstallation> m_runnerSide;
    std::unique_ptr<TinyInstallation> m_serverSide;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RunnerSession> m_session;
};

TEST_F(RemoteRun, ARunnerWithTheServersKeyCompletesARun)
{
    Prepare(std::string(kScenarioStep) + "      <checkpoint/>\n", "s3cret-key", "s3cret-key");
    ASSERT_TRUE(m_server->Start());

    const CommandOutcome outcome = m_session->Run("-p remote -d -n -t -nc -np -i 2 -a 127.0.0.1");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const auto results = ReadResults();
    EXPECT_EQ(results->GetErrorCode(), 0) << results->GetErrorMessage();
    EXPECT_EQ(results->GetResultItemCount(), 2);
    EXPECT_NEAR(results->GetOverallPerformance(), 2000.0, 1.0);
}

TEST_F(RemoteRun, ARunnerWithAnotherKeyIsRefused)
{
    Prepare(kScenarioStep, "s3cret-key", "guessed-key");
    ASSERT_TRUE(m_server->Start());

    const CommandOutcome outcome = m_session->Run("-p remote -d -n -t -nc -np -i 1 -a 127.0.0.1");
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_NE(outcome.err.find("Unable to start controller"), std::string::npos) << outcome.err;
    EXPECT_TRUE(m_server->IsRunning());
}

TEST_F(RemoteRun, AServerThatDiesDuringARunEndsItWithTheConnectionLoss)
{
    Prepare(kScenarioStep, "s3cret-key", "s3cret-key");
    const fs::path gate = m_serverHome.Path() / "gate";
    // The script holds the run until the test has killed the server.
    m_server->extraEnvironment.push_back("TARVIK_TEST_GATE=" + gate.string());
    ASSERT_TRUE(m_server->Start());

    auto run = std::async(std::launch::async,
                          [this] { return m_session->Run("-p remote -d -n -t -nc -np -i 1 -a 127.0.0.1"); });
    // The scenario runs once the options are set; a few seconds are plenty.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    m_server->Kill();
    // The script runs in a session of its own and outlives the server: let it end.
    std::ofstream(gate).put('\n');
    const CommandOutcome outcome = run.get();
    EXPECT_NE(outcome.exitCode, 0);
    const auto results = ReadResults();
    EXPECT_EQ(results->GetErrorCode(), 2003);
}

TEST_F(RemoteRun, AHarnessMachineThatRebootsIsReconnectedAndTheRunCompletes)
{
    Prepare(std::string(kScenarioStep) + "      <reboot/>\n      <checkpoint/>\n", "s3cret-key", "s3cret-key");
    // The server's reboot ends the server, as a restart of its machine would.
    const fs::path recorder = m_serverHome.Path() / "reboot";
    WriteRebootRecorder(recorder, m_serverHome.Path() / "reboots.txt");
    m_server->extraEnvironment.push_back("BENCHMARK_REBOOT_COMMAND=" + recorder.string());
    ASSERT_TRUE(m_server->Start());

    auto run = std::async(std::launch::async,
                          [this] { return m_session->Run("-p remote -d -nc -np -i 1 -a 127.0.0.1"); });
    ASSERT_TRUE(m_server->WaitForExit(60)) << "the server was not asked to reboot";
    // The machine comes back: the controller reconnects after its wait.
    ASSERT_TRUE(m_server->Start());
    const CommandOutcome outcome = run.get();
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const auto results = ReadResults();
    EXPECT_EQ(results->GetErrorCode(), 0) << results->GetErrorMessage();
    EXPECT_EQ(results->GetResultItemCount(), 1);
}

} // namespace
