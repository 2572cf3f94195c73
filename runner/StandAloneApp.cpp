/*
 * Runs the stand-alone benchmark from start to exit. OnInit chains setup steps, and any of them
 * can end the start: the single-instance lock, the log, the controller, then either the resume
 * test against the state file or the command line, and finally the aggregation and the windows. A
 * run is prepared into the controller state, given a local or remote harness transport, and
 * started by a one-shot timer. Controller events feed the frame, the status window and a terminal
 * progress line. The done event prints the results table, opens the browser and removes the
 * restart entry and the state files; ReportFatalError carries failures into m_exitCode.
 */
#include "StandAloneApp.h"

#include "AboutDialog.h"
#include "Aggregation.h"
#include "AnsiCodePage.h"
#include "BufferLog.h"
#include "Controller.h"
#include "ControllerEvents.h"
#include "ControllerState.h"
#include "DetachedProgram.h"
#include "Harness.h"
#include "HarnessState.h"
#include "HUD.h"
#include "InstallationChoice.h"
#include "LocalMessage.h"
#include "MessageIds.h"
#include "NextSteps.h"
#include "Paths.h"
#include "ProductIdentity.h"
#include "RegistryStore.h"
#include "RemoteHarness.h"
#include "RestartEntry.h"
#include "RetryDialogPrompt.h"
#include "ResultsFile.h"
#include "RunnerIds.h"
#include "StandAloneFrame.h"
#include "StatusEvent.h"
#include "TerminalLog.h"
#include "TerminalProgress.h"
#include "TimeoutMultiplier.h"
#include "ProgramRun.h"
#include "UserMessages.h"
#include "WindowActivation.h"
#include "states/StateKinds.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <cstdio>
#include <string>

namespace {

// Enough for the table of a long run with its system section.
constexpr std::size_t kResultsTableBytes = 256 * 1024;

// The single-instance lock in the user's runtime folder.
constexpr char kInstanceLockName[] = "tarvik2014.lock";
// Reported only when a logon start finds this installation's restart entry but no controller state
// file.
constexpr char kInterruptedRunMessage[] =
    "The previous run was interrupted before it finished and cannot be resumed; start a new run";

// Also the first word of m_title, the window title that a second instance searches for to bring
// the running one forward.
const wxString kVendorName = "Velmora";
// Expanded by ExpandPath on each use; the application log stays here until
// MoveApplicationLogToResult moves it to the results folder.
const wxString kBinFolder = "%BENCHMARK_DIR%/bin/";
const wxString kLogName = "applog.txt";
// Read once at start by ReadAggregation; a run steps through its groups and measures.
const wxString kAggregationFile = "%BENCHMARK_DIR%/Config/Tarvik2014.agt";
const wxString kResultBrowser = "Tarvik 2014 Result Browser";
const wxString kSystemConfig = "Tarvik 2014 System Configuration";
// The programs as they are installed next to the runner.
const wxString kResultBrowserFile = "tarvik2014-browser";
// Looked up beside the runner; CreateWindows lets the frame offer system configuration only when
// this file exists.
const wxString kSystemConfigFile = "System Configuration";
// Registry key whose value names are executable paths; IsCompatibilityMode looks for this runner's
// own path among them.
const wxString kCompatibilityKey = "HKCU\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
// Milliseconds between showing the status window and running the controller.
const int kStartDelayMs = 3000;
// Id of the one-shot start timer, which the constructor binds to OnControllerStart.
const int kStartTimerId = 6001;

// Expanded on each call rather than once, so every caller sees the variable's current value.
wxString BinFolder()
{
    return ExpandPath(kBinFolder);
}

// Maps a controller state kind to the status word. An unknown kind gives an empty string, which
// OnStateChanged shows as Invalid and treats as the cue to slide the status window out.
wxString StateWord(int kind)
{
    switch (kind) {
    case StateKind::Ready:
        return "Ready";
    case StateKind::Connected:
        return "Connected";
    case StateKind::Reconnect:
        return "Reconnecting";
    case StateKind::Running:
    case StateKind::Battery: // a battery measurement only passes through on the way back to running
        return "Running";
    case StateKind::Error:
        return "Error";
    case StateKind::Done:
        return "Done";
    default:
        return {};
    }
}

} // namespace

// Every command the windows pass up is bound here by id, so a handler runs whichever window raised
// the command. The Run button and the Start menu share OnStart; the Stop menu and the tray's stop
// item share OnStop.
StandAloneApp::StandAloneApp()
{
    Bind(wxEVT_BUTTON, &StandAloneApp::OnStart, this, RunnerIds::kRun);
    Bind(wxEVT_MENU, &StandAloneApp::OnStart, this, RunnerIds::kMenuStart);
    Bind(wxEVT_MENU, &StandAloneApp::OnStop, this, RunnerIds::kMenuStop);
    Bind(wxEVT_MENU, &StandAloneApp::OnStop, this, RunnerIds::kTrayStop);
    Bind(wxEVT_BUTTON, &StandAloneApp::OnExitCommand, this, RunnerIds::kExit);
    Bind(wxEVT_MENU, &StandAloneApp::OnExitCommand, this, RunnerIds::kMenuExit);
    Bind(wxEVT_BUTTON, &StandAloneApp::OnResults, this, RunnerIds::kResults);
    Bind(wxEVT_BUTTON, &StandAloneApp::OnConfigure, this, RunnerIds::kConfigure);
    Bind(wxEVT_MENU, &StandAloneApp::OnAbout, this, RunnerIds::kMenuAbout);
    Bind(wxEVT_TIMER, &StandAloneApp::OnControllerStart, this, kStartTimerId);
    Bind(EVT_STATE_CHANGED, &StandAloneApp::OnStateChanged, this);
    Bind(EVT_RUN_STATUS, &StandAloneApp::OnRunStatus, this);
    Bind(EVT_CONTROLLER_DONE, &StandAloneApp::OnControllerDone, this);
}

StandAloneApp::~StandAloneApp() = default;

// The order matters. The title must exist before the single-instance check uses it, and the
// controller must exist before its state is read for resuming. The command line is parsed only for
// a new run, because a resumed run takes its options from the state file.
bool StandAloneApp::OnInit()
{
    SetVendorName(kVendorName);
    SetAppName(GetProductName());
    wxInitAllImageHandlers();
    m_title = wxString::Format("%s %s %s", kVendorName, GetProductName(), GetProductVersion());

    // A second instance or a bad installation setting ends the start before the log file is
    // opened.
    if (!CheckSingleInstance() || !CheckInstallationSetting())
        return false;
    OpenApplicationLog();
    EnterApplicationFolder();
    ReportTimeoutMultiplier();
    CreateController();
    // TestForResume sets m_resume, which every later step reads.
    if (!TestForResume() || !CleanHarnessState())
        return false;
    if (!m_resume && !PrepareCommandLine())
        return false;
    if (!NormalizeOptions() || !ReadAggregation() || !SelectGroups())
        return false;
    RestoreAggregationPosition();
    CreateWindows();
    // Fails only when a resumed run cannot start its controller.
    return StartOrResume();
}

// An exit code set by a failure wins. Otherwise a run whose results file holds a nonzero error
// code gives 1, and only then is the main loop's own code returned.
int StandAloneApp::OnRun()
{
    const int loopCode = wxApp::OnRun();
    if (m_exitCode != 0)
        return m_exitCode;
    // A run that ended with an error is a failure for whoever started it.
    if (m_controller && m_controller->GetResultsFile().GetErrorCode() != 0)
        return 1;
    return loopCode;
}

int StandAloneApp::OnExit()
{
    // Owned objects are released before the base class exits, with the instance lock last.
    m_startTimer.reset();
    m_controller.reset();
    m_harness.reset();
    m_instanceChecker.reset();
    return wxApp::OnExit();
}

// Returns true when this is the only runner, and also when the lock cannot be created, so a lock
// failure never blocks a start. Otherwise it tries to raise the running instance's window by
// m_title and prints a note to standard error only when that fails.
bool StandAloneApp::CheckSingleInstance()
{
    m_instanceChecker = std::make_unique<wxSingleInstanceChecker>();
    // The lock lives with the user's other runtime files, not in the home folder.
    if (!m_instanceChecker->Create(kInstanceLockName, UserRuntimeFolder()) || !m_instanceChecker->IsAnotherRunning())
        return true;
    // A Wayland window cannot be brought forward by another program: the
    // person is told instead of left with nothing.
    if (!ActivateWindowWithTitle(m_title)) {
        // Narrow output: the toolkit has written to stderr already, and a
        // wide write to a narrow stream is dropped.
        const std::string text = wxString::Format("%s is already running; its window could not be brought forward "
                                                  "on this desktop\n",
                                                  GetProductName())
                                     .utf8_string();
        std::fputs(text.c_str(), stderr);
    }
    m_instanceChecker.reset(); // the lock belongs to the other runner
    return false;
}

// The installation is chosen from the arguments before the log exists. A failure therefore goes
// straight to a message box and sets the exit code, instead of going through ReportFatalError.
bool StandAloneApp::CheckInstallationSetting()
{
    wxString message;
    if (InstallationChoice::Choose(argv.GetArguments(), message))
        return true;
    ShowUserMessage(message, wxString::Format("%s Error", GetProductName()), wxOK | wxICON_ERROR);
    m_exitCode = 1;
    return false;
}

void StandAloneApp::OpenApplicationLog()
{
    // The log passes every line on: to standard error rather than to the
    // toolkit's message boxes, which would stop an unattended run.
    m_terminal = std::make_shared<TerminalProgress>(stderr);
    // The previous log target is deleted. The terminal sink shares m_terminal with the progress
    // line that ReportProgressOnTerminal, OnStop and PrintResultsTable drive.
    delete wxLog::SetActiveTarget(new TerminalLog(m_terminal));
    // FlushToFile writes this log to kLogName in the bin folder; ReportFatalError and
    // MoveApplicationLogToResult call it.
    m_log = new BufferLog;
    m_log->SetLogFile(BinFolder(), kLogName);
    wxLog::SetTimestamp("[%Y-%m-%d %H:%M:%S] ");
    wxLog::SetActiveTarget(m_log);
    wxLogMessage("%s %s started", GetProductName(), GetProductVersion());
}

// Relative paths used later in the start then resolve against the runner's own folder. If that
// path is unknown or the change fails, the working directory stays as it was.
void StandAloneApp::EnterApplicationFolder()
{
    const wxString folder = GetAppPath();
    if (!folder.empty() && wxSetWorkingDirectory(folder))
        wxLogVerbose("%s: application path set to %s", "StandAloneApp::OnInit", folder);
}

// Only a multiplier other than 1.0 is logged; 1.5, for example, shows as 1.50.
void StandAloneApp::ReportTimeoutMultiplier()
{
    const double multiplier = GetTimeoutMultiplier();
    if (multiplier != 1.0)
        wxLogVerbose("%s: timeout multiplier set to %.2f", "StandAloneApp::OnInit", multiplier);
}

// Sets the retry limit, the retry wait and the iteration count on a fresh state. The steps that
// read the state file or parse the command line run after this one.
void StandAloneApp::CreateController()
{
    m_controller = std::make_unique<Controller>(this, 0, wxString());
    ControllerState& state = m_controller->GetControllerState();
    state.SetRetryMax(5);
    state.SetRetryWait(120);
    state.SetIteration(3);
    // Nobody can answer the retry question of an unattended run; it then
    // behaves as if the countdown had run out.
    if (!IsUnattended()) {
        m_retryPrompt = std::make_unique<RetryDialogPrompt>();
        m_controller->SetRetryPrompt(m_retryPrompt.get());
    }
}

// Returns false only on a fatal condition. Without a state file it deals with a leftover restart
// entry. With one it requires the resume flag, clears it and saves the file before setting
// m_resume, so a later start that finds the same file with no newly set flag is reported instead
// of resumed a second time.
bool StandAloneApp::TestForResume()
{
    const wxString file = ExpandPath(ControllerState::GetDefaultFileName());
    if (!wxFileExists(file)) {
        // A restart entry with no state behind it is what a run that was
        // killed leaves: without this the benchmark would open at every logon.
        // Only the logon start (no arguments) reports it; an explicit start is
        // a new run and only clears this installation's entry out of its way.
        // Another installation's entry may be its pending resume.
        if (!ThisRunnersRestartEntry().BelongsHere())
            return true;
        if (!IsLogonStart()) {
            wxLogMessage("%s: removing the restart entry that an interrupted run left", "StandAloneApp::OnInit");
            RemoveRestartEntry();
            return true;
        }
        ReportFatalError("StandAloneApp::OnInit", kInterruptedRunMessage);
        return false;
    }
    ControllerState& state = m_controller->GetControllerState();
    wxLogVerbose("%s: reading state file %s", "StandAloneApp::OnInit", file);
    if (!state.Read(file, true)) {
        ReportFatalError("StandAloneApp::OnInit", wxString::Format("Failed to read the state file %s", file));
        return false;
    }
    if (!state.GetResume()) {
        ReportFatalError("StandAloneApp::OnInit", "Unexpected reboot occured");
        return false;
    }
    state.SetResume(false);
    if (!state.Save(file)) {
        ReportFatalError("StandAloneApp::OnInit", wxString::Format("Failed to save the state file %s", file));
        return false;
    }
    m_resume = true;
    return true;
}

// A harness state file left behind is handed to CleanUpAtStartup; only a failure of that cleanup
// stops the start.
bool StandAloneApp::CleanHarnessState()
{
    const wxString file = ExpandPath(HarnessState::GetDefaultFileName());
    if (!wxFileExists(file) || HarnessState::CleanUpAtStartup(file))
        return true;
    ReportFatalError("StandAloneApp::OnInit", wxString::Format("Invalid harness state file %s", file));
    return false;
}

// Called only for a new run. On a parse error the usage text is shown, and a start that names a
// project also ends the main loop with exit code 1.
bool StandAloneApp::PrepareCommandLine()
{
    if (m_commandLine.Parse(&m_controller->GetControllerState(), argc, argv))
        return true;
    m_commandLine.ShowUsage();
    EndUnattendedStart();
    return false;
}

// Debug mode skips the compatibility check; otherwise a runner listed under the compatibility key
// refuses to start before its run options are normalized.
bool StandAloneApp::NormalizeOptions()
{
    ControllerState& state = m_controller->GetControllerState();
    if (!state.GetDebug() && IsCompatibilityMode()) {
        ReportFatalError("StandAloneApp::OnInit",
                         wxString::Format("cannot run %s in compatibility mode", GetProductName()));
        return false;
    }
    state.NormalizeRunOptions();
    return true;
}

// The second argument to Read is true outside debug mode, as it is for the results file in
// SelectGroups.
bool StandAloneApp::ReadAggregation()
{
    const bool debug = m_controller->GetControllerState().GetDebug();
    const wxString file = ExpandPath(kAggregationFile);
    wxLogVerbose("%s: reading the aggregation file", "StandAloneApp::OnInit");
    if (m_controller->GetAggregation().Read(file, !debug))
        return true;
    ReportFatalError("StandAloneApp::OnInit", wxString::Format("Failed to read the aggregation file %s", file));
    return false;
}

// A resumed run must read the results file named in the state, then passes the aggregation's
// groups to ApplySelectedGroups. A new run lets the command line select groups and stores them
// with SetSelectedGroups. A bad selection shows the usage and ends a command-line start.
bool StandAloneApp::SelectGroups()
{
    ControllerState& state = m_controller->GetControllerState();
    Aggregation& aggregation = m_controller->GetAggregation();
    if (m_resume) {
        wxLogVerbose("%s: reading the results file", "StandAloneApp::OnInit");
        if (!m_controller->GetResultsFile().Read(state.GetResultsFileName(), !state.GetDebug())) {
            ReportFatalError("StandAloneApp::OnInit",
                             wxString::Format("Failed to read the results file %s", state.GetResultsFileName()));
            return false;
        }
        state.ApplySelectedGroups(aggregation.GetGroups());
        return true;
    }
    if (!m_commandLine.SelectGroups(aggregation, state.GetDebug())) {
        m_commandLine.ShowUsage();
        EndUnattendedStart();
        return false;
    }
    state.SetSelectedGroups(aggregation.GetGroups());
    return true;
}

// Puts the aggregation at the iteration and measure the state records, so a resumed run goes on
// where it stopped; for a new run PrepareNewRun sets these again.
void StandAloneApp::RestoreAggregationPosition()
{
    const ControllerState& state = m_controller->GetControllerState();
    Aggregation& aggregation = m_controller->GetAggregation();
    aggregation.SetCurrentIteration(state.GetCurrentIteration());
    aggregation.SetIterations(state.GetIteration());
    aggregation.SetCurrentMeasure(state.GetMeasureItemIndex());
}

// The frame starts with the current settings from state and aggregation; StartController shows the
// status window later.
void StandAloneApp::CreateWindows()
{
    m_frame = new StandAloneFrame(m_controller->GetAggregation(), m_title);
    m_hud = new HUD();
    m_frame->SetTitle(m_title);
    m_frame->LoadSettings(m_controller->GetControllerState(), m_controller->GetAggregation());
    m_frame->OfferSystemConfiguration(wxFileExists(ApplicationFile(kSystemConfigFile)));
    SetTopWindow(m_frame);
}

// A project given on the command line sets exit-after-run and posts a Run button event, so the run
// starts from the main loop through OnStart, just as a click would. Without a project, the frame
// is shown. A resumed run that the state marks as completed posts the done event so
// OnControllerDone finishes it; any other resume starts the controller at once.
bool StandAloneApp::StartOrResume()
{
    ControllerState& state = m_controller->GetControllerState();
    if (!m_resume) {
        if (m_commandLine.GetProjectGiven()) {
            state.SetExitApplication(true);
            wxCommandEvent start(wxEVT_BUTTON, RunnerIds::kRun);
            wxPostEvent(this, start);
        } else {
            m_frame->Show();
        }
        return true;
    }
    if (state.GetCompletedRun()) {
        wxPostEvent(this, ControllerDoneEvent(1));
        return true;
    }
    if (!StartController()) {
        ReportFatalError("StandAloneApp::OnInit", "Unable to start controller");
        return false;
    }
    return true;
}

// The restart entry is set before the controller starts, so a restart during the run brings the
// runner back to resume. If the start fails, the fatal report removes the entry again through
// Cleanup.
void StandAloneApp::OnStart(wxCommandEvent&)
{
    if (!PrepareNewRun())
        return;
    SetRestartEntry();
    if (StartController()) {
        wxLogVerbose("%s: controller started successfully", "StandAloneApp::OnStart");
        return;
    }
    ReportFatalError("StandAloneApp::OnStart", "Unable to start controller");
    EndUnattendedStart();
}

// Old states and the results file are dropped and the state is reset before the frame collects the
// user's input into state and aggregation. The results file name is composed from the state only
// after that input is in.
bool StandAloneApp::PrepareNewRun()
{
    if (!m_controller) {
        ReportFatalError("StandAloneApp::OnStart", "Invalid controller object");
        return false;
    }
    m_controller->DeleteStates();
    m_controller->RecreateResultsFile();
    ControllerState& state = m_controller->GetControllerState();
    Aggregation& aggregation = m_controller->GetAggregation();
    ResultsFile& results = m_controller->GetResultsFile();
    state.Reset();

    results.SetBenchmark(GetProductName());
    results.SetVersion(GetProductVersion());
    results.SetBitness(GetProductBitness());
    results.SetCommandLine(m_commandLine.GetCommandLineText());
    state.SetTimestamp(wxDateTime::Now());

    m_frame->SetStatus("Collecting input...");
    m_frame->CollectInput(state, aggregation);
    state.SetSelectedGroups(aggregation.GetGroups());
    state.SetResultsFileName(state.ComposeResultsFileName());

    aggregation.SetIterations(state.GetIteration());
    // A conditioning run adds iteration 0 before the counted ones; otherwise counting starts at 1.
    const int firstIteration = state.GetConditioningRun() ? 0 : 1;
    aggregation.SetCurrentIteration(firstIteration);
    state.SetCurrentIteration(firstIteration);
    aggregation.Rewind();

    // A count below 1 is logged and taken as 1.
    int total = aggregation.GetTotalScripts(!state.GetDebug(), state.GetConditioningRun());
    if (total < 1) {
        wxLogWarning("%s: unable to get total number of scripts from aggregation file", "StandAloneApp::OnStart");
        total = 1;
    }
    state.SetTotalScripts(total);
    state.SetScriptCount(0);
    state.SetFirstRun(true);
    return true;
}

// Builds the transport, primes the status window, hides the frame for a local run and starts a
// one-shot timer; the controller actually runs in OnControllerStart after kStartDelayMs. Progress
// is the share of scripts done: 3 of 12 gives 25, and max keeps the divisor at least 1.
bool StandAloneApp::StartController()
{
    if (!CreateBenchmark())
        return false;
    const ControllerState& state = m_controller->GetControllerState();
    m_hud->SetProject(state.GetProjectName());
    m_hud->SetScenario(wxString());
    m_hud->SetProgress(state.GetScriptCount() * 100 / std::max(1, state.GetTotalScripts()));
    m_hud->SetStatusText("Starting test...");
    RefreshIteration();
    if (state.GetLocal())
        m_frame->Hide();
    m_hud->Show();
    // Assigning a new timer destroys any earlier one.
    m_startTimer = std::make_unique<wxTimer>(this, kStartTimerId);
    m_startTimer->StartOnce(kStartDelayMs);
    return true;
}

// Any earlier harness is destroyed first. A local run pairs two in-process message ends, and the
// harness end is given the controller end. A remote run gets a transport to the harness at the
// state's IP address. In both cases the controller must then initialize.
bool StandAloneApp::CreateBenchmark()
{
    m_harness.reset();
    const ControllerState& state = m_controller->GetControllerState();
    if (state.GetLocal()) {
        m_harness = std::make_unique<Harness>(this);
        auto* controllerSide = new LocalMessage(m_controller.get(), MessageIds::kControllerEventId);
        auto* harnessSide = new LocalMessage(m_harness.get(), MessageIds::kHarnessEventId, controllerSide);
        m_controller->SetTransport(controllerSide);
        m_harness->SetTransport(harnessSide);
        if (!harnessSide->Connect()) {
            wxLogError("%s: local message subsystem failed to initialize", "StandAloneApp::CreateBenchmark");
            return false;
        }
    } else {
        m_controller->SetTransport(CreateRemoteHarnessTransport(*m_controller, state.GetIpAddress()));
    }
    if (!m_controller->Initialize()) {
        wxLogError("%s: failed to initialized the controller", "StandAloneApp::CreateBenchmark");
        return false;
    }
    return true;
}

// On success the run goes on through controller events. On failure the status window slides out,
// the frame comes back and the fatal path runs. The timer is released in both cases.
void StandAloneApp::OnControllerStart(wxTimerEvent&)
{
    if (m_controller->Run()) {
        wxLogMessage("%s: controller started successfully", "StandAloneApp::OnControllerStart");
    } else {
        wxLogError("%s: failed to start the controller", "StandAloneApp::OnControllerStart");
        HideRunStatus();
        ShowMainWindow();
        ReportFatalError("StandAloneApp::OnControllerStart", "Unable to start controller");
        EndUnattendedStart();
    }
    m_startTimer.reset();
}

// The results table is printed first, which also ends the terminal progress line. A run started
// with exit-after-run hides and destroys both windows and ends the main loop; any other run
// returns to the frame with fresh settings. In both cases the browser is launched before Cleanup,
// and the log is moved last so the lines Cleanup writes go with it.
void StandAloneApp::OnControllerDone(ControllerDoneEvent&)
{
    const ControllerState& state = m_controller->GetControllerState();
    const wxString resultsFile = state.GetResultsFileName();
    PrintResultsTable(resultsFile);
    if (state.GetExitApplication()) {
        m_hud->Hide();
        m_frame->Hide();
        LaunchResultsViewer(resultsFile);
        Cleanup();
        MoveApplicationLogToResult();
        m_hud->Destroy();
        m_frame->Destroy();
        ExitMainLoop();
        return;
    }
    m_hud->Hide();
    m_frame->LoadSettings(state, m_controller->GetAggregation());
    ShowMainWindow();
    LaunchResultsViewer(resultsFile);
    Cleanup();
    MoveApplicationLogToResult();
}

// Identifies this runner by its executable and its installation folder, so entries of other
// installations are left alone.
RestartEntry StandAloneApp::ThisRunnersRestartEntry()
{
    return RestartEntry(GetExecutableFullPath(), ExpandPath("%BENCHMARK_DIR%"));
}

// True for argc 0 or 1, meaning no arguments beyond the program name.
bool StandAloneApp::IsLogonStart() const
{
    return argc <= 1;
}

void StandAloneApp::SetRestartEntry()
{
    if (!ThisRunnersRestartEntry().Set())
        wxLogWarning("%s: unable to set the restart entry", "StandAloneApp::OnStart");
}

void StandAloneApp::RemoveRestartEntry()
{
    if (!ThisRunnersRestartEntry().Remove())
        wxLogWarning("%s: unable to remove the restart entry", "StandAloneApp::Cleanup");
}

// Removes the restart entry and the controller state file. If the state file exists and cannot be
// deleted, it stops there and leaves the harness state untouched. The harness state file is
// deleted directly only when its cleanup fails and the file still exists.
void StandAloneApp::Cleanup()
{
    RemoveRestartEntry();
    const wxString stateFile = ExpandPath(ControllerState::GetDefaultFileName());
    if (wxFileExists(stateFile) && !wxRemoveFile(stateFile)) {
        wxLogVerbose("%s: could not delete controller state file", "StandAloneApp::Cleanup");
        return;
    }
    // The files the harness state lists are put back from their encrypted
    // copies before the list goes: a run killed in the middle of a workload
    // must not leave its inputs decrypted.
    const wxString harnessFile = ExpandPath(HarnessState::GetDefaultFileName());
    if (wxFileExists(harnessFile) && !HarnessState::CleanUpAtStartup(harnessFile) && wxFileExists(harnessFile)
        && !wxRemoveFile(harnessFile))
        wxLogVerbose("%s: could not delete harness state file", "StandAloneApp::Cleanup");
}

// Cleanup runs first, so a failed start leaves no restart entry or state behind. The buffered log
// is flushed only while it is still the active target; then the message box is shown and the exit
// code is set to 1. The caller still decides whether to return.
void StandAloneApp::ReportFatalError(const wxString& method, const wxString& message)
{
    Cleanup();
    wxLogError("%s: %s", method, message);
    if (m_log != nullptr && wxLog::GetActiveTarget() == m_log)
        m_log->FlushToFile(BinFolder(), kLogName);
    ShowUserMessage(message, wxString::Format("%s Error", GetProductName()), wxOK | wxICON_ERROR);
    m_exitCode = 1;
}

// Only a start that names a project on the command line and is not a resume ends here. The windows
// are destroyed and their pointers nulled so later handlers skip them, and exit code 1 survives
// OnRun. In any other case nothing happens and the frame stays up.
void StandAloneApp::EndUnattendedStart()
{
    // A start from the command line has no window to come back to.
    if (m_commandLine.GetProjectGiven() && !m_resume) {
        if (m_frame != nullptr)
            m_frame->Destroy();
        if (m_hud != nullptr)
            m_hud->Destroy();
        m_frame = nullptr;
        m_hud = nullptr;
        m_exitCode = 1;
        ExitMainLoop();
    }
}

// With no known application folder the bare name is returned, to be resolved against the working
// directory.
wxString StandAloneApp::ApplicationFile(const wxString& name)
{
    const wxString folder = GetAppPath();
    return folder.empty() ? name : folder + "/" + name;
}

// An unattended run only logs where the results are. Otherwise the browser must be installed
// beside the runner. An empty resultsFile, as the Results button passes, opens the browser with no
// file and leaves out the completion line of the warning.
void StandAloneApp::LaunchResultsViewer(const wxString& resultsFile)
{
    wxLogVerbose("%s: launching %s", "StandAloneApp::LaunchResultsViewer", kResultBrowser);
    if (IsUnattended()) {
        wxLogVerbose("%s: unattended run, the results are in %s", "StandAloneApp::LaunchResultsViewer", resultsFile);
        return;
    }
    const wxString program = ApplicationFile(kResultBrowserFile);
    if (!wxFileExists(program)) {
        const wxString text = resultsFile.empty() ? wxString("Unable to launch Result Browser, not installed")
                                                  : wxString("Test completed.\nUnable to launch Result Browser, not installed");
        ShowUserMessage(text, wxString::Format("%s Warning", GetProductName()), wxOK | wxICON_ERROR);
        wxLogWarning("%s: %s", "StandAloneApp::LaunchResultsViewer", text);
        return;
    }
    // An argument vector: the path of the results file is passed as it is.
    // In a session of its own, the browser stays open when the terminal that
    // started the run is closed.
    std::vector<wxString> arguments{program};
    if (!resultsFile.empty())
        arguments.push_back(wxFileName(resultsFile).GetFullPath());
    wxString reason;
    if (!StartDetached(arguments, reason))
        wxLogError("%s: failed to launch %s", "StandAloneApp::LaunchResultsViewer", kResultBrowser);
}

// Started asynchronously with its own path as the only argument; programBytes keeps the converted
// path alive while wxExecute uses the array. A process id of 0 or less counts as a failure.
void StandAloneApp::LaunchSystemConfig()
{
    const wxString program = ApplicationFile(kSystemConfigFile);
    if (!wxFileExists(program)) {
        ShowUserMessage("Unable to launch System Config, not installed",
                        wxString::Format("%s Error", GetProductName()), wxOK | wxICON_ERROR);
        return;
    }
    wxLogVerbose("%s: launching %s", "StandAloneApp::LaunchSystemConfig", kSystemConfig);
    const wxScopedCharBuffer programBytes = program.fn_str();
    const char* arguments[] = {programBytes.data(), nullptr};
    if (wxExecute(arguments, wxEXEC_ASYNC) <= 0)
        wxLogError("%s: failed to launch %s", "StandAloneApp::LaunchSystemConfig", kSystemConfig);
}

// The buffered log is flushed to the bin folder first so the copy is complete. The copy overwrites
// any log already in the results folder, and the source is deleted only after a successful copy.
void StandAloneApp::MoveApplicationLogToResult()
{
    const wxString source = BinFolder() + kLogName;
    const wxString target = m_controller->GetControllerState().GetResultsDir() + kLogName;
    if (m_log != nullptr)
        m_log->FlushToFile(BinFolder(), kLogName);
    if (wxCopyFile(source, target, true))
        wxRemoveFile(source);
    else
        wxLogWarning("%s: unable to copy logfile from %s to %s", "StandAloneApp::MoveApplicationLogToResult", source,
                     target);
}

// A missing key means no compatibility setting. Otherwise each value name is compared with the
// full executable path, character for character.
bool StandAloneApp::IsCompatibilityMode()
{
    RegistryStore registry;
    if (!registry.KeyExists(kCompatibilityKey))
        return false;
    const wxString executable = GetExecutableFullPath();
    for (const wxString& name : registry.ValueNames(kCompatibilityKey)) {
        if (name == executable)
            return true;
    }
    return false;
}

// The folder of the executable, or empty when its path cannot be found; callers treat empty as no
// folder.
wxString StandAloneApp::GetAppPath()
{
    const wxString executable = GetExecutableFullPath();
    if (executable.empty()) {
        wxLogVerbose("%s: application path not found.", "StandAloneApp::GetAppPath");
        return {};
    }
    return wxFileName(executable).GetPath();
}

// Tries three sources in turn: argv[0] when it is absolute and exists, then argv[0] containing a
// slash joined to the working directory, then the path the system reports. Doubled slashes are
// collapsed first, so //opt//x becomes /opt/x. A bare program name has no slash and falls through
// to the system path.
wxString StandAloneApp::GetExecutableFullPath()
{
    wxString argument = argc > 0 ? wxString(argv[0]) : wxString();
    argument.Replace("//", "/");
    if (wxFileName(argument).IsAbsolute() && wxFileExists(argument))
        return argument;
    const wxString relative = wxGetCwd() + "/" + argument;
    if (!argument.empty() && argument.Find('/') != wxNOT_FOUND && wxFileExists(relative))
        return wxFileName(relative).GetAbsolutePath();
    // Started through PATH: the kernel knows where the program is.
    const wxString fromSystem = wxStandardPaths::Get().GetExecutablePath();
    if (!fromSystem.empty() && wxFileExists(fromSystem))
        return fromSystem;
    wxLogVerbose("%s: full path not found.", "StandAloneApp::GetExecutableFullPath");
    return {};
}

// Ends the terminal progress line, aborts the controller, and brings the frame back while the
// status window slides out.
void StandAloneApp::OnStop(wxCommandEvent&)
{
    if (m_terminal)
        m_terminal->Finish();
    m_controller->Abort();
    if (m_hud != nullptr)
        m_hud->SlideOut();
    ShowMainWindow();
}

// After the abort, the harness is released and Cleanup removes the restart entry and the state
// files. The windows are destroyed and their pointers nulled so later events find none.
void StandAloneApp::OnExitCommand(wxCommandEvent&)
{
    // A run that is still going (a remote harness keeps the launcher on
    // screen) is stopped first, as the Stop command does.
    if (m_controller != nullptr)
        m_controller->Abort();
    m_harness.reset();
    Cleanup();
    if (m_hud != nullptr)
        m_hud->Destroy();
    if (m_frame != nullptr)
        m_frame->Destroy();
    m_hud = nullptr;
    m_frame = nullptr;
}

void StandAloneApp::OnResults(wxCommandEvent&)
{
    LaunchResultsViewer(wxString());
}

void StandAloneApp::OnConfigure(wxCommandEvent&)
{
    LaunchSystemConfig();
}

void StandAloneApp::OnAbout(wxCommandEvent&)
{
    if (m_frame != nullptr)
    {
        AboutDialog dialog(m_frame);
        dialog.ShowModal();
    }
}

// The frame's status is updated even when the status window is gone.
void StandAloneApp::OnStateChanged(StateChangedEvent& event)
{
    const wxString word = StateWord(event.GetKind());
    if (m_frame != nullptr)
        m_frame->SetStatus(word.empty() ? wxString("Invalid") : word);
    if (m_hud == nullptr)
        return;
    if (word.empty())
        m_hud->SlideOut();
    else
        m_hud->Refresh();
}

// Each part of the status is applied only when the event marks it valid. A scenario name gets the
// retry count appended: 1 gives (1 retry), 2 gives (2 retries), and 0 adds nothing.
void StandAloneApp::OnRunStatus(StatusEvent& event)
{
    ReportProgressOnTerminal(event);
    if (m_hud == nullptr)
        return;
    if (event.IsProgressValid())
        m_hud->SetProgress(event.GetProgress());
    if (event.IsStatusMessageValid())
        m_hud->SetStatusText(event.GetStatusMessage());
    if (event.IsProjectValid())
        m_hud->SetProject(event.GetProject());
    if (event.IsScenarioValid()) {
        wxString scenario = event.GetScenario();
        const int retries = m_controller->GetControllerState().GetRetryCount();
        if (retries > 0)
            scenario += wxString::Format(" (%d %s)", retries, retries == 1 ? "retry" : "retries");
        m_hud->SetScenario(scenario);
    }
    RefreshIteration();
}

// Builds the position for the terminal line from state and aggregation. The precision target is
// passed only while it is not yet reached.
void StandAloneApp::ReportProgressOnTerminal(const StatusEvent& event)
{
    if (!m_terminal || !m_controller)
        return;
    const ControllerState& state = m_controller->GetControllerState();
    const Aggregation& aggregation = m_controller->GetAggregation();
    TerminalProgress::Position position;
    position.iteration = state.GetCurrentIteration();
    position.iterations = state.GetIteration();
    position.conditioning = state.GetConditioningRun();
    // Once the target is met the iterations made are the iterations.
    if (state.HasPrecisionTarget() && !state.GetPrecisionReached())
        position.precisionTarget = state.GetPrecision();
    position.plan = TerminalProgress::PlanOf(aggregation.GetMeasures());
    if (const MeasureItem* measure = aggregation.GetCurrentMeasure()) {
        position.measure = measure->index;
        // A scenario by its name and section; any other step by its kind.
        // A scenario action reports its progress before its name, so until
        // the name comes the step goes by its group.
        const bool scenario = measure->type == "scenario";
        position.step = scenario && measure->group != nullptr ? measure->group->displayname : measure->type;
        position.section = scenario ? measure->section : wxString();
        if (scenario && event.IsScenarioValid())
            position.scenario = event.GetScenario();
    }
    m_terminal->Update(position);
}

// Runs the tool beside the runner with results show on the file, capturing at most
// kResultsTableBytes of output. It writes that output through NarrowAnsi, followed by the
// next-steps text in UTF-8, to standard output. A missing file, a missing tool, a failed start or
// a nonzero exit prints nothing.
void StandAloneApp::PrintResultsTable(const wxString& resultsFile)
{
    // The progress line ends here also when the run left no results file.
    if (m_terminal)
        m_terminal->Finish();
    if (resultsFile.empty() || !wxFileName::FileExists(resultsFile))
        return;
    // The table of "results show", from the tool beside this program.
    const wxString tool = wxFileName(GetExecutableFullPath()).GetPath() + "/tarvik2014-tool";
    if (!wxFileName::IsFileExecutable(tool))
        return;
    const ProgramResult shown = RunProgramAndWait({tool, "results", "show", resultsFile}, true, kResultsTableBytes);
    if (!shown.started || shown.exitCode != 0)
        return;
    const std::string bytes = NarrowAnsi(shown.output) + "\n"
                              + NextSteps::Text(resultsFile, wxFileName(tool).GetPath()).ToStdString(wxConvUTF8);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

// Shows the current iteration, the iteration count and the debug flag on the status window; m_hud
// must exist when this is called.
void StandAloneApp::RefreshIteration()
{
    const ControllerState& state = m_controller->GetControllerState();
    m_hud->SetIteration(state.GetCurrentIteration(), state.GetIteration(), state.GetDebug());
}

// Brings the frame forward only if it has not been destroyed.
void StandAloneApp::ShowMainWindow()
{
    if (m_frame == nullptr)
        return;
    m_frame->Show();
    m_frame->Raise();
}

void StandAloneApp::HideRunStatus()
{
    if (m_hud != nullptr)
        m_hud->SlideOut();
}
