/*
 * Builds one installation with the real tool's mkinstall verb in quick mode and checks what it
 * wrote: scenario files that are signed, valid against the schema and whose stored digests match
 * the files they name, a signed calibration machine description, encrypted workload inputs and no
 * reboot step. RunTool runs the tool through the shell and captures its standard output and error
 * in files of a scratch folder. The fixture keeps the installation and the scratch folder in
 * statics for the whole suite. Every fixture test first asserts that this one build succeeded. The
 * last test builds from an edited copy of the source tree to check that a broken script line stops
 * the build.
 */
#include "Aggregation.h"
#include "CalibrationSystem.h"
#include "CryptoHelpers.h"
#include "KeyText.h"
#include "Paths.h"
#include "Scenario.h"

#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace {

// Returns the tool's exit status, or -1 when the shell did not exit normally, for example when a
// signal ended it; the caller reads the captured streams through scratch.File("out") and
// scratch.File("err"), which each run overwrites.
int RunTool(const std::string& arguments, const TempDir& scratch)
{
    const std::string command = BuildDir() + "/tools/tarvik2014-tool " + arguments + " >" + scratch.File("out")
                                + " 2>" + scratch.File("err");
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Builds one quick installation for all tests of this file.
class MkinstallTest : public testing::Test {
protected:
    // Runs once before the first test of the suite. The exit code is stored here rather than
    // asserted, so each test reports a failed build through SetUp together with the tool's error
    // output.
    static void SetUpTestSuite()
    {
        s_install = new TempDir;
        s_scratch = new TempDir;
        s_exitCode = RunTool("mkinstall " + s_install->File("inst") + " --quick", *s_scratch);
    }
    // Pairs with SetUpTestSuite: both folders live exactly as long as the suite.
    static void TearDownTestSuite()
    {
        delete s_install;
        delete s_scratch;
    }
    // An ASSERT in SetUp stops the test before its body, so no test goes on to check files of an
    // installation that failed to build.
    void SetUp() override { ASSERT_EQ(s_exitCode, 0) << s_scratch->Read("err"); }

    // The installation folder that mkinstall was given; the tests set BENCHMARK_DIR to it before
    // they read installed files through %BENCHMARK_DIR% paths.
    static std::string Root() { return s_install->File("inst"); }

    static TempDir* s_install;
    static TempDir* s_scratch;
    static int s_exitCode;
};

TempDir* MkinstallTest::s_install = nullptr;
TempDir* MkinstallTest::s_scratch = nullptr;
int MkinstallTest::s_exitCode = -1;

// Collects the distinct values of the aggregation's scenario measures, in the order they are first
// seen; a file named by several measures counts once, which is what lets the first test expect
// exactly three files.
std::vector<wxString> ScenarioFiles(const Aggregation& aggregation)
{
    std::vector<wxString> files;
    for (const auto& measure : aggregation.GetMeasures()) {
        if (measure->type == "scenario" && std::find(files.begin(), files.end(), measure->value) == files.end())
            files.push_back(measure->value);
    }
    return files;
}

} // namespace

TEST_F(MkinstallTest, FilesAreSignedValidAndTheirDigestsHold)
{
    // While this object lives, %BENCHMARK_DIR% in the aggregation and scenario paths expands to
    // this installation.
    ScopedEnv root("BENCHMARK_DIR", Root());
    Aggregation aggregation;
    ASSERT_TRUE(aggregation.Read("%BENCHMARK_DIR%/Config/Tarvik2014.agt", true));
    const std::vector<wxString> files = ScenarioFiles(aggregation);
    ASSERT_EQ(files.size(), 3u);
    for (const wxString& file : files) {
        Scenario scenario;
        ASSERT_TRUE(scenario.Read(file, true, false)) << file;  // schema and signature
        EXPECT_FALSE(scenario.GetHashTable().empty());
        // Each entry maps a key to the stored hex SHA-1; a file that cannot be read gives an empty
        // string through value_or, so it fails against any stored digest and the message names the
        // key.
        for (const auto& [key, digest] : scenario.GetHashTable())
            EXPECT_EQ(Sha1FileHex(ExpandPath(scenario.GetHashPath(key))).value_or(""), digest) << key;
        // A second, independent check: xmllint validates the file against the installed schema and
        // exits with 0 only when the file is valid; its messages are discarded, so a failure names
        // only the file.
        const std::string command = "xmllint --noout --schema " + Root() + "/Config/Schema/Scenario.xsd "
                                    + ExpandPath(file).ToStdString() + " 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << file;
    }
}

TEST_F(MkinstallTest, TheCalibrationMachineIsInstalledSignedForTheInstallation)
{
    ScopedEnv root("BENCHMARK_DIR", Root());
    CalibrationSystem calibration;
    wxString error;
    ASSERT_TRUE(calibration.Read(CalibrationSystem::InstalledPath(), error)) << error;
    EXPECT_TRUE(CalibrationSystem::IsDate(calibration.GetDate()));
    ASSERT_NE(calibration.GetParser(), nullptr);
    EXPECT_FALSE(calibration.GetParser()->GetCpuName().empty());
    EXPECT_GT(calibration.GetParser()->GetMemorySize(), 0);
    // Reads the captured output of the suite's own build; the rebuild test later overwrites the
    // same scratch files, so with the default declaration order this test runs before it.
    EXPECT_NE(s_scratch->Read("out").find("signed Config/CalibrationSystem.xml (calibrated "), std::string::npos)
        << s_scratch->Read("out");
}

TEST_F(MkinstallTest, QuickInstallationHasNoRebootAndEncryptsItsInputs)
{
    ScopedEnv root("BENCHMARK_DIR", Root());
    Aggregation aggregation;
    ASSERT_TRUE(aggregation.Read("%BENCHMARK_DIR%/Config/Tarvik2014.agt", true));
    for (const auto& measure : aggregation.GetMeasures())
        EXPECT_NE(measure->type, "reboot");
    // Each installed input is paired with the start of its plain text, and that start is checked
    // in both directions below.
    const std::pair<const char*, const char*> inputs[] = {
        {"Scripts/OP/inputs/report.txt", "000001 "},
        {"Scripts/MC/inputs/picture.pgm", "P2\n"},
        {"Scripts/FA/inputs/ledger.csv", "id,account"},
    };
    TempDir plain;
    for (const auto& [input, start] : inputs) {
        const std::string installed = Root() + "/" + input;
        // Decrypting into a separate folder with the workload key and IV must succeed, and the
        // result must begin with the expected start.
        ASSERT_TRUE(DecryptFile(installed, plain.File("plain"), GetKeyText(kWorkloadKeyText),
                                GetKeyText(kWorkloadIvText)));
        EXPECT_TRUE(plain.Read("plain").starts_with(start)) << input;
        // The first 16 raw bytes of the installed file must not begin with that start, so an input
        // that was copied without encryption fails here.
        std::ifstream file(installed, std::ios::binary);
        std::string head(16, '\0');
        file.read(head.data(), 16);
        EXPECT_FALSE(head.starts_with(start)) << input << " is installed in the clear";
    }
}

TEST_F(MkinstallTest, RebuildingOverAnInstallationWorksAndBadSourcesFail)
{
    // Building again over an existing installation must succeed.
    EXPECT_EQ(RunTool("mkinstall " + Root() + " --quick", *s_scratch), 0) << s_scratch->Read("err");
    TempDir other;
    // A source folder that does not exist exits with 1 and is named in the error; mkinstall with
    // no target exits with 2.
    EXPECT_EQ(RunTool("mkinstall " + other.File("x") + " --source " + other.File("nowhere"), *s_scratch), 1);
    EXPECT_NE(s_scratch->Read("err").find("is not an installation source"), std::string::npos);
    EXPECT_EQ(RunTool("mkinstall", *s_scratch), 2);
}

// A script line that the harness could not split stops the build, naming
// the scenario file it stands in.
TEST(MkinstallScriptLines, AnUnclosedQuoteStopsTheBuildAndNamesTheScenarioFile)
{
    TempDir work;
    // Works on a copy of the source tree, so the edit never touches the checked-in installation;
    // --source points mkinstall at this copy.
    std::filesystem::copy(SourceDir() + "/installation", work.File("source"), std::filesystem::copy_options::recursive);
    std::string text = work.Read("source/Config/Scenarios/Quick/FA.xml");
    const std::string line = "%BENCHMARK_DIR%/Scripts/FA/ledger-reports</script>";
    // Guards the replace below: if the line were missing, find would return npos and replace would
    // throw.
    ASSERT_NE(text.find(line), std::string::npos);
    text.replace(text.find(line), line.size(), "%BENCHMARK_DIR%/Scripts/FA/ledger-reports 'unclosed</script>");
    work.Write("source/Config/Scenarios/Quick/FA.xml", text);

    // The build fails with 1 on the bad line, and the messages must name the scenario file and
    // quote the token that is not closed.
    EXPECT_EQ(RunTool("mkinstall " + work.File("inst") + " --quick --source " + work.File("source"), work), 1);
    const std::string error = work.Read("err");
    EXPECT_NE(error.find("FA.xml has the script line"), std::string::npos) << error;
    EXPECT_NE(error.find("'unclosed\": a single quote is not closed"), std::string::npos) << error;
}
