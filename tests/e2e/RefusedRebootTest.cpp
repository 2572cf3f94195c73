// A machine that refuses the reboot a run asks for: the run does not wait for
// ever, it ends with the refusal in its results file and leaves nothing that
// would start it again.

#include "ResultsFile.h"
#include "RunnerSession.h"
#include "TinyInstallation.h"

#include <gtest/gtest.h>

#include <wx/string.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

TEST(RefusedRebootTest, TheRunEndsWithTheRefusalInItsResultsFile)
{
    struct Case {
        const char* name;
        const char* iterationBlock;
        const char* reason;  // what the results file says beside the refusal
        bool spoilScript;    // the workload's script changed after installing: its integrity check fails
    };
    const Case cases[] = {
        // A reboot measurement.
        {"reboot measurement",
         "      <scenario group=\"T1\" section=\"scripts\">%BENCHMARK_DIR%/Config/Scenarios/T1.xml</scenario>\n"
         "      <reboot/>\n      <checkpoint/>\n",
         "Unable to reboot", false},
        // A run ended by an error asks for a reboot before it ends.
        {"reboot after an error",
         "      <security group=\"T1\">%BENCHMARK_DIR%/Config/Scenarios/T1.xml</security>\n"
         "      <scenario group=\"T1\" section=\"scripts\">%BENCHMARK_DIR%/Config/Scenarios/T1.xml</scenario>\n"
         "      <checkpoint/>\n",
         "the reboot was refused", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TinyInstallation installation(c.iterationBlock);
        ASSERT_TRUE(installation.Built()) << installation.BuildLog();
        if (c.spoilScript) {
            const fs::path script = installation.Root() / "Scripts/T1/work";
            fs::permissions(script, fs::perms::owner_write, fs::perm_options::add);
            std::ofstream(script, std::ios::app) << "# changed\n";
        }
        RunnerSession session(installation);
        session.SetSetting("BENCHMARK_REBOOT_COMMAND", "/bin/false");

        // The bound only keeps a run that waits for ever from holding the
        // suite until its time-out; a run that ends does so within a minute.
        const std::unique_ptr<ChildProcess> runner = session.Start("-p refused -nc -np -i 1", installation.Root() / "out.txt");
        ASSERT_TRUE(runner->WaitForExit(600)) << "the run went on waiting\n" << runner->Output();
        const fs::path resultsFile = installation.FindResultsFile();
        ASSERT_FALSE(resultsFile.empty()) << runner->Output();
        ResultsFile results;
        ASSERT_TRUE(results.Read(wxString(resultsFile.string()), true));
        EXPECT_NE(results.GetErrorCode(), 0);
        EXPECT_NE(results.GetErrorMessage().Find(c.reason), wxNOT_FOUND) << results.GetErrorMessage();
        EXPECT_FALSE(fs::exists(session.StateFile()));
        EXPECT_FALSE(fs::exists(session.AutostartFile()));
    }
}
