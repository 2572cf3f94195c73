/*
 * Handles a run's failure. Enter names an error folder after the current minute, creates it under
 * the results folder's "Errors", copies the application log there and fills in a missing error
 * message from the code table. Harness and script errors ask the harness for a screen capture and
 * stay; ProcessMessage saves it as JPEG and calls DoRetry, which runs the installation's
 * ProcessError program if present, then either rewinds the aggregation to its last checkpoint and
 * returns Running, or ends the run. EndRun copies the controller state's error into the results
 * file and leads to Done.
 */
#include "ErrorState.h"

#include "Aggregation.h"
#include "ControllerState.h"
#include "ErrorCodeTable.h"
#include "IController.h"
#include "Message.h"
#include "Paths.h"
#include "ProductIdentity.h"
#include "ResultsFile.h"
#include "RetryPrompt.h"
#include "ScriptProcess.h"
#include "ScriptProcessObserver.h"
#include "Xml2Document.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/datetime.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <sys/stat.h>

namespace {

// A code the table has no text for still gets a message naming the method and the code, so the
// recorded error is never empty.
wxString ErrorText(int code, const char* method)
{
    const wxString text = ErrorCodeTable().GetText(code);
    return text.empty() ? wxString::Format("%s: unknown error code (%d)", method, code) : text;
}

// True for 1000 to 1999 and for 3000 upward: 1500 and 3002 qualify, 2004 does not. Only these
// request a screen capture; others end the run at once.
bool IsHarnessOrScriptError(int code)
{
    return code >= 3000 || (code >= 1000 && code <= 1999);
}

// Remembers the end of the one process it watches.
class ProcessEnd : public ScriptProcessObserver {
public:
    // Called on the process's exit; RunProcessError's wait loop ends once ended is set.
    void OnScriptProcessExit(long /*pid*/, int exitCode) override
    {
        code = exitCode;
        ended = true;
    }
    bool ended = false;
    // Stays -1 until an exit is reported.
    int code = -1;
};

// Succeeds when mkdir creates the folder or when the folder exists anyway, so a folder made by
// someone else between check and call is not a failure.
bool MakeFolder(const wxString& path)
{
    return ::mkdir(path.fn_str(), 0777) == 0 || wxFileName::DirExists(path);
}

}  // namespace

ErrorState::ErrorState(IController& controller)
    : IState(controller, "Error State", StateKind::Error)
{
}

wxString ErrorState::GetErrorDirectory() const
{
    // The results folder is joined directly to "Errors/", so it is expected to end in a separator;
    // MakeErrorDirectory builds the parent the same way.
    return m_controller.GetControllerState().GetResultsDir() + "Errors/" + m_errorFolderName;
}

wxString ErrorState::GetProcessErrorProgram()
{
    return ExpandPath("%BENCHMARK_DIR%/Automation/ProcessError");
}

bool ErrorState::MakeErrorDirectory()
{
    constexpr char kMethod[] = "ErrorState::MakeErrorDirectory";
    const wxString top = m_controller.GetControllerState().GetResultsDir() + "Errors";
    if (!wxFileName::DirExists(top) && !MakeFolder(top)) {
        wxLogError("%s: failed to create top error directory: %s", kMethod, top);
        return false;
    }
    const wxString folder = GetErrorDirectory();
    // An existing folder of the same name is reported as a failure; names have minute resolution,
    // so two errors within one minute collide here.
    if (wxFileName::DirExists(folder)) {
        wxLogError("%s: error directory already exists: %s", kMethod, folder);
        return false;
    }
    if (!MakeFolder(folder)) {
        wxLogError("%s: failed to create error directory: %s", kMethod, folder);
        return false;
    }
    return true;
}

int ErrorState::EndRun()
{
    const ControllerState& state = m_controller.GetControllerState();
    ResultsFile& results = m_controller.GetResultsFile();
    // Code and message are copied together, so the results file shows one error's code with its
    // own message.
    results.SetErrorCode(state.GetErrorCode());
    results.SetErrorMessage(state.GetErrorMessage());
    return StateId::Done;
}

int ErrorState::Enter()
{
    constexpr char kMethod[] = "ErrorState::Enter";
    ControllerState& state = m_controller.GetControllerState();
    // Date and time to the minute, with dots instead of colons in the time part, used as the
    // folder name.
    m_errorFolderName = wxDateTime::Now().Format("%Y-%m-%d %H.%M");
    // Its result is not used: a failure is only logged inside, and SaveFile below reports its own
    // failure.
    MakeErrorDirectory();
    // A message already set by the failing state, such as the harness's error text, is kept; the
    // table text is only a fallback.
    if (state.GetErrorMessage().empty())
        state.SetErrorMessage(ErrorText(state.GetErrorCode(), kMethod));
    SaveFile("%BENCHMARK_DIR%/bin/", GetErrorDirectory(), "applog.txt");
    // The state stays to wait for the capture in ProcessMessage; if the request cannot be sent,
    // the run ends without capture, ProcessError or retry.
    if (IsHarnessOrScriptError(state.GetErrorCode()))
        return RequestScreenCapture() ? StateId::Stay : EndRun();
    wxLogVerbose("%s: an error occured in the controller (error code:%d)", kMethod, state.GetErrorCode());
    // Controller errors skip the capture and the retry path entirely.
    const int next = EndRun();
    m_controller.FlushLog();
    return next;
}

bool ErrorState::RequestScreenCapture()
{
    constexpr char kMethod[] = "ErrorState::RequestScreenCapture";
    wxLogVerbose("%s: send a message data to get screen capture", kMethod);
    Message* transport = m_controller.GetTransport();
    // A missing transport is treated like a failed send.
    if (transport == nullptr || !transport->Send(MessageData(MessageIds::kScreenCapture), true, -1)) {
        wxLogError("%s: failed to send a request message to get screen capture", kMethod);
        return false;
    }
    return true;
}

int ErrorState::ProcessMessage()
{
    constexpr char kMethod[] = "ErrorState::ProcessMessage";
    wxLogVerbose("%s: received the screen capture", kMethod);
    const MessageData& response = m_controller.GetLastResponse();
    // Any other response ends the run with no image saved and no retry offered.
    if (!response.MatchesRequest(MessageIds::kScreenCapture)) {
        wxLogVerbose("%s: unexpected message data was received instead of screen capture", kMethod);
        return EndRun();
    }
    Xml2Document document;
    wxImage image;
    // When the response carries no image, image stays invalid: nothing is saved, yet DoRetry below
    // still runs.
    if (response.GetXml("image", document))
        image = document.ToImage();
    const wxString path = GetErrorDirectory() + "/error.jpg";
    wxLogVerbose("%s: saving the screen capture: %s", kMethod, path);
    bool saved = false;
    if (image.IsOk()) {
        // wxLogNull silences wxWidgets' own messages during handler setup and saving; a failure is
        // logged once below.
        wxLogNull quiet;
        // The JPEG handler is registered on first need only, so repeated errors do not add it
        // twice.
        if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
            wxImage::AddHandler(new wxJPEGHandler);
        saved = image.SaveFile(path, wxBITMAP_TYPE_JPEG);
    }
    if (!saved)
        wxLogError("%s: failed to save error image: %s", kMethod, path);
    return DoRetry();
}

void ErrorState::RunProcessError()
{
    const wxString program = GetProcessErrorProgram();
    if (!wxFileName::FileExists(program))
        return;
    // The program belongs to the installation; it is started without
    // arguments and waited for, with the events it needs handled meanwhile.
    ProcessEnd end;
    // A temporary event loop is made active when the application supplies traits; without traits
    // no loop exists and the wait below is skipped.
    std::unique_ptr<wxEventLoopBase> loop;
    std::unique_ptr<wxEventLoopActivator> activator;
    if (wxAppConsole::GetInstance() != nullptr && wxAppConsole::GetInstance()->GetTraits() != nullptr) {
        loop.reset(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
        activator = std::make_unique<wxEventLoopActivator>(loop.get());
    }
    std::unique_ptr<ScriptProcess> process = ScriptProcess::Create(end);
    // A start result of 0 is taken as failure, and nothing is waited for.
    if (!process || process->Start(program) == 0)
        return;
    // Dispatches events in 50 ms slices until the observer reports the exit, so exit notifications
    // and timers keep being handled meanwhile.
    while (!end.ended && loop)
        loop->DispatchTimeout(50);
    wxLogVerbose("%s: ProcessError.bat exited with %d exit code", "ErrorState::DoRetry", end.code);
}

int ErrorState::DoRetry()
{
    constexpr char kMethod[] = "ErrorState::DoRetry";
    ControllerState& state = m_controller.GetControllerState();
    wxLogVerbose("%s: retry count is %d and max retries is %d", kMethod, state.GetRetryCount(), state.GetRetryMax());
    // Runs before the decision, so it runs for every error that reaches DoRetry, including those
    // that end the run.
    RunProcessError();
    // Only codes 3000 and up are retried, and only while the count is below the maximum: with a
    // maximum of 2, counts 0 and 1 may retry, count 2 ends the run.
    if (state.GetErrorCode() < 3000 || state.GetRetryCount() >= state.GetRetryMax())
        return EndRun();

    RetryPrompt* prompt = m_controller.GetRetryPrompt();
    // Retry is the default, so without a prompt the run retries without asking.
    int answer = RetryPrompt::kRetry;
    // A run the user has stopped already is not offered again.
    if (state.GetStopBenchmark())
        answer = RetryPrompt::kStopped;
    else if (prompt != nullptr)
        answer = prompt->Ask(GetProductName(), state.GetErrorMessage(), state.GetRetryWait());
    // A stop, earlier by the user or from the prompt, replaces the error with code 2012 and its
    // table text before the run ends.
    if (answer == RetryPrompt::kStopped) {
        wxLogVerbose("%s: the user has cancelled the run", kMethod);
        state.SetErrorCode(2012);
        state.SetErrorMessage(ErrorText(2012, kMethod));
        return EndRun();
    }
    // Any answer other than retry or stop ends the run with the error unchanged.
    if (answer != RetryPrompt::kRetry)
        return EndRun();

    wxLogVerbose("%s: this is a script error, retry from last checkpoint", kMethod);
    m_controller.FlushLog();
    Aggregation& aggregation = m_controller.GetAggregation();
    // Without a checkpoint to rewind to there is nothing to rerun, so the run ends.
    if (!aggregation.NavigateToLastCheckpoint()) {
        wxLogWarning("%s: failed to identify measurement to retry", kMethod);
        const int next = EndRun();
        m_controller.FlushLog();
        return next;
    }
    wxLogVerbose("%s: increment retry count and reset script count", kMethod);
    m_controller.FlushLog();
    // The error is cleared so the running state starts without one; the retry count grows by one
    // and the script count returns to the count at the last reboot.
    state.SetErrorCode(0);
    // The message belonged to the error just retried; a later error brings its own.
    state.SetErrorMessage(wxString());
    state.SetRetryCount(state.GetRetryCount() + 1);
    state.SetScriptCount(state.GetRebootScriptCount());
    // Relies on the navigation above having set a current measure; index and iteration are read
    // after it, so they point at the checkpoint.
    state.SetMeasureItemIndex(aggregation.GetCurrentMeasure()->index);
    state.SetCurrentIteration(aggregation.GetCurrentIteration());
    wxLogVerbose("%s: writing log file", kMethod);
    m_controller.FlushLog();
    const wxString stateFile = ControllerState::GetDefaultFileName();
    // Saved only after every field is updated, so a restart resumes at the checkpoint with the new
    // retry count.
    if (!state.Save(stateFile))
        wxLogWarning("%s: failed to save controller state %s", kMethod, stateFile);
    wxLogVerbose("%s: copy the controller state file to the error folder", kMethod);
    // Copied after the save, so the error folder holds the state the retry starts from.
    SaveFile("%BENCHMARK_DIR%/bin", GetErrorDirectory(), "ctrstate.xml");
    m_controller.FlushLog();
    return StateId::Running;
}

void ErrorState::OnAbort()
{
    RetryPrompt* prompt = m_controller.GetRetryPrompt();
    // An abort only matters here while the retry prompt is open; otherwise it does nothing.
    if (prompt != nullptr && prompt->IsAsking())
        prompt->Stop();
}
