#include "ControllerTestSupport.h"

#include "ErrorCodeTable.h"
#include "Xml2Document.h"
#include "states/ErrorState.h"

#include "LogCapture.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <filesystem>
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
        transport.Send(response, true);
    }

    // Requests by id, in arrival order (interrupts included).
    std::vector<int> requestIds;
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
        m_root.Write("run.agt", "<aggregation><name>t</name><version>1</version><groups/><measure><iteration>"
                                    + measures + "</iteration></measure></aggregation>");
        auto* aggregation = new Aggregation;
        ASSERT_TRUE(aggregation->Read(m_root.File("run.agt"), false));
        aggregation->Rewind();
        aggregation->SetIterations(1);
        aggregation->SetCurrentIteration(1);
        controller.SetAggregation(aggregation);
        PrepareRunState(controller.GetControllerState(), "proj", 1, false);
        controller.GetControllerState().SetRetryMax(retryMax);
        controller.SetReconnectDelays({1, 1, 1});
        controller.SetRetryPrompt(&prompt);
        controller.Initialize();
        ASSERT_TRUE(controller.Run());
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

    EXPECT_EQ(harness.requestIds,
              (std::vector<int>{MI::kSetOptions, MI::kIdle, MI::kCheckpoint, MI::kCheckpoint, MI::kCleanPrefetchFolder}));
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
    EXPECT_EQ(harness.requestIds, (std::vector<int>{MI::kSetOptions, MI::kCheckpoint, MI::kReboot, MI::kSetOptions,
                                                    MI::kCleanPrefetchFolder}));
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
    Start("<checkpoint/><reboot/>");
    ASSERT_TRUE(m_pump.Until([this] { return controller.GetCurrentStateKind() == StateKind::Reconnect; }));
    // A transport without a peer cannot connect, as a harness that stays away.
    controller.SetTransport(new LocalMessage(&controller, MI::kControllerEventId));
    ASSERT_TRUE(Finish());
    EXPECT_EQ(SavedResults()->GetErrorCode(), 2010);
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
