/*
 * Builds a small benchmark installation with the command-line tool and runs whole controller runs
 * against an in-process harness, then checks what the runs leave behind. SetUp writes an
 * aggregation of four one-script groups, their scenario files and shell scripts into a source tree
 * and has the tool install them under the folder that BENCHMARK_DIR names. RunGroups then prepares
 * the controller state, hands the controller its aggregation, wires the two ends of a local
 * transport, and pumps events until the run ends. The tests read the saved results file, the
 * script log and the error folder that the run writes into its results folder.
 */
#include "ControllerTestSupport.h"

#include "BufferLog.h"
#include "Harness.h"
#include "ProductIdentity.h"
#include "states/ErrorState.h"

#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;
namespace MI = MessageIds;

namespace {

// A scenario with one script whose one operation takes 500 ms by the log, so
// that its score is twice the calibration time.
std::string ScenarioXml(const std::string& name, const std::string& script, int calibration)
{
    // The name and script are pasted into the XML without escaping, so callers pass plain group
    // letters; the script path keeps the %BENCHMARK_DIR% placeholder for the installation to
    // resolve.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<scenario xmlns="http://schemas.velmora.com/tarvik2014" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="http://schemas.velmora.com/tarvik2014 Scenario.xsd">
  <name>)" + name + R"(</name><version>1.0</version><timeout>60</timeout><miniters>1</miniters>
  <opcount>1</opcount><calibration>)" + std::to_string(calibration) + R"(</calibration>
  <initialize/>
  <scripts><script>%BENCHMARK_DIR%/Scripts/T/)" + script + R"(</script></scripts>
  <verify/>
  <security><hash sha="">%BENCHMARK_DIR%/Scripts/T/)" + script + R"(</hash></security>
</scenario>
)";
}

// Each group is measured from the scripts section of its own scenario file, and a checkpoint
// follows it, so a failed workload is retried from the end of the workload before it.
std::string GroupMeasures(const std::string& group)
{
    // For "A" this gives a scenario element for A.xml under Config/Scenarios with group "A",
    // followed by an empty checkpoint element.
    return "<scenario group=\"" + group + "\" section=\"scripts\">%BENCHMARK_DIR%/Config/Scenarios/" + group
           + ".xml</scenario><checkpoint/>";
}

// Every workload that succeeds runs this line last, calling the installed log tool with MEASURE,
// its own file name as the scenario, the operation "op" and the 500 that yields the scores checked
// below.
constexpr char kRecordOperation[] = "\"$BENCHMARK_DIR/bin/tarvik2014-log\" MEASURE \"$(basename \"$0\")\" op 1 500\n";

// A small installation built by the tool, with four one-script workloads:
// A and B count towards the overall rating, F fails on its first run only
// (it kills itself, which the harness reports as a script error) and X
// always fails that way.
class ControllerRunTest : public testing::Test {
protected:
    // Builds the installation afresh for each test in its own temporary folder, so marker files
    // and results never carry over between tests.
    void SetUp() override
    {
        const fs::path source = m_work.Path() / "src";
        fs::create_directories(source / "Config" / "Scenarios");
        fs::create_directories(source / "Scripts" / "T");
        // Only the schema folder is taken from the real source tree; everything else in the
        // installation comes from the files written here.
        fs::copy(fs::path(SourceDir()) / "installation" / "Config" / "Schema", source / "Config" / "Schema",
                 fs::copy_options::recursive);
        Write(source / "Config" / "Tarvik2014.agt",
              R"(<?xml version="1.0" encoding="UTF-8"?>
<aggregation><name>Tarvik 2014</name><version>1.5.1.47</version><automation>tarvik2014</automation>
<groups>
  <group id="A" displayname="Alpha" type="scenario" required="false" selected="false" overall="true"/>
  <group id="B" displayname="Beta" type="scenario" required="false" selected="false" overall="true"/>
  <group id="F" displayname="Flaky" type="scenario" required="false" selected="false" overall="false"/>
  <group id="X" displayname="Broken" type="scenario" required="false" selected="false" overall="false"/>
</groups>
<measure><checkpoint/><iteration>)" + GroupMeasures("A") + GroupMeasures("B") + GroupMeasures("F")
                  + GroupMeasures("X") + "</iteration></measure></aggregation>\n");
        // B's calibration is twice A's, so with the same 500 ms operation B scores 2000 against
        // A's 1000.
        const std::pair<std::string, int> scenarios[] = {{"A", 500}, {"B", 1000}, {"F", 500}, {"X", 500}};
        for (const auto& [group, calibration] : scenarios)
            Write(source / "Config" / "Scenarios" / (group + ".xml"), ScenarioXml(group, group, calibration));
        const std::string shell = "#!/bin/sh\n";
        WriteScript(source / "Scripts" / "T" / "A", shell + kRecordOperation);
        WriteScript(source / "Scripts" / "T" / "B", shell + kRecordOperation);
        // The marker lies in the installation's bin folder: the first run finds none, creates it
        // and kills itself; a retry within the same test finds it and records normally.
        WriteScript(source / "Scripts" / "T" / "F",
                    shell + "marker=\"$BENCHMARK_DIR/bin/F.ran\"\n"
                            "if [ ! -e \"$marker\" ]; then : > \"$marker\"; kill -KILL $$; fi\n" + kRecordOperation);
        // X kills itself before recording anything, on every run.
        WriteScript(source / "Scripts" / "T" / "X", shell + "kill -KILL $$\n");

        // The tool's output goes to mkinstall.log, so a failed install shows its reason in the
        // assertion message.
        const std::string command = BuildDir() + "/tools/tarvik2014-tool mkinstall '" + Root().string()
                                    + "' --source '" + source.string() + "' --programs '" + BuildDir() + "' >'"
                                    + m_work.File("mkinstall.log") + "' 2>&1";
        const int status = std::system(command.c_str());
        // A tool killed by a signal fails this check as well as one that exits non-zero.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << m_work.Read("mkinstall.log");
        // Drops the schema search list, as TearDown does too, so each test starts and ends without
        // one kept from another test.
        Xml2Schema::ReleaseSearchList();
    }

    void TearDown() override
    {
        // Detaches the buffered log from wxWidgets before deleting it, so nothing logs into freed
        // memory after the test.
        if (m_log != nullptr) {
            wxLog::SetActiveTarget(nullptr);
            delete m_log;
        }
        Xml2Schema::ReleaseSearchList();
    }

    static void Write(const fs::path& file, const std::string& content)
    {
        // Binary mode writes the content byte for byte, with no newline translation.
        std::ofstream(file, std::ios::binary) << content;
    }
    static void WriteScript(const fs::path& file, const std::string& content)
    {
        Write(file, content);
        // Replaces the permissions with read, write and execute for the owner and read and execute
        // for the group, so the harness can execute the script.
        fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                        fs::perm_options::replace);
    }

    // Must stay the same path that m_dir exports as BENCHMARK_DIR, since the tool installs here
    // and the run looks there.
    fs::path Root() const { return m_work.Path() / "inst"; }

    // Starts a run of the groups over the in-process harness, as the runner
    // does, and waits for its end.
    void RunGroups(const std::vector<wxString>& groups, int iterations, bool conditioning, bool debug, int retryMax)
    {
        // The buffered application log, so that error folders get their copy of it.
        m_log = new BufferLog;
        // Read with the %BENCHMARK_DIR% placeholder, so this only works after SetUp has installed
        // the aggregation under Root().
        auto* aggregation = new Aggregation;
        ASSERT_TRUE(aggregation->Read("%BENCHMARK_DIR%/Config/Tarvik2014.agt", true));
        ControllerState& state = controller.GetControllerState();
        // The process id in the project name keeps results folders of runs from different test
        // processes apart.
        PrepareRunState(state, wxString::Format("run-%d", ::getpid()), iterations, conditioning);
        state.SetDebug(debug);
        state.SetRetryMax(retryMax);
        // Builds a wxArrayString from the vector's contiguous storage; ApplySelectedGroups then
        // marks exactly those groups of the aggregation as selected.
        state.SetSelectedGroupIds(wxArrayString(groups.size(), groups.data()));
        state.ApplySelectedGroups(aggregation->GetGroups());
        aggregation->Rewind();
        aggregation->SetIterations(iterations);
        // Iteration 0 is the conditioning pass; without it the run starts at iteration 1, which is
        // why the recorded items all have iteration 1 or more.
        aggregation->SetCurrentIteration(conditioning ? 0 : 1);
        state.SetTotalScripts(aggregation->GetTotalScripts(!debug, conditioning));
        controller.SetAggregation(aggregation);
        ResultsFile& results = controller.GetResultsFile();
        results.SetBenchmark(GetProductName());
        results.SetVersion(GetProductVersion());
        results.SetBitness(GetProductBitness());

        // The controller's end is made first because the harness's end is built around it; the
        // harness connects before the controller is given its end and initialized.
        auto* controllerEnd = new LocalMessage(&controller, MI::kControllerEventId);
        auto* harnessEnd = new LocalMessage(&harness, MI::kHarnessEventId, controllerEnd);
        harness.SetTransport(harnessEnd);
        harnessEnd->Connect();
        controller.SetTransport(controllerEnd);
        controller.Initialize();
        // Run only starts the run; the pump then delivers the messages between the two ends until
        // the controller reports that it is done.
        ASSERT_TRUE(controller.Run());
        ASSERT_TRUE(RunUntilDone(m_pump, controller));
    }

    // Uses EXPECT rather than ASSERT, so a results file that fails to read still gives the caller
    // an object to inspect.
    std::unique_ptr<ResultsFile> SavedResults()
    {
        auto results = std::make_unique<ResultsFile>();
        EXPECT_TRUE(results->Read(controller.GetControllerState().GetResultsFileName(), true));
        return results;
    }

    // The one error folder of the run.
    fs::path ErrorFolder()
    {
        const fs::path errors = fs::path(controller.GetControllerState().GetResultsDir().ToStdString()) / "Errors";
        EXPECT_TRUE(fs::is_directory(errors));
        // Returning an empty path makes the caller's file checks fail instead of iterating a
        // directory that does not exist.
        if (!fs::is_directory(errors))
            return {};
        return fs::directory_iterator(errors)->path();
    }

    // Declared before m_dir, whose initializer uses its path, so member order matters here.
    TempDir m_work;
    ScopedEnv m_dir{"BENCHMARK_DIR", (m_work.Path() / "inst").string()};
    // Nothing a test does may restart this machine.
    ScopedEnv m_reboot{"BENCHMARK_REBOOT_COMMAND", "/bin/true"};
    EventPump m_pump;
    BufferLog* m_log = nullptr;
    // Records each state kind the controller reports to its owner; the tests look at the last one.
    OwnerRecorder owner;
    Harness harness;
    // Declared after owner and harness, so it is destroyed before either of them.
    Controller controller{&owner, 7, "test"};
};

TEST_F(ControllerRunTest, TwoGroupsTwoIterationsWithConditioningAreRatedAndSigned)
{
    // Two groups, two measured iterations, a conditioning pass, no debug and no retries.
    RunGroups({"A", "B"}, 2, true, false, 0);

    const auto results = SavedResults();
    EXPECT_EQ(results->GetErrorCode(), 0) << results->GetErrorMessage();
    EXPECT_TRUE(results->GetValid());
    // The conditioning pass runs both workloads but records nothing.
    ASSERT_EQ(results->GetResultItemCount(), 4);
    for (int index = 0; index < results->GetResultItemCount(); ++index)
        EXPECT_GE(results->GetResultItem(index)->iteration, 1);
    // A's single operation takes 500 ms against a calibration of 500, giving 1000; B's calibration
    // of 1000 gives 2000.
    EXPECT_DOUBLE_EQ(results->GetScenarioScore("A", 0), 1000.0);
    EXPECT_DOUBLE_EQ(results->GetScenarioScore("B", 0), 2000.0);
    // The overall rating is the geometric mean of the two overall groups, sqrt(1000 × 2000) ≈
    // 1414.21.
    EXPECT_NEAR(results->GetOverallPerformance(), std::sqrt(1000.0 * 2000.0), 0.01);
    EXPECT_EQ(owner.kinds.back(), StateKind::Done);
    // Six scripts ran: two in the conditioning pass and four measured.
    EXPECT_EQ(controller.GetControllerState().GetScriptCount(), 6);
}

TEST_F(ControllerRunTest, DebugScriptLogKeepsOneHeaderPerWorkloadPassInOrder)
{
    // Debug run over two iterations with no conditioning, so the log has four workload passes.
    RunGroups({"A", "B"}, 2, false, true, 0);

    std::ifstream scriptLog(controller.GetControllerState().GetResultsDir().ToStdString() + "scriptlog.txt",
                            std::ios::binary);
    const std::string logText((std::istreambuf_iterator<char>(scriptLog)), std::istreambuf_iterator<char>());
    // The file is the headers in the order the workloads ran, nothing before them.
    EXPECT_EQ(logText.rfind("// Benchmark: ", 0), 0u) << logText;
    size_t at = 0;
    for (const char* pass : {"Scenario: A, Section: scripts, Iteration: 1", "Scenario: B, Section: scripts, Iteration: 1",
                             "Scenario: A, Section: scripts, Iteration: 2", "Scenario: B, Section: scripts, Iteration: 2"}) {
        // Each search starts where the last header was found, so a header that is present but out
        // of order still fails.
        at = logText.find(pass, at);
        ASSERT_NE(at, std::string::npos) << pass << " missing or out of order in\n" << logText;
    }
}

TEST_F(ControllerRunTest, ScriptFailingOnceIsRetriedAfterTheLastCheckpoint)
{
    // F fails on its first run and up to two retries are allowed, so the run still ends without an
    // error.
    RunGroups({"A", "F"}, 1, false, true, 2);

    const auto results = SavedResults();
    EXPECT_EQ(results->GetErrorCode(), 0) << results->GetErrorMessage();
    // A and F each record one item; F's failed first attempt records nothing.
    EXPECT_EQ(results->GetResultItemCount(), 2);
    const fs::path folder = ErrorFolder();
    // The application log reaches the error folder only because RunGroups installed the buffered
    // log.
    EXPECT_TRUE(fs::is_regular_file(folder / "applog.txt"));
    ControllerState kept;
    ASSERT_TRUE(kept.Read(wxString((folder / "ctrstate.xml").string()), true));
    // The state copy taken into the error folder already counts the one retry.
    EXPECT_EQ(kept.GetRetryCount(), 1);
    // The retried workload's log header tells the retry.
    std::ifstream scriptLog(controller.GetControllerState().GetResultsDir().ToStdString() + "scriptlog.txt");
    const std::string logText((std::istreambuf_iterator<char>(scriptLog)), std::istreambuf_iterator<char>());
    EXPECT_NE(logText.find("Scenario: F, Section: scripts, Iteration: 1, Retry: 1"), std::string::npos) << logText;
    // The checks above still count when the screen capture part is skipped, since the skip comes
    // after them.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "the screen capture needs a display (run under xvfb-run)";
    wxImage picture;
    // The JPEG handler has to be registered before wxImage can load the capture.
    wxImage::AddHandler(new wxJPEGHandler);
    EXPECT_TRUE(picture.LoadFile(wxString((folder / "error.jpg").string()), wxBITMAP_TYPE_JPEG));
    EXPECT_GT(picture.GetWidth(), 0);
}

TEST_F(ControllerRunTest, ScriptErrorWithoutRetriesEndsTheRunWithItsCode)
{
    // X fails on every run and no retries are allowed, so the run stops at its first failure.
    RunGroups({"A", "X"}, 1, false, true, 0);

    const auto results = SavedResults();
    EXPECT_EQ(results->GetErrorCode(), 3002);
    EXPECT_EQ(results->GetErrorMessage(), "Script exited unexpectedly");
    // Only A, which ran before X, left a result item.
    EXPECT_EQ(results->GetResultItemCount(), 1);
    EXPECT_TRUE(fs::is_regular_file(ErrorFolder() / "applog.txt"));
}

}  // namespace
