#include "ControllerTestSupport.h"

#include "ErrorCodeTable.h"
#include "Xml2Document.h"
#include "StatusEvent.h"
#include "states/ErrorState.h"

#include "LogCapture.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
namespace MI = MessageIds;

namespace {

// The harness's end of an in-process pair, answering as the test scripts it:
// by default every request succeeds at once; a screen capture request gets a
// small picture.
class FakeHarness : public wxEvtHandler {
public:
    // What to do with a request; return false to leave it unanswered.
    using Rule = std::function<bool(FakeHarness&, const MessageData&)>;

    explicit FakeHarness(LocalMessage* controllerEnd)
        : transport(this, MI::kHarnessEventId, controllerEnd)
    {
        Bind(wxEVT_SOCKET, &FakeHarness::OnSocket, this, MI::kHarnessEventId);
        transport.Connect();
    }

    void Respond(const MessageData& request, int status, const wxString& errorMessage = wxString())
    {
        MessageData response(ResponseIdFor(request.GetId()));
        response.SetInt("status", status);
        if (status != 0)
            response.SetString("errormessage", errorMessage);
        if (request.GetId() == MI::kScreenCapture && status == 0) {
            Xml2Document picture;
            picture.FromImage(wxImage(8, 6), false);
            response.SetXml("image", picture);
        }
        if (request.GetId() == MI::kGetSystemDescription && status == 0) {
            Xml2Document description;
            description.ParseFile(wxString(SourceDir() + "/tests/sysdesc/fixtures/report-newest.xml"), false);
            response.SetXml("doc", description);
        }
        transport.Send(response, true);
    }

    // Requests by id, in arrival order (interrupts included), and as sent.
    std::vector<int> requestIds;
    std::vector<MessageData> requests;
    std::map<int, Rule> rules;
    MessageData held;
    LocalMessage transport;

private:
    void OnSocket(wxSocketEvent& event)
    {
        if (event.GetSocketEvent() != wxSOCKET_INPUT)
            return;
        MessageData message;
        while (transport.Receive(message)) {
            requestIds.push_back(message.GetId());
            requests.push_back(message);
            const auto rule = rules.find(message.GetId());
            if (rule != rules.end() && !rule->second(*this, message))
                continue;
            if (message.IsRequest())
                Respond(message, 0);
        }
    }
};

class ControllerTransitionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_root.Path() / "bin");
        fs::create_directories(m_root.Path() / "Results");
        CopySchemas(m_root.Path());
    }
    void TearDown() override { Xml2Schema::ReleaseSearchList(); }

    // Builds the controller over an aggregation with these measurements
    // (inside one iteration block) and starts the run.
    void Start(const std::string& measures, int retryMax = 0)
    {
        Prepare(controller, measures, "proj");
        controller.GetControllerState().SetRetryMax(retryMax);
        controller.SetReconnectDelays({1, 1, 1});
        controller.SetRetryPrompt(&prompt);
        controller.Initialize();
        ASSERT_TRUE(controller.Run());
    }

    // Gives the controller an aggregation with these measurements (inside one
    // iteration block) and the options of a new run of the project.
    void Prepare(Controller& target, const std::string& measures, const wxString& project)
    {
        m_root.Write("run.agt", "<aggregation><name>t</name><version>1</version><groups/><measure><iteration>"
                                    + measures + "</iteration></measure></aggregation>");
        auto* aggregation = new Aggregation;
        ASSERT_TRUE(aggregation->Read(m_root.File("run.agt"), false));
        aggregation->Rewind();
        aggregation->SetIterations(1);
        aggregation->SetCurrentIteration(1);
        target.SetAggregation(aggregation);
        PrepareRunState(target.GetControllerState(), project, 1, false);
    }

    bool Finish() { return RunUntilDone(m_pump, controller); }

    // The results file as a reader finds it on disk, signature checked.
    std::unique_ptr<ResultsFile> SavedResults()
    {
        auto results = std::make_unique<ResultsFile>();
        EXPECT_TRUE(results->Read(controller.GetControllerState().GetResultsFileName(), true));
        return results;
    }

    fs::path ErrorsFolder()
    {
        return fs::path(controller.GetControllerState().GetResultsDir().ToStdString()) / "Errors";
    }

    int CountRequests(int id) const
    {
        return static_cast<int>(std::count(harness.requestIds.begin(), harness.requestIds.end(), id));
    }

    // The first request of that id as the harness received it.
    MessageData FirstRequest(int id) const
    {
        for (const MessageData& request : harness.requests)
            if (request.GetId() == id)
                return request;
        return MessageData();
    }

    TempDir m_root;
    ScopedEnv m_dir{"BENCHMARK_DIR", m_root.Path().string()};
    // Nothing a test does may restart this machine.
    ScopedEnv m_reboot{"BENCHMARK_REBOOT_COMMAND", "/bin/true"};
    EventPump m_pump;
    OwnerRecorder owner;
    Controller controller{&owner, 7, "test"};
    LocalMessage* controllerEnd = [this] {
        auto* end = new LocalMessage(&controller, MI::kControllerEventId);
        controller.SetTransport(end);
        return end;
    }();
    FakeHarness harness{controllerEnd};
    ScriptedPrompt prompt;
};

TEST_F(ControllerTransitionsTest, CompleteRunWalksEveryMeasurementAndPassesThroughBattery)
{
    // An idle period must not stall the run: the next request follows its response.
    Start("<idle waittime=\"0\" measuretime=\"0\"/><battery/><checkpoint/><checkpoint/><prefetchfolder/>");
    ASSERT_TRUE(Finish());
    m_pump.Until([this] { return owner.doneCount > 0; }, 100);

    // The speed probe goes before and after the iteration.
    EXPECT_EQ(harness.requestIds, (std::vector<int>{MI::kSetOptions, MI::kSpeedProbe, MI::kIdle, MI::kCheckpoint,
                                                    MI::kCheckpoint, MI::kCleanPrefetchFolder, MI::kSpeedProbe}));
    EXPECT_EQ(owner.kinds, (std::vector<int>{StateKind::Ready, StateKind::Connected, StateKind::Running,
                                             StateKind::Battery, StateKind::Running, StateKind::Done}));
    EXPECT_EQ(owner.doneCount, 1);
    const auto results = SavedResults();
    EXPECT_EQ(results->GetErrorCode(), 0);
    EXPECT_TRUE(results->GetValid());
    // The header comes from the run's options.
    EXPECT_EQ(results->GetProjectName(), "proj");
    EXPECT_EQ(results->GetIterationCount(), 1);
    EXPECT_TRUE(results->GetDebug());
    EXPECT_TRUE(controller.GetControllerState().GetCompletedRun());
}

// A failure of the controller or a harness error ends the run with its code
// recorded; only harness errors bring a screen capture.
class ControllerFailureTest : public ControllerTransitionsTest,
                              public testing::WithParamInterface<std::tuple<const char*, const char*, int, bool>> {};

TEST_P(ControllerFailureTest, EndsTheRunWithTheCodeRecorded)
{
    const auto& [name, measures, expectedCode, expectCapture] = GetParam();
    const wxString expectedText = ErrorCodeTable().GetText(expectedCode);
    if (expectedCode == 2007)
        fs::create_directories(m_root.Path() / "bin" / "ctrstate.xml");  // a folder cannot be replaced by the state
    if (expectedCode == 2003)
        harness.rules[MI::kCleanPrefetchFolder] = [](FakeHarness& fake, const MessageData&) {
            fake.transport.Disconnect();
            return false;
        };
    if (expectedCode == 1016)
        harness.rules[MI::kVerifySettings] = [](FakeHarness& fake, const MessageData& request) {
            fake.Respond(request, 1016, "settings differ");
            return false;
        };
    Start(measures);
    ASSERT_TRUE(Finish());

    const auto results = SavedResults();
    EXPECT_EQ(results->GetErrorCode(), expectedCode);
    EXPECT_EQ(results->GetErrorMessage(), expectedCode == 1016 ? wxString("settings differ") : expectedText);
    EXPECT_EQ(CountRequests(MI::kScreenCapture), expectCapture ? 1 : 0);
    EXPECT_EQ(prompt.asked, 0);
    EXPECT_TRUE(fs::is_directory(ErrorsFolder()));
    // The error folder is named by the minute the error happened.
    bool hasPicture = false;
    for (const auto& folder : fs::directory_iterator(ErrorsFolder()))
        hasPicture = hasPicture || fs::exists(folder.path() / "error.jpg");
    EXPECT_EQ(hasPicture, expectCapture);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ControllerFailureTest,
    testing::Values(std::make_tuple("UnknownType", "<checkpoint/><sleep/>", 2002, false),
                    std::make_tuple("StateNotSaved", "<checkpoint/>", 2007, false),
                    std::make_tuple("ConnectionLost", "<checkpoint/><prefetchfolder/>", 2003, false),
                    std::make_tuple("HarnessError", "<checkpoint/><verifysettings/>", 1016, true)),
    [](const auto& info) { return std::string(std::get<0>(info.param)); });

// The first attempt waits long after a reboot, briefly when reboots are off;
// the wait that does not apply is made an hour here, so that only the right
// choice lets the run end.
class AnnouncedDisconnectTest : public ControllerTransitionsTest, public testing::WithParamInterface<bool> {};

TEST_P(AnnouncedDisconnectTest, ReconnectsAndGoesOn)
{
    const bool noReboot = GetParam();
    constexpr int kHour = 3600 * 1000;
    // The harness machine goes away on the reboot request and is back at once.
    harness.rules[MI::kReboot] = [](FakeHarness& fake, const MessageData&) {
        fake.transport.Disconnect();
        fake.transport.Connect();
        return false;
    };
    Start("<checkpoint/><reboot/><prefetchfolder/>");
    controller.GetControllerState().SetNoReboot(noReboot);
    controller.SetReconnectDelays({noReboot ? kHour : 1, noReboot ? 1 : kHour, 1});
    ASSERT_TRUE(Finish());

    EXPECT_EQ(SavedResults()->GetErrorCode(), 0);
    EXPECT_EQ(harness.requestIds, (std::vector<int>{MI::kSetOptions, MI::kSpeedProbe, MI::kCheckpoint, MI::kReboot,
                                                    MI::kSetOptions, MI::kCleanPrefetchFolder, MI::kSpeedProbe}));
    EXPECT_EQ(owner.kinds, (std::vector<int>{StateKind::Ready, StateKind::Connected, StateKind::Running,
                                             StateKind::Reconnect, StateKind::Connected, StateKind::Running,
                                             StateKind::Done}));
}

INSTANTIATE_TEST_SUITE_P(Reboots, AnnouncedDisconnectTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "NoReboot" : "WithReboot"; });

TEST_F(ControllerTransitionsTest, ReconnectGivesUpAfterTheLastAttempt)
{
    // The harness never comes back: its end is gone for good.
    harness.rules[MI::kReboot] = [](FakeHarness& fake, const MessageData&) {
        fake.transport.Disconnect();
        return false;
    };
    LogCapture log;
    Start("<checkpoint/><reboot/>");
    ASSERT_TRUE(m_pump.Until([this] { return controller.GetCurrentStateKind() == StateKind::Reconnect; }));
    // A transport without a peer cannot connect, as a harness that stays away.
    controller.SetTransport(new LocalMessage(&controller, MI::kControllerEventId));
    ASSERT_TRUE(Finish());
    EXPECT_EQ(SavedResults()->GetErrorCode(), 2010);
    const auto& records = log.Records();
    const auto failedAttempts = std::count_if(records.begin(), records.end(), [](const LogCapture::Record& record) {
        return record.text.Contains("unable to reconnect, try again");
    });
    EXPECT_EQ(failedAttempts, 200);
    EXPECT_TRUE(log.Has(wxLOG_Error, "could not reconnect to harness after 200 tries"));
}

TEST_F(ControllerTransitionsTest, StoppedRunEndsAsCancelled)
{
    // The request is left running until the halt arrives, as a long action would.
    harness.rules[MI::kCleanPrefetchFolder] = [](FakeHarness& fake, const MessageData& request) {
        fake.held = request;
        return false;
    };
    harness.rules[MI::kHalt] = [](FakeHarness& fake, const MessageData&) {
        fake.Respond(fake.held, 1, "halted");
        return false;
    };
    Start("<checkpoint/><prefetchfolder/><checkpoint/>");
    ASSERT_TRUE(m_pump.Until([this] { return CountRequests(MI::kCleanPrefetchFolder) == 1; }));
    EXPECT_TRUE(controller.Abort());
    ASSERT_TRUE(Finish());

    const auto results = SavedResults();
    EXPECT_EQ(results->GetErrorCode(), 2012);
    EXPECT_EQ(results->GetErrorMessage(), "The benchmark run was cancelled by the user");
}

// A script error is retried from the last checkpoint when the user lets it;
// every other answer records the error.
TEST_F(ControllerTransitionsTest, ScriptErrorRetriesFromTheLastCheckpoint)
{
    int failures = 0;
    harness.rules[MI::kCleanPrefetchFolder] = [&failures](FakeHarness& fake, const MessageData& request) {
        fake.Respond(request, ++failures == 2 ? 3001 : 0, "took too long");
        return false;
    };
    Start("<prefetchfolder/><checkpoint/><verifysettings/><prefetchfolder/><checkpoint/>", 1);
    ASSERT_TRUE(Finish());

    EXPECT_EQ(SavedResults()->GetErrorCode(), 0);
    EXPECT_EQ(prompt.asked, 1);
    EXPECT_EQ(prompt.lastTitle, "Tarvik 2014");
    EXPECT_EQ(prompt.lastMessage, "took too long");
    // Restarted after the checkpoint: the settings check runs again, the first measurement does not.
    EXPECT_EQ(CountRequests(MI::kVerifySettings), 2);
    EXPECT_EQ(CountRequests(MI::kCleanPrefetchFolder), 3);
    ControllerState kept;
    ASSERT_EQ(std::distance(fs::directory_iterator(ErrorsFolder()), fs::directory_iterator()), 1);
    const fs::path folder = fs::directory_iterator(ErrorsFolder())->path();
    ASSERT_TRUE(kept.Read(wxString((folder / "ctrstate.xml").string()), true));
    EXPECT_EQ(kept.GetRetryCount(), 1);
    EXPECT_EQ(kept.GetMeasureItemIndex(), 1);
}

TEST_F(ControllerTransitionsTest, ErrorAfterARetryCarriesItsOwnMessage)
{
    int runs = 0;
    harness.rules[MI::kCleanPrefetchFolder] = [&runs](FakeHarness& fake, const MessageData& request) {
        fake.Respond(request, ++runs == 1 ? 3001 : 0, "took too long");
        return false;
    };
    Start("<checkpoint/><prefetchfolder/><sleep/>", 1);
    ASSERT_TRUE(Finish());

    const auto results = SavedResults();
    EXPECT_EQ(results->GetErrorCode(), 2002);
    EXPECT_EQ(results->GetErrorMessage(), ErrorCodeTable().GetText(2002));
}

// How the user answers, or whether the user stopped the run meanwhile: while
// asking, or before the question came up (while the screen was captured).
enum class Stop { Never, WhileAsking, BeforeAsking };

class ScriptErrorAnswerTest : public ControllerTransitionsTest,
                              public testing::WithParamInterface<std::tuple<const char*, int, Stop, int, int>> {};

TEST_P(ScriptErrorAnswerTest, RecordsTheOutcome)
{
    const auto& [name, retryMax, stop, answer, expectedCode] = GetParam();
    harness.rules[MI::kCleanPrefetchFolder] = [](FakeHarness& fake, const MessageData& request) {
        fake.Respond(request, 3000, "script broke");
        return false;
    };
    prompt.answer = answer;
    if (stop == Stop::WhileAsking)
        prompt.whileAsking = [this] { controller.Abort(); };
    if (stop == Stop::BeforeAsking)
        harness.rules[MI::kScreenCapture] = [this](FakeHarness& fake, const MessageData& request) {
            controller.Abort();
            fake.Respond(request, 0);
            return false;
        };
    Start("<checkpoint/><prefetchfolder/>", retryMax);
    ASSERT_TRUE(Finish());

    const auto results = SavedResults();
    EXPECT_EQ(results->GetErrorCode(), expectedCode);
    EXPECT_EQ(results->GetErrorMessage(),
              expectedCode == 3000 ? wxString("script broke") : ErrorCodeTable().GetText(expectedCode));
    EXPECT_EQ(prompt.asked, retryMax > 0 && stop != Stop::BeforeAsking ? 1 : 0);
    EXPECT_EQ(CountRequests(MI::kCleanPrefetchFolder), 1);
}

TEST_F(ControllerTransitionsTest, ProcessErrorProgramRunsBeforeTheRetryDecision)
{
    fs::create_directories(m_root.Path() / "Automation");
    const fs::path program = m_root.Path() / "Automation" / "ProcessError";
    m_root.Write("Automation/ProcessError", "#!/bin/sh\n: > \"$BENCHMARK_DIR/bin/processerror.ran\"\nexit 3\n");
    fs::permissions(program, fs::perms::owner_all);
    harness.rules[MI::kCleanPrefetchFolder] = [](FakeHarness& fake, const MessageData& request) {
        fake.Respond(request, 3000, "script broke");
        return false;
    };
    LogCapture log;
    Start("<checkpoint/><prefetchfolder/>");
    ASSERT_TRUE(Finish());

    EXPECT_TRUE(fs::exists(m_root.Path() / "bin" / "processerror.ran"));
    EXPECT_TRUE(log.Contains("ProcessError.bat exited with 3 exit code"));
    EXPECT_EQ(SavedResults()->GetErrorCode(), 3000);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ScriptErrorAnswerTest,
    testing::Values(std::make_tuple("NoRetriesLeft", 0, Stop::Never, RetryPrompt::kRetry, 3000),
                    std::make_tuple("Cancel", 2, Stop::Never, RetryPrompt::kGiveUp, 3000),
                    std::make_tuple("StoppedWhileAsking", 2, Stop::WhileAsking, RetryPrompt::kRetry, 2012),
                    std::make_tuple("StoppedBeforeAsking", 2, Stop::BeforeAsking, RetryPrompt::kRetry, 2012)),
    [](const auto& info) { return std::string(std::get<0>(info.param)); });

// The harness goes away while the error state waits for its screen capture:
// the run ends, and its error is in the results file all the same.
TEST_F(ControllerTransitionsTest, ErrorIsRecordedWhenTheHarnessLeavesDuringTheScreenCapture)
{
    harness.rules[MI::kCleanPrefetchFolder] = [](FakeHarness& fake, const MessageData& request) {
        fake.Respond(request, 3001, "took too long");
        return false;
    };
    harness.rules[MI::kScreenCapture] = [](FakeHarness& fake, const MessageData&) {
        fake.transport.Disconnect();
        return false;
    };
    Start("<checkpoint/><prefetchfolder/>", 5);
    ASSERT_TRUE(Finish());

    const auto results = SavedResults();
    EXPECT_EQ(results->GetErrorCode(), 3001);
    EXPECT_EQ(results->GetErrorMessage(), "took too long");
    EXPECT_EQ(prompt.asked, 0);
}

// What the machine restarts with: before a reboot or a system configuration
// run (which reboots) both files are on disk, and the system description
// gathered earlier is in the results file.
class SavedBeforeRestartTest : public ControllerTransitionsTest, public testing::WithParamInterface<const char*> {};

TEST_P(SavedBeforeRestartTest, KeepsTheSystemDescription)
{
    const wxString measure = GetParam();
    const int requestId = Aggregation::GetActionId(measure);
    std::unique_ptr<ResultsFile> onDisk;
    std::unique_ptr<ControllerState> stateOnDisk;
    harness.rules[requestId] = [&](FakeHarness& fake, const MessageData& request) {
        onDisk = std::make_unique<ResultsFile>();
        EXPECT_TRUE(onDisk->Read(controller.GetControllerState().GetResultsFileName(), true));
        stateOnDisk = std::make_unique<ControllerState>();
        EXPECT_TRUE(stateOnDisk->Read(ControllerState::GetDefaultFileName(), true));
        if (request.GetId() == MI::kReboot) {
            // The harness machine restarts: gone, and back at once.
            fake.transport.Disconnect();
            fake.transport.Connect();
        } else {
            fake.Respond(request, 0);
        }
        return false;
    };
    Start("<checkpoint/><systeminfo/><" + measure.ToStdString() + "/><prefetchfolder/>");
    ASSERT_TRUE(Finish());

    ASSERT_TRUE(onDisk);
    Xml2Document description;
    ASSERT_TRUE(description.ParseText(onDisk->GetSysInfo(), false)) << onDisk->GetSysInfo();
    EXPECT_EQ(description.GetRoot().GetName(), "sysinfo");
    EXPECT_GT(description.GetRoot().ChildCount(), 0);
    EXPECT_TRUE(stateOnDisk->GetResume());
    EXPECT_EQ(stateOnDisk->GetScreenResolution(), "1920 x 1080 @ 60 Hz");
    EXPECT_EQ(SavedResults()->GetErrorCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Restarts, SavedBeforeRestartTest, testing::Values("reboot", "runsystemconfig"));

// The requests of the running state carry what the measurement and the
// controller state say.
TEST_F(ControllerTransitionsTest, RequestsCarryTheirMeasurementsSettings)
{
    Start("<checkpoint/><systeminfo/><verifysettings/><idle waittime=\"7\" measuretime=\"9\"/>"
          "<processidletasks preidle=\"3\" postidle=\"4\"/>");
    controller.GetControllerState().SetProcessIdleTask(true);
    ASSERT_TRUE(Finish());

    EXPECT_EQ(SavedResults()->GetErrorCode(), 0);
    EXPECT_EQ(FirstRequest(MI::kGetSystemDescription).GetValues(),
              (MessageData::ValueMap{{"nosysinfo", "false"}, {"debug", "true"}}));
    // The resolution comes from the description gathered before: width, "x", height.
    EXPECT_EQ(FirstRequest(MI::kVerifySettings).GetValues(),
              (MessageData::ValueMap{{"originalwidth", "1920"}, {"originalheight", "1080"}, {"nosysinfo", "false"}}));
    EXPECT_EQ(FirstRequest(MI::kIdle).GetValues(), (MessageData::ValueMap{{"waittime", "7"}, {"measuretime", "9"}}));
    EXPECT_EQ(FirstRequest(MI::kProcessIdleTasks).GetValues(),
              (MessageData::ValueMap{{"preidle", "3"}, {"postidle", "4"}}));
    Xml2Document stored;
    ASSERT_TRUE(stored.ParseText(SavedResults()->GetSysInfo(), false));
    EXPECT_EQ(stored.GetRoot().GetName(), "sysinfo");
}

// The machine-speed probe runs before the first iteration and after each;
// one that the harness cannot time leaves a gap, not an error.
TEST_F(ControllerTransitionsTest, SpeedProbesBracketEveryIterationAndAFailedOneIsOnlyLeftOut)
{
    int probes = 0;
    harness.rules[MI::kSpeedProbe] = [&probes](FakeHarness& fake, const MessageData& request) {
        if (++probes == 2) {
            fake.Respond(request, 1, "no time");
            return false;
        }
        MessageData response(ResponseIdFor(request.GetId()));
        response.SetInt("status", 0);
        response.SetDouble("seconds", 0.25 + 0.01 * probes);
        response.SetBool("verified", true);
        fake.transport.Send(response, true);
        return false;
    };
    Start("<checkpoint/><prefetchfolder/>");
    controller.GetAggregation().SetIterations(3);
    controller.GetControllerState().SetIteration(3);
    LogCapture log;
    ASSERT_TRUE(Finish());

    const auto results = SavedResults();
    EXPECT_EQ(results->GetErrorCode(), 0);
    EXPECT_EQ(harness.requestIds,
              (std::vector<int>{MI::kSetOptions, MI::kSpeedProbe, MI::kCheckpoint, MI::kCleanPrefetchFolder,
                                MI::kSpeedProbe, MI::kCheckpoint, MI::kCleanPrefetchFolder, MI::kSpeedProbe,
                                MI::kCheckpoint, MI::kCleanPrefetchFolder, MI::kSpeedProbe}));
    ASSERT_EQ(results->GetSpeedProbes().size(), 3u);
    EXPECT_EQ(results->GetSpeedProbes()[0].afterIteration, 0);
    EXPECT_EQ(results->GetSpeedProbes()[1].afterIteration, 2);
    EXPECT_DOUBLE_EQ(results->GetSpeedProbes()[2].seconds, 0.29);
    EXPECT_TRUE(log.Has(wxLOG_Warning, "RunningState::ProcessMessage: no machine-speed probe after iteration 1 (status 1)"));
    EXPECT_EQ(controller.GetControllerState().GetNextSpeedProbe(), 4);
}

// Idle tasks and system configuration are left out as the run's options say,
// without a request.
TEST_F(ControllerTransitionsTest, SwitchedOffMeasurementsAreSkipped)
{
    Start("<checkpoint/><processidletasks/><runsystemconfig/><prefetchfolder/>");
    controller.GetControllerState().SetProcessIdleTask(false);
    controller.GetControllerState().SetNoAutoConfig(true);
    ASSERT_TRUE(Finish());

    EXPECT_EQ(SavedResults()->GetErrorCode(), 0);
    EXPECT_EQ(harness.requestIds, (std::vector<int>{MI::kSetOptions, MI::kSpeedProbe, MI::kCheckpoint,
                                                    MI::kCleanPrefetchFolder, MI::kSpeedProbe}));
}

// Controller errors of the running and connected states: an answer that
// does not fit the request in flight, and the project folder or the results
// file that cannot be written before the first measurement.
TEST_F(ControllerTransitionsTest, ControllerErrorsEndTheRunWithTheirCode)
{
    // Answers the settings check with a message of that id.
    const auto answerWith = [](int id) {
        return [id](FakeHarness& fake, const MessageData&) {
            MessageData wrong(id);
            wrong.SetInt("status", 0);
            fake.transport.Send(wrong, true);
            return false;
        };
    };
    const fs::path results = m_root.Path() / "Results";
    const struct {
        const char* name;
        FakeHarness::Rule verifyRule;
        std::function<void(const fs::path& resultsFile)> spoil;
        int expectedCode;
    } cases[] = {
        {"answer to another request", answerWith(ResponseIdFor(MI::kIdle)), nullptr, 2005},
        {"neither response, status nor log", answerWith(MI::kVerifySettings), nullptr, 2004},
        // A folder where the results file goes.
        {"results file cannot be written", nullptr, [](const fs::path& file) { fs::create_directories(file); }, 2008},
        // A file where the project folder goes.
        {"project folder cannot be made", nullptr,
         [](const fs::path& file) { std::ofstream(file.parent_path().string()) << "not a folder"; }, 2009},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(results);
        fs::create_directories(results);
        Controller local{&owner, 7, "test"};
        auto* end = new LocalMessage(&local, MI::kControllerEventId);
        local.SetTransport(end);
        FakeHarness fake(end);
        if (c.verifyRule)
            fake.rules[MI::kVerifySettings] = c.verifyRule;
        Prepare(local, "<checkpoint/><verifysettings/>", "proj");
        ControllerState& state = local.GetControllerState();
        if (c.spoil)
            c.spoil(state.GetResultsFileName().ToStdString());
        local.Initialize();
        ASSERT_TRUE(local.Run());
        ASSERT_TRUE(RunUntilDone(m_pump, local));
        EXPECT_EQ(state.GetErrorCode(), c.expectedCode);
        if (c.verifyRule) {
            ResultsFile saved;
            ASSERT_TRUE(saved.Read(state.GetResultsFileName(), true));
            EXPECT_EQ(saved.GetErrorCode(), c.expectedCode);
        } else {
            EXPECT_EQ(fake.requestIds, (std::vector<int>{MI::kSetOptions}));
        }
    }
}

// Status updates reach the owner with only the fields marked valid; log
// messages land in this program's log at their level.
TEST_F(ControllerTransitionsTest, StatusAndLogMessagesFromTheHarness)
{
    std::vector<StatusEvent> statuses;
    owner.Bind(EVT_RUN_STATUS, [&statuses](StatusEvent& event) { statuses.push_back(event); });
    const struct {
        int id;
        wxLogLevel level;
        const char* text;
    } logs[] = {
        {MI::kLogMessage, wxLOG_Message, "from harness: message"},
        {MI::kLogError, wxLOG_Error, "from harness: error"},
        {MI::kLogWarning, wxLOG_Warning, "from harness: warning"},
        {MI::kLogWarning2, wxLOG_Warning, "from harness: second warning"},
    };
    constexpr int kNoLogLevel = MI::kLogMessage + 0x10;
    // While the measurement runs the harness reports, as a server does.
    harness.rules[MI::kCleanPrefetchFolder] = [&logs](FakeHarness& fake, const MessageData& request) {
        MessageData partial(MI::kStatus);
        partial.SetBool("statusmessageValid", true);
        partial.SetBool("progressValid", false);
        partial.SetBool("scenarioValid", false);
        partial.SetBool("projectValid", true);
        partial.SetBool("batterypercentValid", true);
        partial.SetBool("ispluggedValid", true);
        partial.SetString("statusmessage", "Battery 100%");
        partial.SetInt("progress", 40);
        partial.SetString("scenario", "not meant");
        partial.SetString("project", "proj");
        partial.SetDouble("batterypercent", 0.25);
        partial.SetBool("isplugged", true);
        fake.transport.Send(partial, true);
        for (const auto& entry : logs) {
            MessageData message(entry.id);
            message.SetString("msg", entry.text);
            fake.transport.Send(message, true);
        }
        MessageData unknown(kNoLogLevel);
        unknown.SetString("msg", "never shown");
        fake.transport.Send(unknown, true);
        fake.Respond(request, 0);
        return false;
    };
    LogCapture log;
    Start("<checkpoint/><prefetchfolder/>");
    ASSERT_TRUE(Finish());
    m_pump.Until([&statuses] { return !statuses.empty(); }, 1000);

    EXPECT_EQ(SavedResults()->GetErrorCode(), 0);
    ASSERT_EQ(statuses.size(), 1u);
    const StatusEvent& event = statuses.front();
    EXPECT_TRUE(event.IsStatusMessageValid());
    EXPECT_EQ(event.GetStatusMessage(), "Battery 100%");
    EXPECT_FALSE(event.IsProgressValid());
    EXPECT_EQ(event.GetProgress(), 0);
    EXPECT_FALSE(event.IsScenarioValid());
    EXPECT_EQ(event.GetScenario(), "");
    EXPECT_TRUE(event.IsProjectValid());
    EXPECT_EQ(event.GetProject(), "proj");
    EXPECT_TRUE(event.IsBatteryPercentValid());
    EXPECT_DOUBLE_EQ(event.GetBatteryPercent(), 0.25);
    EXPECT_TRUE(event.IsPluggedValid());
    EXPECT_TRUE(event.IsPlugged());
    for (const auto& entry : logs)
        EXPECT_TRUE(log.Has(entry.level, entry.text)) << entry.text;
    EXPECT_TRUE(log.Has(wxLOG_Error, wxString::Format("invalid message type (%d)", kNoLogLevel)));
    EXPECT_FALSE(log.Contains("never shown"));
}

// A battery pair is taken only as a pair: one valid flag alone carries nothing.
TEST_F(ControllerTransitionsTest, BatteryStatusNeedsBothFlags)
{
    std::vector<StatusEvent> statuses;
    owner.Bind(EVT_RUN_STATUS, [&statuses](StatusEvent& event) { statuses.push_back(event); });
    harness.rules[MI::kCleanPrefetchFolder] = [](FakeHarness& fake, const MessageData& request) {
        MessageData status(MI::kStatus);
        for (const char* flag : {"statusmessageValid", "progressValid", "scenarioValid", "projectValid",
                                 "ispluggedValid"})
            status.SetBool(flag, false);
        status.SetBool("batterypercentValid", true);
        status.SetDouble("batterypercent", 0.5);
        status.SetBool("isplugged", true);
        fake.transport.Send(status, true);
        fake.Respond(request, 0);
        return false;
    };
    Start("<checkpoint/><prefetchfolder/>");
    ASSERT_TRUE(Finish());
    m_pump.Until([&statuses] { return !statuses.empty(); }, 1000);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_FALSE(statuses.front().IsBatteryPercentValid());
    EXPECT_FALSE(statuses.front().IsPluggedValid());
}

TEST_F(ControllerTransitionsTest, RunStartsOnlyFromTheReadyState)
{
    Start("<checkpoint/><prefetchfolder/>");
    // Already connected: nothing to do, whatever the state.
    EXPECT_TRUE(controller.Run());
    ASSERT_TRUE(Finish());
    EXPECT_EQ(std::count(owner.kinds.begin(), owner.kinds.end(), StateKind::Connected), 1);
    EXPECT_EQ(CountRequests(MI::kSetOptions), 1);
    LogCapture log;
    EXPECT_FALSE(controller.Run());
    EXPECT_TRUE(log.Has(wxLOG_Error, wxString::Format("the current state (%d)", StateKind::Done)));
}

}  // namespace
