// run-scenario through the real tool binary, a signed scenario file and real
// scripts that log through the logger library built in this tree.

#include "../harness/TestInstallation.h"

#include "Scenario.h"

#include "TempDir.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>

namespace {

// Each test gets a fresh TestInstallation, which holds the saved scenario file, and a fresh
// TempDir, which holds the generated scripts and the captured output of every tool run.
class RunScenarioVerbTest : public testing::Test {
protected:
    // The arguments are pasted into a shell command line, and stdout and stderr go to fixed files
    // in the scratch folder, so each call overwrites the last call's output; only stdout is
    // returned.
    std::string RunTool(const std::string& arguments, int& exitCode)
    {
        const std::string command = BuildDir() + "/tools/tarvik2014-tool run-scenario " + arguments + " >"
                                    + m_scratch.File("out") + " 2>" + m_scratch.File("err");
        const int status = std::system(command.c_str());
        // A run killed by a signal has no exit status, so -1 marks it apart from every real code 0
        // to 255.
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return m_scratch.Read("out");
    }

    // A signed scenario file whose scripts section runs the scripts given as
    // shell bodies, one after another.
    std::string ScenarioFile(const std::vector<std::string>& bodies, int opcount, int calibration)
    {
        // Timeout, op count and calibration come straight from the caller; with op count 0 the
        // tests expect a score of -1.000 even when the status is 0.
        Scenario scenario;
        scenario.SetName("Check");
        scenario.SetVersion("1");
        scenario.SetTimeout(60);
        scenario.SetOpCount(opcount);
        scenario.SetCalibration(calibration);
        for (size_t i = 0; i < bodies.size(); ++i) {
            const std::string name = "script" + std::to_string(i) + ".sh";
            // Each script starts with a shebang and sets LOG to the logger binary in the build
            // tree, so a body such as "$LOG MEASURE app open 1 10000" records through the real
            // logger.
            m_scratch.Write(name, "#!/bin/sh\nLOG=" + BuildDir() + "/outside/logserver/tarvik2014-log\n" + bodies[i]
                                      + "\n");
            // owner_all replaces the mode with read, write and execute for the owner only, which
            // the tool needs to start the script directly.
            std::filesystem::permissions(m_scratch.File(name), std::filesystem::perms::owner_all);
            // Scripts are appended by absolute path in the order of the bodies, so the debug
            // records come out in that order.
            scenario.GetScriptsList().Append(std::make_unique<ScriptItem>(m_scratch.File(name)));
        }
        // The file is saved inside the installation, where the signature test rewrites it through
        // Root(); the check is non-fatal, so the path is returned even when saving failed.
        const std::string file = m_installation.File("check.xml");
        EXPECT_TRUE(scenario.Save(file));
        return file;
    }

    TestInstallation m_installation;
    TempDir m_scratch;
};

TEST_F(RunScenarioVerbTest, PrintsTheStatusScriptCountAndScoreOfAPassingSection)
{
    const std::string file =
        ScenarioFile({"$LOG MEASURE app open 1 10000", "$LOG MEASURE app save 2 15000"}, 2, 50000);
    int exitCode = -1;
    EXPECT_EQ(RunTool(file, exitCode), "status: 0\nerrormessage: \nscriptcount: 2\nscore: 2000.000\n");
    EXPECT_EQ(exitCode, 0);

    EXPECT_EQ(RunTool(file + " --debug", exitCode), "status: 0\nerrormessage: \nscriptcount: 2\nscore: 2000.000\n"
                                                    "MEASURE,app,open,1,10000\nMEASURE,app,save,2,15000\n");
    EXPECT_EQ(exitCode, 0);
}

TEST_F(RunScenarioVerbTest, AFailingScriptGivesItsStatusAndErrorAndExitCodeOne)
{
    // The record's code 0x2 and text reach the error message, while the script's own exit 7 does
    // not appear: the tool reports status 3000 and exits with 1.
    const std::string file = ScenarioFile({"$LOG ERROR app open 0x2 'file missing'; exit 7"}, 1, 1000);
    int exitCode = -1;
    EXPECT_EQ(RunTool(file, exitCode), "status: 3000\nerrormessage: open (0x2) file missing\nscriptcount: 1\nscore: -1.000\n");
    EXPECT_EQ(exitCode, 1);
}

TEST_F(RunScenarioVerbTest, TheSignatureIsCheckedUnlessDebugging)
{
    const std::string file = ScenarioFile({"true"}, 0, 1000);
    std::string text = m_installation.Root().Read("check.xml");
    // 18 is the length of "<name>Check</name>", so only the name changes after signing, which must
    // make the normal load fail with status 1002.
    text.replace(text.find("<name>Check</name>"), 18, "<name>Other</name>");
    m_installation.Root().Write("check.xml", text);
    int exitCode = -1;
    EXPECT_EQ(RunTool(file, exitCode), "status: 1002\nerrormessage: Failed to load scenario file\nscriptcount: 0\nscore: -1.000\n");
    EXPECT_EQ(exitCode, 1);
    // With --debug the edited file is accepted and the section runs its one script; the score
    // stays -1.000 because the op count is 0.
    EXPECT_EQ(RunTool(file + " --debug --section scripts --idlemult 0.5", exitCode),
              "status: 0\nerrormessage: \nscriptcount: 1\nscore: -1.000\n");
    EXPECT_EQ(exitCode, 0);
}

TEST_F(RunScenarioVerbTest, BadInputExitsWithTwo)
{
    int exitCode = -1;
    // A missing file, no arguments at all, and a non-numeric --idlemult on a valid empty scenario
    // each must print nothing on stdout and exit with 2.
    for (const std::string& arguments : {m_scratch.File("absent.xml"), std::string(), ScenarioFile({}, 0, 1) + " --idlemult x"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(RunTool(arguments, exitCode), "");
        EXPECT_EQ(exitCode, 2);
    }
}

} // namespace
