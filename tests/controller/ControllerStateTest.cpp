/*
 * Checks the controller state class on its own: its initial values, saving and signed reading, the
 * exact file format, resetting between runs, the run option rules, the ways reading can fail,
 * schema validation and the naming of results folders. Installation makes a temporary
 * BENCHMARK_DIR holding only the state file's schema, and most tests write a state there, edit the
 * file as text and read it back. FillEveryField and ExpectEveryFieldFilled are used as a pair: one
 * sets each field checked by the other away from its initial value, so a field lost on the way
 * through the file shows up as a failed expectation. Reads with true check the file's signature
 * and reads with false skip that check, which lets tests edit a saved file and still read it.
 */
#include "ControllerState.h"
#include "Xml2Schema.h"

#include "LogCapture.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// The source tree: from the test environment, else from where this file lies
// (tests/controller/ in the tree).
fs::path SourceDir()
{
    // An empty TARVIK_SOURCE_DIR counts as unset.
    if (const char* source = std::getenv("TARVIK_SOURCE_DIR"); source != nullptr && *source != '\0')
        return source;
    // Three parent steps go from this file up through tests/controller to the root of the tree,
    // which works only while __FILE__ is a full path.
    return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

// A throw-away installation with the state file's schema in Config/Schema,
// found through BENCHMARK_DIR like the runner finds it.
class Installation {
public:
    // m_dir is declared before m_root, so the temporary folder exists before its path is exported
    // as BENCHMARK_DIR.
    Installation()
        : m_root("BENCHMARK_DIR", m_dir.Path().string())
    {
        fs::create_directories(m_dir.Path() / "Config" / "Schema");
        fs::create_directories(m_dir.Path() / "bin");
        // Only CtrState.xsd is installed, which is enough for state files and nothing else.
        fs::copy_file(SourceDir() / "installation" / "Config" / "Schema" / "CtrState.xsd",
                      m_dir.Path() / "Config" / "Schema" / "CtrState.xsd");
        Xml2Schema::ReleaseSearchList();
    }
    ~Installation() { Xml2Schema::ReleaseSearchList(); }

    const TempDir& Dir() const { return m_dir; }
    // The path that "%BENCHMARK_DIR%/bin/ctrstate.xml" expands to, which the read error messages
    // name.
    std::string StateFile() const { return m_dir.File("bin/ctrstate.xml"); }
    std::string Schema() const { return m_dir.File("Config/Schema/CtrState.xsd"); }

    // Replaces the first occurrence of a text in a file of the installation.
    void Edit(const std::string& name, const std::string& from, const std::string& to) const
    {
        std::string content = m_dir.Read(name);
        const size_t at = content.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        content.replace(at, from.size(), to);
        m_dir.Write(name, content);
    }

private:
    TempDir m_dir;
    ScopedEnv m_root;
};

wxDateTime MakeTime(int year, wxDateTime::Month month, int day, int hour, int minute, int second)
{
    // wxDateTime takes day, month and year in that order, then hour, minute and second, each cast
    // to wxDateTime_t.
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year,
                      static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute),
                      static_cast<wxDateTime::wxDateTime_t>(second));
}

// A state with every stored field away from its initial value.
void FillEveryField(ControllerState& state)
{
    state.SetDebug(true);
    state.SetInstrument(true);
    state.SetVerbose(true);
    state.SetResume(true);
    state.SetNoReboot(true);
    state.SetNoAutoConfig(true);
    state.SetExitApplication(true);
    state.SetFirstRun(true);
    state.SetNoSysInfo(true);
    state.SetStopBenchmark(true);
    state.SetConditioningRun(false);
    state.SetProcessIdleTask(false);
    state.SetCompletedRun(true);
    state.SetExpectedDisconnect(true);
    state.SetIpAddress("192.168.1.20");
    state.SetLocal(false);
    state.SetIteration(4);
    state.SetCurrentIteration(2);
    // The ampersand, the angle brackets and the non-ASCII characters check that the saved text is
    // escaped and encoded as UTF-8 and comes back unchanged.
    state.SetProjectName(wxString::FromUTF8("R&D <Büro> 東京"));
    state.SetScreenResolution("1920 by 1080");
    state.SetResultsFileName("/opt/tarvik/Results/R-2014-05-05 14.07/R.fdr");
    state.SetTotalScripts(42);
    state.SetScriptCount(17);
    state.SetRebootScriptCount(12);
    state.SetRetryCount(1);
    state.SetRetryMax(7);
    // A negative wait checks that signed numbers round-trip.
    state.SetRetryWait(-30);
    state.SetErrorCode(3001);
    state.SetTimerState(0);
    state.SetMeasureItemIndex(9);
    state.SetTimestamp(MakeTime(2014, wxDateTime::May, 5, 14, 7, 33));
    state.SetBenchmark("Tarvik 2014");
    state.SetPrecision(1.5);
    state.SetMaxIterations(12);
    state.SetPrecisionReached(true);
    state.SetNextSpeedProbe(4);
    wxArrayString groups;
    groups.Add("OP");
    groups.Add("FA");
    state.SetSelectedGroupIds(groups);
}

// Mirrors FillEveryField one field at a time, so the two have to be changed together.
void ExpectEveryFieldFilled(const ControllerState& state)
{
    EXPECT_TRUE(state.GetDebug());
    EXPECT_TRUE(state.GetInstrument());
    EXPECT_TRUE(state.GetVerbose());
    EXPECT_TRUE(state.GetResume());
    EXPECT_TRUE(state.GetNoReboot());
    EXPECT_TRUE(state.GetNoAutoConfig());
    EXPECT_TRUE(state.GetExitApplication());
    EXPECT_TRUE(state.GetFirstRun());
    EXPECT_TRUE(state.GetNoSysInfo());
    EXPECT_TRUE(state.GetStopBenchmark());
    EXPECT_FALSE(state.GetConditioningRun());
    EXPECT_FALSE(state.GetProcessIdleTask());
    EXPECT_TRUE(state.GetCompletedRun());
    EXPECT_TRUE(state.GetExpectedDisconnect());
    EXPECT_EQ(state.GetIpAddress(), "192.168.1.20");
    EXPECT_FALSE(state.GetLocal());
    EXPECT_EQ(state.GetIteration(), 4);
    EXPECT_EQ(state.GetCurrentIteration(), 2);
    EXPECT_EQ(state.GetProjectName(), wxString::FromUTF8("R&D <Büro> 東京"));
    EXPECT_EQ(state.GetScreenResolution(), "1920 by 1080");
    EXPECT_EQ(state.GetResultsFileName(), "/opt/tarvik/Results/R-2014-05-05 14.07/R.fdr");
    EXPECT_EQ(state.GetTotalScripts(), 42);
    EXPECT_EQ(state.GetScriptCount(), 17);
    EXPECT_EQ(state.GetRebootScriptCount(), 12);
    EXPECT_EQ(state.GetRetryCount(), 1);
    EXPECT_EQ(state.GetRetryMax(), 7);
    EXPECT_EQ(state.GetRetryWait(), -30);
    EXPECT_EQ(state.GetErrorCode(), 3001);
    EXPECT_EQ(state.GetTimerState(), 0);
    EXPECT_EQ(state.GetMeasureItemIndex(), 9);
    EXPECT_EQ(state.GetTimestamp(), MakeTime(2014, wxDateTime::May, 5, 14, 7, 33));
    EXPECT_EQ(state.GetBenchmark(), "Tarvik 2014");
    EXPECT_DOUBLE_EQ(state.GetPrecision(), 1.5);
    EXPECT_EQ(state.GetMaxIterations(), 12);
    EXPECT_TRUE(state.GetPrecisionReached());
    EXPECT_EQ(state.GetNextSpeedProbe(), 4);
    // ASSERT stops here on a wrong count, so the indexing below never goes past the end.
    ASSERT_EQ(state.GetSelectedGroupIds().size(), 2u);
    EXPECT_EQ(state.GetSelectedGroupIds()[0], "OP");
    EXPECT_EQ(state.GetSelectedGroupIds()[1], "FA");
}

bool XmllintAvailable()
{
    // The shell's command -v exits with 0 only when xmllint is found on the PATH.
    return std::system("command -v xmllint > /dev/null 2>&1") == 0;
}

} // namespace

TEST(ControllerState, StartsWithTheInitialValuesOfANewRunner)
{
    // Taken before construction, so the new state's timestamp must be now or later, less one
    // second of slack.
    const wxDateTime before = wxDateTime::Now();
    ControllerState state;
    EXPECT_FALSE(state.GetDebug());
    EXPECT_FALSE(state.GetResume());
    EXPECT_FALSE(state.GetNoReboot());
    EXPECT_TRUE(state.GetConditioningRun());
    EXPECT_TRUE(state.GetProcessIdleTask());
    EXPECT_TRUE(state.GetLocal());
    // -1 marks no iteration yet, apart from the 0 that a missing element reads as.
    EXPECT_EQ(state.GetIteration(), -1);
    EXPECT_EQ(state.GetCurrentIteration(), -1);
    EXPECT_EQ(state.GetRetryMax(), 0);
    EXPECT_EQ(state.GetRetryWait(), 0);
    EXPECT_EQ(state.GetTimerState(), 2);
    EXPECT_TRUE(state.GetProjectName().empty());
    EXPECT_TRUE(state.GetSelectedGroupIds().empty());
    EXPECT_EQ(state.GetMinIters(), 1);
    EXPECT_DOUBLE_EQ(state.GetIdleMult(), 1.0);
    EXPECT_TRUE(state.GetWirelessAddress().empty());
    ASSERT_TRUE(state.GetTimestamp().IsValid());
    EXPECT_GE(state.GetTimestamp(), before - wxTimeSpan::Second());
    // The default file name keeps the %BENCHMARK_DIR% placeholder, which is expanded when the file
    // is used.
    EXPECT_EQ(ControllerState::GetDefaultFileName(), "%BENCHMARK_DIR%/bin/ctrstate.xml");
}

TEST(ControllerState, EveryFieldSurvivesSaveAndSignedRead)
{
    Installation installation;
    ControllerState written;
    FillEveryField(written);
    // Saved and read through the placeholder path, so both calls expand BENCHMARK_DIR.
    ASSERT_TRUE(written.Save("%BENCHMARK_DIR%/bin/ctrstate.xml"));

    ControllerState read;
    LogCapture log;
    // A true second argument checks the signature, so this also proves that a saved file signs and
    // verifies.
    ASSERT_TRUE(read.Read("%BENCHMARK_DIR%/bin/ctrstate.xml", true)) << log.All();
    ExpectEveryFieldFilled(read);

    // Saving what was read gives the same file again: nothing drifts between resumes.
    const std::string first = installation.Dir().Read("bin/ctrstate.xml");
    // Saving the read state to the expanded path must give the same bytes, signature included, as
    // the first save.
    ASSERT_TRUE(read.Save(installation.StateFile()));
    EXPECT_EQ(installation.Dir().Read("bin/ctrstate.xml"), first);
}

TEST(ControllerState, StateOfARunStartedBeforeTheEndOfIteratingOnPrecisionStillReads)
{
    Installation installation;
    ControllerState written;
    FillEveryField(written);
    ASSERT_TRUE(written.Save(installation.StateFile()));
    // Precision was saved with two decimals, so 1.5 appears as 1.50 in the file.
    installation.Edit("bin/ctrstate.xml", "<precision>1.50</precision>", "");
    installation.Edit("bin/ctrstate.xml", "<maxiterations>12</maxiterations>", "");
    installation.Edit("bin/ctrstate.xml", "<precisionreached>true</precisionreached>", "");
    installation.Edit("bin/ctrstate.xml", "<nextspeedprobe>4</nextspeedprobe>", "");

    ControllerState read;
    LogCapture log;
    // The signature is not checked because the edits above have broken it.
    ASSERT_TRUE(read.Read(installation.StateFile(), false)) << log.All();
    EXPECT_EQ(read.GetProjectName(), written.GetProjectName());
    // With the four elements gone, the read state has no precision target, no reached flag and a
    // next speed probe of 0.
    EXPECT_FALSE(read.HasPrecisionTarget());
    EXPECT_FALSE(read.GetPrecisionReached());
    EXPECT_EQ(read.GetNextSpeedProbe(), 0);
}

TEST(ControllerState, FileHasTheDocumentedShape)
{
    Installation installation;
    ControllerState state;
    FillEveryField(state);
    ASSERT_TRUE(state.Save(installation.StateFile()));
    const std::string text = installation.Dir().Read("bin/ctrstate.xml");
    // rfind with position 0 checks that the declaration is the very first text in the file.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_NE(text.find("<controllerstate xmlns=\"http://schemas.velmora.com/tarvik2014\""), std::string::npos);
    EXPECT_NE(text.find("http://schemas.velmora.com/tarvik2014 CtrState.xsd"), std::string::npos);
    EXPECT_NE(text.find("<debug>true</debug>"), std::string::npos);
    EXPECT_NE(text.find("<conditioningrun>false</conditioningrun>"), std::string::npos);
    EXPECT_NE(text.find("<timestamp>2014-05-05 14:07:33</timestamp>"), std::string::npos);
    // Groups are written one per element, indented six spaces, in the order they were selected.
    EXPECT_NE(text.find("<selectedgroups>\n      <group>OP</group>\n      <group>FA</group>"), std::string::npos);
    // The signature comes straight after the closing configdata element.
    EXPECT_NE(text.find("</configdata>\n  <signature>"), std::string::npos);
    // The order of the elements is part of the format.
    EXPECT_LT(text.find("<debug>"), text.find("<instrument>"));
    EXPECT_LT(text.find("<expecteddisconnect>"), text.find("<ipaddress>"));
    EXPECT_LT(text.find("<ipaddress>"), text.find("<local>"));
    EXPECT_LT(text.find("<measureitemindex>"), text.find("<timestamp>"));
    EXPECT_LT(text.find("<benchmark>"), text.find("<selectedgroups>"));
}

TEST(ControllerState, ResetClearsTheRunButKeepsTheOptions)
{
    ControllerState state;
    FillEveryField(state);
    // Error message, minimum iterations and idle multiplier are not filled by FillEveryField, so
    // they are set here to check what Reset does with them.
    state.SetErrorMessage("Script error");
    state.SetMinIters(3);
    state.SetIdleMult(2.5);
    const wxDateTime before = wxDateTime::Now();
    // Taken before Reset, so the renewed timestamp must be now or later, less one second of slack.
    state.Reset();

    // Kept: the options that outlive a run.
    EXPECT_TRUE(state.GetDebug());
    EXPECT_TRUE(state.GetInstrument());
    EXPECT_TRUE(state.GetVerbose());
    EXPECT_TRUE(state.GetNoReboot());
    EXPECT_TRUE(state.GetNoAutoConfig());
    EXPECT_TRUE(state.GetExitApplication());
    EXPECT_TRUE(state.GetNoSysInfo());
    EXPECT_EQ(state.GetIpAddress(), "192.168.1.20");
    EXPECT_FALSE(state.GetLocal());
    EXPECT_EQ(state.GetRetryMax(), 7);
    EXPECT_EQ(state.GetRetryWait(), -30);
    EXPECT_EQ(state.GetBenchmark(), "Tarvik 2014");
    EXPECT_EQ(state.GetMinIters(), 3);
    EXPECT_DOUBLE_EQ(state.GetIdleMult(), 2.5);

    // Reset: position, counters and run flags.
    EXPECT_FALSE(state.GetResume());
    EXPECT_FALSE(state.GetFirstRun());
    EXPECT_FALSE(state.GetStopBenchmark());
    // Unlike a new state, a reset state has conditioning run and idle task off.
    EXPECT_FALSE(state.GetConditioningRun());
    EXPECT_FALSE(state.GetProcessIdleTask());
    EXPECT_FALSE(state.GetCompletedRun());
    EXPECT_FALSE(state.GetExpectedDisconnect());
    EXPECT_EQ(state.GetIteration(), -1);
    EXPECT_EQ(state.GetCurrentIteration(), -1);
    EXPECT_TRUE(state.GetProjectName().empty());
    EXPECT_TRUE(state.GetScreenResolution().empty());
    EXPECT_TRUE(state.GetResultsFileName().empty());
    EXPECT_EQ(state.GetTotalScripts(), 0);
    EXPECT_EQ(state.GetScriptCount(), 0);
    EXPECT_EQ(state.GetRebootScriptCount(), 0);
    EXPECT_EQ(state.GetRetryCount(), 0);
    EXPECT_EQ(state.GetErrorCode(), 0);
    EXPECT_TRUE(state.GetErrorMessage().empty());
    // Timer state goes back to 2, its value in a new state.
    EXPECT_EQ(state.GetTimerState(), 2);
    EXPECT_EQ(state.GetMeasureItemIndex(), 0);
    EXPECT_TRUE(state.GetSelectedGroupIds().empty());
    EXPECT_GE(state.GetTimestamp(), before - wxTimeSpan::Second());
    EXPECT_FALSE(state.HasPrecisionTarget());
    EXPECT_FALSE(state.GetPrecisionReached());
    EXPECT_EQ(state.GetNextSpeedProbe(), 0);
}

TEST(ControllerState, NormalizingEnforcesTheDebugAndNoRebootRules)
{
    struct Case {
        const char* name;
        bool debug;
        bool noReboot;
        bool expectInstrument;
        bool expectNoReboot;
        int expectRetryMax;
        int expectRetryWait;
    };
    const Case cases[] = {
        {"without debug the debug-only switches go", false, true, false, false, 5, 120},
        {"debug keeps them and noreboot stops retries", true, true, true, true, 0, 0},
        {"debug without noreboot keeps the retries", true, false, true, false, 5, 120},
    };
    // wxLog's verbose flag is global, so it is saved here and restored after the cases.
    const bool wasVerbose = wxLog::GetVerbose();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerState state;
        state.SetDebug(c.debug);
        state.SetInstrument(true);
        state.SetNoSysInfo(true);
        state.SetNoAutoConfig(true);
        state.SetNoReboot(c.noReboot);
        state.SetRetryMax(5);
        state.SetRetryWait(120);
        state.SetVerbose(c.debug);
        // Each case sets instrument and nosysinfo together, so one expected value covers both
        // after normalizing.
        state.NormalizeRunOptions();
        EXPECT_EQ(state.GetInstrument(), c.expectInstrument);
        EXPECT_EQ(state.GetNoSysInfo(), c.expectInstrument);
        EXPECT_EQ(state.GetNoReboot(), c.expectNoReboot);
        EXPECT_TRUE(state.GetNoAutoConfig()) << "noautoconfig does not need debug";
        EXPECT_EQ(state.GetRetryMax(), c.expectRetryMax);
        EXPECT_EQ(state.GetRetryWait(), c.expectRetryWait);
        EXPECT_EQ(wxLog::GetVerbose(), c.debug) << "the log follows verbose";
    }
    wxLog::SetVerbose(wasVerbose);
}

TEST(ControllerState, ReadReportsEachKindOfFailure)
{
    Installation installation;
    ControllerState state;
    {
        // Each block has its own capture, so each checks only the messages of its own read.
        LogCapture log;
        EXPECT_FALSE(state.Read("%BENCHMARK_DIR%/bin/ctrstate.xml", true));
        // The message names the expanded path, not the %BENCHMARK_DIR% form passed in.
        EXPECT_TRUE(log.Has(wxLOG_Error, wxString("ControllerState::Read: State file ") + installation.StateFile()
                                             + " does not exist"))
            << log.All();
    }
    {
        // Well-formed XML with the wrong root element is refused as unreadable.
        installation.Dir().Write("bin/ctrstate.xml", "<harnessstate/>");
        LogCapture log;
        EXPECT_FALSE(state.Read(installation.StateFile(), true));
        EXPECT_TRUE(log.Has(wxLOG_Error, wxString("ControllerState::Read: unable to read state file ")
                                             + installation.StateFile()));
    }
    {
        // An unclosed root element is refused even with the signature check off.
        installation.Dir().Write("bin/ctrstate.xml", "<controllerstate>");
        LogCapture log;
        EXPECT_FALSE(state.Read(installation.StateFile(), false));
        EXPECT_TRUE(log.Has(wxLOG_Error, "ControllerState::Read: unable to read state file "));
    }
}

TEST(ControllerState, FileEditedByHandFailsItsSignature)
{
    Installation installation;
    ControllerState written;
    written.SetRetryMax(5);
    ASSERT_TRUE(written.Save(installation.StateFile()));
    // Changing one value leaves the signature of the old content in place.
    installation.Edit("bin/ctrstate.xml", "<retrymax>5</retrymax>", "<retrymax>9</retrymax>");

    ControllerState read;
    LogCapture log;
    EXPECT_FALSE(read.Read(installation.StateFile(), true));
    EXPECT_TRUE(log.Has(wxLOG_Error, "ControllerState::Read: failed to validate state file signature"));
    // The refused read leaves retry max at 0, the value of the fresh state, not the 9 in the file.
    EXPECT_EQ(read.GetRetryMax(), 0) << "nothing of a refused file is taken";

    // Debug runs may skip the check; the edited value is then what counts.
    EXPECT_TRUE(read.Read(installation.StateFile(), false));
    EXPECT_EQ(read.GetRetryMax(), 9);
}

TEST(ControllerState, FileWithoutGroupListCannotBeReadBack)
{
    Installation installation;
    ControllerState written;
    // A fresh state has no selected groups, which is saved as the empty element removed below.
    ASSERT_TRUE(written.Save(installation.StateFile()));
    // Without the schema location the file is not validated, so the parser
    // itself meets the missing list.
    std::string text = installation.Dir().Read("bin/ctrstate.xml");
    const size_t location = text.find(" xsi:schemaLocation=");
    ASSERT_NE(location, std::string::npos);
    // Erases from the space before the attribute through the closing quote of its value: the first
    // find gives the opening quote, and the second starts one past it to find the closing one.
    text.erase(location, text.find('"', text.find('"', location) + 1) + 1 - location);
    const size_t groups = text.find("<selectedgroups/>");
    ASSERT_NE(groups, std::string::npos);
    // With the group list gone the file is still well formed; only parsing the content can notice
    // it.
    text.erase(groups, std::string("<selectedgroups/>").size());
    installation.Dir().Write("bin/ctrstate.xml", text);

    ControllerState read;
    LogCapture log;
    EXPECT_FALSE(read.Read(installation.StateFile(), false));
    // Parse logs its own error and Read then logs that parsing failed, naming the file.
    EXPECT_TRUE(log.Has(wxLOG_Error, "ControllerState::Parse: Could not parse group list")) << log.All();
    EXPECT_TRUE(log.Has(wxLOG_Error, wxString("ControllerState::Read: failed to parse state file ")
                                         + installation.StateFile()));
}

TEST(ControllerState, MissingElementsReadAsEmptyFalseOrZero)
{
    ControllerState state;
    // Load takes the XML text and the name of its root element; Parse then fills the fields from
    // it.
    ASSERT_TRUE(state.Load("<controllerstate><configdata><iteration>12</iteration><local>yes</local>"
                           "<timestamp>5 May 2014</timestamp><selectedgroups><group>MC</group></selectedgroups>"
                           "</configdata></controllerstate>",
                           "controllerstate"));
    ASSERT_TRUE(state.Parse());
    EXPECT_EQ(state.GetIteration(), 12);
    // The value "yes" reads as false, since only the text "true" is true.
    EXPECT_FALSE(state.GetLocal()) << "only \"true\" is true";
    EXPECT_FALSE(state.GetConditioningRun());
    EXPECT_EQ(state.GetCurrentIteration(), 0);
    EXPECT_EQ(state.GetTimerState(), 0);
    EXPECT_TRUE(state.GetProjectName().empty());
    // A timestamp that is not in the saved format reads as an invalid time.
    EXPECT_FALSE(state.GetTimestamp().IsValid());
    ASSERT_EQ(state.GetSelectedGroupIds().size(), 1u);
    EXPECT_EQ(state.GetSelectedGroupIds()[0], "MC");
    // A state without a start time still saves, and names no time in its folder.
    EXPECT_TRUE(state.Serialize());
    // Project dir names are project name, dash, start time; with no name and no valid time only
    // the dash remains.
    EXPECT_EQ(state.GetProjectDirName(), "-");
}

TEST(ControllerState, SavedFilesMatchTheSchema)
{
    Installation installation;
    ControllerState state;
    ASSERT_TRUE(state.Save(installation.StateFile()));
    ControllerState filled;
    FillEveryField(filled);
    ASSERT_TRUE(filled.Save(installation.Dir().File("bin/filled.xml")));

    // Validation through the XML layer, with the schema found via BENCHMARK_DIR.
    for (const std::string& file : {installation.StateFile(), installation.Dir().File("bin/filled.xml")}) {
        Xml2Document document;
        // The true argument makes the parse validate against the schema named in the file, found
        // through BENCHMARK_DIR.
        EXPECT_TRUE(document.ParseFile(file, true)) << file;
    }
    if (!XmllintAvailable())
        GTEST_SKIP() << "xmllint is not installed";
    for (const std::string& file : {installation.StateFile(), installation.Dir().File("bin/filled.xml")}) {
        // xmllint exits with 0 only when the file is well formed and valid against the schema.
        const std::string command = "xmllint --noout --schema '" + installation.Schema() + "' '" + file + "' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
}

TEST(ControllerState, SchemaRefusesMissingMisspeltAndMalformedElements)
{
    Installation installation;
    ControllerState state;
    state.SetRetryMax(5);
    ASSERT_TRUE(state.Save(installation.StateFile()));
    const std::string good = installation.Dir().Read("bin/ctrstate.xml");

    struct Case {
        const char* name;
        std::string from;
        std::string to;
    };
    const Case cases[] = {
        {"misspelt element", "<retrymax>5</retrymax>", "<retrymx>5</retrymx>"},
        {"missing element", "<retrymax>5</retrymax>", ""},
        {"missing group list", "<selectedgroups/>", ""},
        {"number that is not one", "<retrymax>5</retrymax>", "<retrymax>five</retrymax>"},
        {"boolean spelt otherwise", "<debug>false</debug>", "<debug>no</debug>"},
        {"elements out of order", "<debug>false</debug>\n    <instrument>false</instrument>",
         "<instrument>false</instrument>\n    <debug>false</debug>"},
        {"unknown group list entry", "<selectedgroups/>", "<selectedgroups><scenario>OP</scenario></selectedgroups>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = good;
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        installation.Dir().Write("bin/ctrstate.xml", text);

        Xml2Document document;
        EXPECT_FALSE(document.ParseFile(installation.StateFile(), true));
        ControllerState read;
        LogCapture log;
        // The signature check is off, so the refusal comes from schema validation alone.
        EXPECT_FALSE(read.Read(installation.StateFile(), false));
        EXPECT_TRUE(log.Has(wxLOG_Error, "ControllerState::Read: unable to read state file "));
        if (XmllintAvailable()) {
            const std::string command = "xmllint --noout --schema '" + installation.Schema() + "' '"
                                        + installation.StateFile() + "' 2>/dev/null";
            EXPECT_NE(std::system(command.c_str()), 0);
        }
    }
}

TEST(ControllerState, ResultsFoldersAreNamedAfterProjectAndStartMinute)
{
    Installation installation;
    ControllerState state;
    state.SetProjectName("Test");
    state.SetTimestamp(MakeTime(2014, wxDateTime::May, 5, 14, 7, 59));
    const std::string root = installation.Dir().Path().string();
    // The top results folder is the BENCHMARK_DIR path with "/Results/" added.
    EXPECT_EQ(state.GetTopResultsDir(), root + "/Results/");
    // The time is written to the minute, hours and minutes joined by a dot, so the 59 seconds are
    // dropped.
    EXPECT_EQ(state.GetProjectDirName(), "Test-2014-05-05 14.07");
    EXPECT_EQ(state.GetResultsDir(), root + "/Results/Test-2014-05-05 14.07/");
    // The results file is named after the project with the .fdr extension, inside the project
    // folder.
    EXPECT_EQ(state.ComposeResultsFileName(), root + "/Results/Test-2014-05-05 14.07/Test.fdr");

    ASSERT_TRUE(state.CreateProjectDir());
    EXPECT_TRUE(fs::is_directory(root + "/Results/Test-2014-05-05 14.07"));

    // A second run of the same project in the same minute shares the folder.
    ControllerState second;
    second.SetProjectName("Test");
    // 14:07:02 and 14:07:59 fall in the same minute, so both states give the same folder.
    second.SetTimestamp(MakeTime(2014, wxDateTime::May, 5, 14, 7, 2));
    EXPECT_EQ(second.GetResultsDir(), state.GetResultsDir());
    EXPECT_TRUE(second.CreateProjectDir()) << "an existing folder is accepted";
}

TEST(ControllerState, ResultsFolderCreationFailuresAreReported)
{
    TempDir dir;
    // Neither the installation folder nor its parent exists, so even the top Results folder cannot
    // be made.
    ScopedEnv root("BENCHMARK_DIR", dir.File("missing/install"));
    ControllerState state;
    state.SetProjectName("Test");
    {
        LogCapture log;
        EXPECT_FALSE(state.CreateProjectDir());
        EXPECT_TRUE(log.Has(wxLOG_Error, wxString("ControllerState::CreateTopResultsDir: unable to create directory ")
                                             + dir.File("missing/install") + "/Results/"))
            << log.All();
    }

    // Declared after root, so it is undone first and root then restores the variable as it was
    // before the test.
    ScopedEnv present("BENCHMARK_DIR", dir.Path().string());
    // The slash in the name makes the project folder path run through a folder that does not
    // exist, so creating it fails.
    state.SetProjectName("../escape");
    LogCapture log;
    EXPECT_FALSE(state.CreateProjectDir());
    EXPECT_TRUE(log.Has(wxLOG_Error, "ControllerState::CreateProjectDir: unable to create directory "));
    // The top Results folder is created before the project folder is tried.
    EXPECT_TRUE(fs::is_directory(dir.Path() / "Results")) << "the top folder is made first";
    // Only Results is left in the temporary folder after the failed attempt.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1)
        << "nothing is created outside Results";
}

TEST(ControllerState, GroupSelectionGoesBothWays)
{
    GroupItem op;
    op.id = "OP";
    GroupItem mc;
    mc.id = "MC";
    GroupItem fa;
    fa.id = "FA";
    const GroupRefList groups{&op, &mc, &fa};
    op.selected = true;
    fa.selected = true;

    ControllerState state;
    // The ids are taken from the selected groups in list order, so OP comes before FA and the
    // unselected MC is left out.
    state.SetSelectedGroups(groups);
    ASSERT_EQ(state.GetSelectedGroupIds().size(), 2u);
    EXPECT_EQ(state.GetSelectedGroupIds()[0], "OP");
    EXPECT_EQ(state.GetSelectedGroupIds()[1], "FA");

    wxArrayString stored;
    stored.Add("MC");
    stored.Add("XX");
    state.SetSelectedGroupIds(stored);
    // Each group's flag is set by whether its id is in the stored list: OP and FA are cleared, MC
    // is set, and the unknown XX is ignored.
    state.ApplySelectedGroups(groups);
    EXPECT_FALSE(op.selected);
    EXPECT_TRUE(mc.selected);
    EXPECT_FALSE(fa.selected);
}
