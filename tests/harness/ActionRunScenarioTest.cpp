// The run-scenario action with real script processes (small shell scripts that
// sleep, exit with codes and log through the real tarvik2014-log) and the
// real logger library; fake processes only for exit codes that no process on
// this platform can produce.

#include "HarnessTestSupport.h"
#include "TestInstallation.h"

#include "ScriptProcessFactory.h"
#include "StatusEvent.h"
#include "actions/ActionRunScenario.h"

#include "LogCapture.h"
#include "ProcessLife.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <wx/stopwatch.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The logger program in the build tree; every generated script reaches it through $LOG.
std::string LogProgram()
{
    return BuildDir() + "/outside/logserver/tarvik2014-log";
}

struct ScriptSpec {
    std::string name;
    // $D, set in each script, is the scripts folder, where bodies write *.pid files for
    // WrittenPids.
    std::string body;  // shell commands; $LOG runs tarvik2014-log
    bool concurrent = false;
    bool background = false;
    // Passed to SetIdleTime as is; -1 is the default.
    long idle = -1;
    std::string arguments;  // written after the script's path in the scenario
};

// The run's installation: the scenario schema, the logger library in its bin
// folder, and a folder for the scripts and what they leave behind.
class RunScenarioTest : public testing::Test {
protected:
    RunScenarioTest()
    {
        std::filesystem::create_directories(m_installation.Root().Path() / "bin");
        // The logger library is linked into the installation's bin folder; removing this link
        // makes a run fail with 1003, as WithoutTheLoggerLibraryNothingStarts shows.
        std::filesystem::create_symlink(BuildDir() + "/outside/logserver/liblogserver.so",
                                        m_installation.Root().Path() / "bin" / "liblogserver.so");
        Bind();
    }

    void Bind()
    {
        // Counts done events so Run can require exactly one; the status handler keeps only the
        // parts an event marks as valid.
        m_handler.Bind(EVT_ACTION_DONE, [this](wxCommandEvent&) { ++m_doneCount; }, 0);
        m_handler.Bind(EVT_RUN_STATUS, [this](StatusEvent& event) {
            if (event.IsStatusMessageValid())
                m_statusTexts.push_back(event.GetStatusMessage());
            if (event.IsProgressValid())
                m_progress.push_back(event.GetProgress());
        });
    }

    // The signed text of a scenario whose chosen section holds the scripts.
    wxString ScenarioText(const std::vector<ScriptSpec>& scripts, const wxString& section = "scripts",
                          int timeoutSeconds = 60, int opcount = 0, int calibration = 50000)
    {
        Scenario scenario;
        scenario.SetName("Office");
        scenario.SetVersion("1.2");
        scenario.SetTimeout(timeoutSeconds);
        scenario.SetOpCount(opcount);
        scenario.SetCalibration(calibration);
        ScriptList* list = scenario.GetScriptList(section);
        for (const ScriptSpec& spec : scripts) {
            const std::string path = m_scripts.File(spec.name + ".sh");
            // Each script first sets LOG and D, then runs its body, so a body can log or write pid
            // files without knowing paths.
            m_scripts.Write(spec.name + ".sh", "#!/bin/sh\nLOG=" + LogProgram() + "\nD=" +
                                                   m_scripts.Path().string() + "\n" + spec.body + "\n");
            // owner_all gives the owner read, write and execute and clears all other bits, so the
            // script can be run directly.
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
            // Arguments follow the path on the same line, where the action splits them as a
            // command line.
            const std::string text = spec.arguments.empty() ? path : path + " " + spec.arguments;
            ScriptItem& item = list->Append(std::make_unique<ScriptItem>(text, spec.concurrent, spec.background));
            item.SetIdleTime(spec.idle);
        }
        const std::string file = m_installation.File("scenario.xml");
        // The saved file carries the signature that the action checks outside debug mode; its
        // UTF-8 text is what the request sends.
        EXPECT_TRUE(scenario.Save(file));
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return wxString::FromUTF8(text.str());
    }

    MessageData Request(const wxString& scenarioText, const wxString& section = "scripts", double idleMult = 1.0,
                        const wxString& wirelessAddress = "")
    {
        MessageData request(MessageIds::kRunScenario);
        request.SetString("scenario", scenarioText);
        request.SetString("section", section);
        // With totalscripts 10, two sequential scripts give progress 0, 10 and 20 in the
        // sequential test.
        request.SetInt("scriptcount", 0);
        request.SetInt("totalscripts", 10);
        request.SetDouble("idlemult", idleMult);
        request.SetString("wirelessipaddress", wirelessAddress);
        return request;
    }

    // Runs the action to its end; its response.
    MessageData Run(const MessageData& request, bool debug = false)
    {
        // The action is kept in m_action so a test can reset it before the next run; the request
        // must be set before Run.
        m_action = std::make_unique<ActionRunScenario>(&m_handler, 0, debug);
        m_action->SetRequest(request);
        m_action->SetDebug(debug);
        m_action->Run();
        EXPECT_TRUE(m_pump.Until([this] { return m_doneCount > 0; }));
        // Pumps a little longer with a predicate that never holds, so a second done event would
        // still be counted before the check of exactly one.
        m_pump.Until([] { return false; }, 20);
        EXPECT_EQ(m_doneCount, 1);
        MessageData response(ResponseIdFor(MessageIds::kRunScenario));
        m_action->GetResponse(response);
        return response;
    }

    static wxString Key(const MessageData& message, const wxString& key)
    {
        const auto found = message.GetValues().find(key);
        // '<absent>' tells a missing key apart from an empty value.
        return found == message.GetValues().end() ? wxString("<absent>") : found->second;
    }

    // The ids the scripts wrote into files named *.pid.
    std::vector<long> WrittenPids() const
    {
        std::vector<long> pids;
        for (const auto& entry : std::filesystem::directory_iterator(m_scripts.Path())) {
            if (entry.path().extension() != ".pid")
                continue;
            std::ifstream in(entry.path());
            long pid = 0;
            // A file may hold several ids; long.pid in the halt test holds the script's and its
            // child's.
            while (in >> pid)
                pids.push_back(pid);
        }
        return pids;
    }

    bool NoneAlive(const std::vector<long>& pids)
    {
        // Waits up to 3000 for every id to be gone, since killed processes may take a moment to
        // end.
        return m_pump.Until([&] {
            for (long pid : pids)
                if (IsAlive(pid))
                    return false;
            return true;
        }, 3000);
    }

    static size_t Position(const LogCapture& log, const wxString& text)
    {
        const auto& records = log.Records();
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].text.Contains(text))
                return i;
        // The record count when nothing matches, so in EXPECT_LT a missing record sorts after
        // every found one.
        return records.size();
    }

    TestInstallation m_installation;
    TempDir m_scripts;
    // Both variables are unset for the fixture so the outer environment cannot change the key or
    // the timings; single tests set the multiplier again.
    ScopedEnv m_key{"BENCHMARK_LOGGER_KEY", std::nullopt};
    ScopedEnv m_timeoutMult{"BENCHMARK_TIMEOUT_MULT", std::nullopt};
    EventPump m_pump;
    wxEvtHandler m_handler;
    int m_doneCount = 0;
    std::vector<wxString> m_statusTexts;
    std::vector<int> m_progress;
    std::unique_ptr<ActionRunScenario> m_action;
};

TEST_F(RunScenarioTest, SequentialScriptsRunOneAfterAnotherAndScoreTheirMeasurements)
{
    // The expected scores fit calibration × 1000 ÷ the sum of the measured times: 50000 × 1000 ÷
    // (10000 + 15000) = 2000, with opcount 2 matching the two measurements.
    const wxString text = ScenarioText({{"first", "sleep 0.1; $LOG MEASURE excel recalc 12 10000"},
                                        {"second", "$LOG MEASURE excel save 13 15000"}},
                                       "scripts", 60, 2, 50000);
    LogCapture log;
    const MessageData response = Run(Request(text));
    EXPECT_EQ(Key(response, "status"), "0");
    EXPECT_EQ(Key(response, "errormessage"), "<absent>");
    EXPECT_EQ(Key(response, "name"), "Office");
    EXPECT_EQ(Key(response, "version"), "1.2");
    EXPECT_EQ(Key(response, "scriptcount"), "2");
    EXPECT_DOUBLE_EQ(wxAtof(Key(response, "score")), 2000.0);
    EXPECT_EQ(Key(response, "log"), "<absent>");
    // Sequential scripts: first completes before second is launched.
    EXPECT_LT(Position(log, "completed foreground script first"), Position(log, "launched script second"));
    EXPECT_TRUE(log.Has(wxLOG_Message, "Starting Scenario Stopwatch"));
    EXPECT_EQ(m_statusTexts, (std::vector<wxString>{"first", "second"}));
    // Progress is reported once before the first script and after each script.
    EXPECT_EQ(m_progress, (std::vector<int>{0, 10, 20}));
}

TEST_F(RunScenarioTest, ScoresFollowTheCalibrationAndTheSectionAndTheOpcount)
{
    struct Case {
        const char* section;
        int opcount;
        const char* body;
        const char* status;
        double score;
    } cases[] = {
        {"scripts", 3, "$LOG MEASURE a b 1 10000; $LOG MEASURE a b 2 10000; $LOG MEASURE a b 3 10000", "0", 1666.667},
        // initialize is never scored; opcount 0 answers -1.0 all the same
        {"initialize", 0, "$LOG MEASURE a b 1 10000", "0", -1.0},
        {"scripts", 0, "true", "0", -1.0},
        // measurements that do not fit the opcount are unusable
        {"scripts", 12, "$LOG MEASURE a b 1 10000", "1005", -1.0},
        {"scripts", 1, "$LOG MEASURE a b 12a 10000", "1005", -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.body);
        // Each case builds a new action, so the counter is reset and the old action released
        // first.
        m_doneCount = 0;
        const MessageData response =
            Run(Request(ScenarioText({{"only", c.body}}, c.section, 60, c.opcount, 50000), c.section));
        EXPECT_EQ(Key(response, "status"), c.status);
        EXPECT_NEAR(wxAtof(Key(response, "score")), c.score, 1e-9);
        if (wxString(c.status) == "1005") {
            EXPECT_EQ(Key(response, "errormessage"), "Failed to generate score");
        }
        m_action.reset();
    }
}

TEST_F(RunScenarioTest, DebugReturnsEveryLoggedRecord)
{
    // In debug mode the response's log key holds every record the logger took, each as
    // comma-joined fields on its own line.
    const wxString text = ScenarioText({{"only", "$LOG MEASURE a b 1 100; $LOG INFO hello"}});
    const MessageData response = Run(Request(text), true);
    EXPECT_EQ(Key(response, "log"), "MEASURE,a,b,1,100\nINFO,hello\n");
}

TEST_F(RunScenarioTest, ConcurrentScriptsStartTogetherAndTheSectionWaitsForBoth)
{
    // one is concurrent, so two is launched before any script completes; three waits until both
    // one and two have completed.
    const wxString text = ScenarioText({{"one", "sleep 0.3", true},
                                        {"two", "sleep 0.1"},
                                        {"three", "true"}});
    LogCapture log;
    const MessageData response = Run(Request(text));
    EXPECT_EQ(Key(response, "status"), "0");
    EXPECT_EQ(Key(response, "scriptcount"), "3");
    const size_t launchedTwo = Position(log, "launched script two");
    EXPECT_LT(launchedTwo, Position(log, "completed foreground script"));
    EXPECT_LT(Position(log, "completed foreground script one"), Position(log, "launched script three"));
    EXPECT_LT(Position(log, "completed foreground script two"), Position(log, "launched script three"));
}

TEST_F(RunScenarioTest, ABackgroundScriptKeepsTheSectionOpenUntilItEnds)
{
    // The section ends only after the background watcher, so its measurement counts: 10000 × 1000
    // ÷ (5000 + 5000) = 1000.
    const wxString text = ScenarioText({{"watcher", "sleep 0.4; $LOG MEASURE bg watch 2 5000", false, true},
                                        {"work", "$LOG MEASURE fg work 1 5000"}},
                                       "scripts", 60, 2, 10000);
    LogCapture log;
    const MessageData response = Run(Request(text));
    EXPECT_EQ(Key(response, "status"), "0");
    EXPECT_DOUBLE_EQ(wxAtof(Key(response, "score")), 1000.0);
    EXPECT_LT(Position(log, "completed foreground script work"), Position(log, "completed background script watcher"));
    // The background script shows no status text of its own.
    EXPECT_EQ(m_statusTexts, std::vector<wxString>{"work"});
}

TEST_F(RunScenarioTest, APauseLastsUntilTheScheduledTimeOfTheNextScript)
{
    // first has idle 400 and idlemult is 2.0, so second is due 800 after first started; the logged
    // Ta and Ti add up to 800, and the pause counts as one more script.
    const wxString text = ScenarioText({{"first", "true", false, false, 400}, {"second", "true"}});
    LogCapture log;
    wxStopWatch watch;
    const MessageData response = Run(Request(text, "scripts", 2.0));
    const long elapsed = watch.Time();
    EXPECT_EQ(Key(response, "status"), "0");
    // One for each script and one for the pause.
    EXPECT_EQ(Key(response, "scriptcount"), "3");

    long ta = -1;
    long ti = -1;
    for (const auto& record : log.Records()) {
        if (record.text.StartsWith("ActionRunScenario::OnProcessExit: Ta: "))
            record.text.AfterLast(' ').ToLong(&ta);
        if (record.text.StartsWith("ActionRunScenario::OnProcessExit: Ti: "))
            record.text.AfterLast(' ').ToLong(&ti);
    }
    EXPECT_TRUE(log.Contains("ActionRunScenario::OnProcessExit: Cal: 400"));
    ASSERT_GE(ta, 0);
    // The Pausing line below shows the sum: (400 * 2.00) - Ta gives Ti.
    EXPECT_EQ(ta + ti, 800);
    EXPECT_TRUE(log.Contains(wxString::Format("Pausing for (400 * 2.00) - %ld = %ld milliseconds", ta, ti)));
    EXPECT_TRUE(log.Contains("Completed pause.  Launching next script..."));
    // The pause's status text shows whole seconds, so a pause under a second reads 'Pause 0 sec'.
    EXPECT_EQ(m_statusTexts, (std::vector<wxString>{"first", "Pause 0 sec", "second"}));
    EXPECT_GE(elapsed, 800);
}

TEST_F(RunScenarioTest, ANextScriptAlreadyDueFollowsWithoutAPause)
{
    // Idle 0 makes second due at once, so after first's 50 ms sleep the computed pause is not
    // positive and no pause is counted.
    const wxString text = ScenarioText({{"first", "sleep 0.05", false, false, 0}, {"second", "true"}});
    LogCapture log;
    const MessageData response = Run(Request(text));
    EXPECT_EQ(Key(response, "status"), "0");
    EXPECT_EQ(Key(response, "scriptcount"), "2");
    EXPECT_TRUE(log.Contains("Pause duration <= 0, Launching next script..."));
}

TEST_F(RunScenarioTest, TheTimeOutKillsEveryScriptAndWhatItStarted)
{
    // Multiplier 0.4 on the 1-second time-out ends the run long before any sleep 60.
    ScopedEnv shortTimeout("BENCHMARK_TIMEOUT_MULT", "0.4");
    const wxString text =
        ScenarioText({{"stuck", "sleep 60 & echo $! > $D/stuck-child.pid; echo $$ > $D/stuck.pid; sleep 60", true},
                      {"hidden", "echo $$ > $D/hidden.pid; exec sleep 60", false, true},
                      {"hang", "echo $$ > $D/hang.pid; sleep 60"}},
                     "scripts", 1);
    LogCapture log;
    const MessageData response = Run(Request(text));
    EXPECT_EQ(Key(response, "status"), "3001");
    EXPECT_EQ(Key(response, "errormessage"), "Scenario exceeded timeout");
    const std::vector<long> pids = WrittenPids();
    EXPECT_EQ(pids.size(), 4u);
    EXPECT_TRUE(NoneAlive(pids));
    EXPECT_TRUE(log.Contains("killed foreground script stuck"));
    EXPECT_TRUE(log.Contains("killed background script hidden"));
}

// The multiplier is the number the setting starts with, as the runner reads
// it too: a one-second time-out stretched past the script's two seconds.
TEST_F(RunScenarioTest, TheTimeOutMultiplierIsTheNumberTheSettingStartsWith)
{
    // '5x', '3 ' and '4.0 seconds' read as 5, 3 and 4.0, each stretching the 1-second time-out
    // past the 2-second sleep.
    for (const char* setting : {"5x", "3 ", "4.0 seconds"}) {
        ScopedEnv multiplier("BENCHMARK_TIMEOUT_MULT", setting);
        const wxString text = ScenarioText({{"slow", "sleep 2"}}, "scripts", 1);
        const MessageData response = Run(Request(text));
        EXPECT_EQ(Key(response, "status"), "0") << "BENCHMARK_TIMEOUT_MULT=\"" << setting << "\"";
        // Reset before the next pass, since Run requires exactly one done event.
        m_doneCount = 0;
    }
}

// A script line is a command line: the program, then its words, quotes kept
// together, references expanded in each word, and no shell in between.
TEST_F(RunScenarioTest, ScriptLinesCarryArgumentsSplitAsACommandLine)
{
    // Each check exits non-zero if its argument differs, so status 0 proves all five words arrived
    // as expected.
    const std::string checks = "[ \"$#\" -eq 5 ] || exit 11\n"
                               "[ \"$1\" = --address ] || exit 12\n"
                               "[ \"$2\" = 10.0.0.7 ] || exit 13\n"
                               "[ \"$3\" = 'two words' ] || exit 14\n"
                               "[ \"$4\" = \"$BENCHMARK_DIR/out\" ] || exit 15\n"
                               "[ \"$5\" = '$(touch x); no shell' ] || exit 16\n";
    const wxString text = ScenarioText(
        {{"checked", checks, false, false, -1,
          "--address $IPADDRESS 'two words' %BENCHMARK_DIR%/out \"$(touch x); no shell\""}});
    const MessageData response = Run(Request(text, "scripts", 1.0, "10.0.0.7"));
    EXPECT_EQ(Key(response, "status"), "0");
    EXPECT_EQ(Key(response, "scriptcount"), "1");
}

// A script element spread over lines is one command; a line the harness
// cannot split, or a word whose variable is empty, runs nothing and says why.
TEST_F(RunScenarioTest, ScriptLinesThatCannotBeSplitOrExpandToNothingAreRefused)
{
    ScopedEnv empty("TARVIK_EMPTY_SETTING", "");
    const struct {
        const char* arguments;
        const char* address;
        const char* status;
        const char* logged;
    } cases[] = {
        {"\n   --flag\n  'a\\d'\n", "", "0", ""},
        {"--flag 'a\\d", "", "1001", "of scenario Office: a single quote is not closed"},
        {"--flag $IPADDRESS", "", "1001", "of scenario Office: $IPADDRESS has an empty value"},
        {"--flag %TARVIK_EMPTY_SETTING%", "", "1001", "%TARVIK_EMPTY_SETTING% has an empty value"},
        {"--flag --ip=$IPADDRESS", "", "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The ran file shows whether the script started at all, which only status 0 allows.
        const std::string checks = std::string("touch $D/ran\n[ \"$1\" = --flag ] || exit 11\n")
                                   + "[ \"$#\" -eq 2 ] || exit 12\n";
        const wxString text = ScenarioText({{"checked", checks, false, false, -1, c.arguments}});
        LogCapture log;
        const MessageData response = Run(Request(text, "scripts", 1.0, c.address));
        EXPECT_EQ(Key(response, "status"), c.status);
        EXPECT_EQ(std::filesystem::exists(m_scripts.Path() / "ran"), std::string(c.status) == "0");
        EXPECT_TRUE(log.Contains(c.logged)) << log.All();
        std::filesystem::remove(m_scripts.Path() / "ran");
        m_doneCount = 0;
        m_action.reset();
    }
}

TEST_F(RunScenarioTest, ExitCodesOfScriptsBecomeTheStatus)
{
    struct Case {
        const char* body;
        const char* status;
        const char* errorMessage;
    } cases[] = {
        {"kill -9 $$", "3002", ""},
        // Every plain failure is a script error, told by its last error record.
        {"$LOG ERROR word open 0x80004005 document missing; $LOG ERROR excel save 0x5 'disk full'; exit 3", "3000",
         "save (0x5) disk full"},
        {"exit 1", "3000", ""},
        {"exit 255", "3000", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        m_doneCount = 0;
        const MessageData response = Run(Request(ScenarioText({{"failing", c.body}, {"never", "true"}})));
        EXPECT_EQ(Key(response, "status"), c.status);
        EXPECT_EQ(Key(response, "errormessage"), c.errorMessage);
        // scriptcount stays 1 because a failed script stops the section before 'never' is
        // launched.
        EXPECT_EQ(Key(response, "scriptcount"), "1");
        m_action.reset();
    }
}

// Processes that end when the test says, with any exit code and any id.
class FakeProcess : public ScriptProcess {
public:
    explicit FakeProcess(ScriptProcessObserver& observer) : m_observer(&observer) {}
    // Ids count up from 4000001 using a counter shared by all fakes, so ids differ across cases
    // and tests.
    long Start(const wxString&) override { return m_pid = 4000000 + ++s_started; }
    long GetPid() const override { return m_pid; }
    void Detach() override { m_observer = nullptr; }
    // A fake exists until the action detaches it; Kill and KillGroup always report success.
    bool Exists() const override { return m_observer != nullptr; }
    bool Kill() override { return true; }
    bool KillGroup() override { return true; }
    // The observer may destroy this object.
    void End(int exitCode, long pid = 0)
    {
        if (m_observer != nullptr)
            m_observer->OnScriptProcessExit(pid != 0 ? pid : m_pid, exitCode);
    }

    static inline int s_started = 0;

private:
    ScriptProcessObserver* m_observer;
    long m_pid = 0;
};

class FakeFactory : public ScriptProcessFactory {
public:
    std::unique_ptr<ScriptProcess> Create(ScriptProcessObserver& observer) override
    {
        auto process = std::make_unique<FakeProcess>(observer);
        // A raw pointer only; the action owns the process, so last is usable only while the action
        // holds it.
        last = process.get();
        return process;
    }
    FakeProcess* last = nullptr;
};

TEST_F(RunScenarioTest, CodesOfSystemFaultsAndUnknownProcessesThroughFakeProcesses)
{
    struct Case {
        int code;
        long otherPid;
        int status;
        const char* errorText;
    } cases[] = {
        {0x40000001, 0, 0x40000001, ""},
        {static_cast<int>(0xC0000005), 0, -1073741819, "open (0x80004005) document missing"},
        {0x40000000, 0, 0x40000000, "open (0x80004005) document missing"},
        {0, 99, 1006, "Unknown script process id 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const wxString text = ScenarioText({{"faked", "true"}, {"next", "true"}});
        FakeFactory factory;
        // Installs the fake factory for this scope, so the action creates FakeProcess objects
        // instead of real processes.
        ScopedScriptProcessFactory scoped(factory);
        ActionRunScenario action(&m_handler, 0, false);
        action.SetRequest(Request(text));
        m_doneCount = 0;
        action.Run();
        ASSERT_NE(factory.last, nullptr);
        // A real script logs its failure before it ends.
        std::system((LogProgram() + " ERROR word open 0x80004005 'document missing'").c_str());
        factory.last->End(c.code, c.otherPid);
        ASSERT_TRUE(m_pump.Until([this] { return m_doneCount > 0; }));
        EXPECT_EQ(action.GetStatus(), c.status);
        EXPECT_EQ(action.GetErrorText(), c.errorText);
        MessageData response(ResponseIdFor(MessageIds::kRunScenario));
        action.GetResponse(response);
        // The error message is answered only for a positive status; a negative one leaves the key
        // absent.
        EXPECT_EQ(Key(response, "errormessage"), c.status > 0 ? wxString(c.errorText) : wxString("<absent>"));
    }
}

TEST_F(RunScenarioTest, ScriptsThatCannotStartAndScenariosThatDoNotLoad)
{
    struct Case {
        const char* what;
        wxString text;
        bool debug;
        const char* status;
        const char* errorMessage;
    };
    wxString unsigned_ = ScenarioText({{"a", "true"}});
    // Changing the name after saving breaks the signature.
    unsigned_.Replace("<name>Office</name>", "<name>Offices</name>");
    const wxString badSecond = ScenarioText({{"a", "true"}, {"b", "true"}});
    // Removing b.sh after saving lets a run but makes the launch of b fail.
    std::filesystem::remove(m_scripts.File("b.sh"));
    const Case cases[] = {
        {"not XML", "<scenario", false, "1002", "Failed to load scenario file"},
        {"signature does not hold", unsigned_, false, "1002", "Failed to load scenario file"},
        {"a later script is missing", badSecond, true, "1001", "Unable to launch script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_doneCount = 0;
        const MessageData response = Run(Request(c.text), c.debug);
        EXPECT_EQ(Key(response, "status"), c.status);
        EXPECT_EQ(Key(response, "errormessage"), c.errorMessage);
        m_action.reset();
    }
    // The signature is not checked in debug mode.
    m_doneCount = 0;
    // In debug mode the altered scenario runs with status 0.
    EXPECT_EQ(Key(Run(Request(unsigned_), true), "status"), "0");
    m_doneCount = 0;
    // Text that does not parse still yields no name, even in debug mode.
    EXPECT_EQ(Key(Run(Request("<scenario"), true), "name"), "<absent>");
}

TEST_F(RunScenarioTest, AMissingFirstScriptFailsTheLaunch)
{
    const wxString text = ScenarioText({{"a", "true"}});
    std::filesystem::remove(m_scripts.File("a.sh"));
    // Nothing is launched, so scriptcount stays 0.
    const MessageData response = Run(Request(text));
    EXPECT_EQ(Key(response, "status"), "1001");
    EXPECT_EQ(Key(response, "errormessage"), "Unable to launch script");
    EXPECT_EQ(Key(response, "scriptcount"), "0");
}

TEST_F(RunScenarioTest, AnUnknownSectionHasNoScriptsAndScoresZero)
{
    const wxString text = ScenarioText({{"a", "true"}}, "scripts", 60, 1);
    LogCapture log;
    // The scenario has only a scripts section; asking for cleanup finds no scripts, which succeeds
    // with score 0 even though opcount is 1.
    const MessageData response = Run(Request(text, "cleanup"));
    EXPECT_EQ(Key(response, "status"), "0");
    EXPECT_EQ(wxAtof(Key(response, "score")), 0.0);
    EXPECT_TRUE(log.Contains("ActionRunScenario::DoWork: scenario file does not appear to contain any scripts"));
}

TEST_F(RunScenarioTest, WithoutTheLoggerLibraryNothingStarts)
{
    std::filesystem::remove(m_installation.Root().Path() / "bin" / "liblogserver.so");
    const wxString text = ScenarioText({{"a", "echo $$ > $D/a.pid"}});
    const MessageData response = Run(Request(text));
    EXPECT_EQ(Key(response, "status"), "1003");
    EXPECT_EQ(Key(response, "errormessage"), "Failed to load logger library");
    // The missing library stops the run before any script starts, so no pid file appears.
    EXPECT_TRUE(WrittenPids().empty());
}

TEST_F(RunScenarioTest, AHaltInterruptStopsTheRunningSectionThroughTheHarness)
{
    // The script records its own id and its child's, then waits, keeping the run busy until
    // halted.
    const wxString text = ScenarioText({{"long", "echo $$ > $D/long.pid; sleep 60 & echo $! >> $D/long.pid; wait"}});
    HarnessPair pair;
    ASSERT_TRUE(pair.SendRequest(Request(text)));
    // Waiting for both ids makes sure the processes exist before the halt.
    ASSERT_TRUE(pair.pump.Until([&] { return WrittenPids().size() == 2; }));
    EXPECT_TRUE(pair.harness.IsBusy());
    // The halt goes through the harness, which answers the pending run request with status -1,
    // ends both processes and leaves the harness idle.
    ASSERT_TRUE(pair.SendRequest(MessageData(MessageIds::kHalt)));
    ASSERT_TRUE(pair.PumpUntilReceived(ResponseIdFor(MessageIds::kRunScenario)));
    const MessageData response = pair.controller.WithId(ResponseIdFor(MessageIds::kRunScenario)).front();
    EXPECT_EQ(Key(response, "status"), "-1");
    EXPECT_EQ(Key(response, "scriptcount"), "1");
    EXPECT_TRUE(NoneAlive(WrittenPids()));
    EXPECT_FALSE(pair.harness.IsBusy());
}

} // namespace
