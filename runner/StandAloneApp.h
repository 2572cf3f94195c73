#pragma once

#include "CommandLine.h"
#include "RestartEntry.h"

#include <wx/app.h>
#include <wx/snglinst.h>
#include <wx/timer.h>

#include <memory>

class BufferLog;
class Controller;
class ControllerDoneEvent;
class Harness;
class HUD;
class RetryDialogPrompt;
class StandAloneFrame;
class StateChangedEvent;
class StatusEvent;
class TerminalProgress;

// The runner's application object: makes sure only one runner is active,
// opens the application log, finds the installation and either prepares a new
// run or resumes one that a reboot interrupted. It starts runs, follows the
// controller's events and, when a run is over, opens the result browser on
// its results file, moves the log into the results folder and removes what
// made the runner start again at logon.
class StandAloneApp : public wxApp {
public:
    StandAloneApp();
    ~StandAloneApp() override;

    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;

    void OnStart(wxCommandEvent& event);
    bool StartController();
    bool CreateBenchmark();
    void OnControllerStart(wxTimerEvent& event);
    void OnControllerDone(ControllerDoneEvent& event);
    void Cleanup();
    // Cleans up, logs and shows the message; the caller ends start-up or goes on.
    void ReportFatalError(const wxString& method, const wxString& message);
    void LaunchResultsViewer(const wxString& resultsFile);
    void LaunchSystemConfig();
    void MoveApplicationLogToResult();
    bool IsCompatibilityMode();
    wxString GetAppPath();
    wxString GetExecutableFullPath();

    Controller* GetController() const { return m_controller.get(); }

private:
    bool CheckSingleInstance();
    bool CheckInstallationSetting();
    void OpenApplicationLog();
    void EnterApplicationFolder();
    void ReportTimeoutMultiplier();
    void CreateController();
    bool TestForResume();
    // A start without arguments, as the restart entry makes at logon.
    bool IsLogonStart() const;
    bool CleanHarnessState();
    bool PrepareCommandLine();
    bool NormalizeOptions();
    bool ReadAggregation();
    bool SelectGroups();
    void RestoreAggregationPosition();
    void CreateWindows();
    bool StartOrResume();
    bool PrepareNewRun();
    RestartEntry ThisRunnersRestartEntry();
    void SetRestartEntry();
    void RemoveRestartEntry();
    wxString ApplicationFile(const wxString& name);
    void EndUnattendedStart();

    void OnStop(wxCommandEvent& event);
    void OnExitCommand(wxCommandEvent& event);
    void OnResults(wxCommandEvent& event);
    void OnConfigure(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnStateChanged(StateChangedEvent& event);
    void OnRunStatus(StatusEvent& event);
    void ReportProgressOnTerminal(const StatusEvent& event);
    // The results table, as "results show" prints it, on standard output.
    void PrintResultsTable(const wxString& resultsFile);
    void RefreshIteration();
    void ShowMainWindow();
    void HideRunStatus();

    CommandLine m_commandLine;
    std::unique_ptr<wxSingleInstanceChecker> m_instanceChecker;
    std::unique_ptr<Controller> m_controller;
    std::unique_ptr<Harness> m_harness;
    std::unique_ptr<RetryDialogPrompt> m_retryPrompt;
    StandAloneFrame* m_frame = nullptr; // owned by the toolkit once created
    HUD* m_hud = nullptr;
    // The run's progress on the terminal it was started from.
    std::shared_ptr<TerminalProgress> m_terminal;
    std::unique_ptr<wxTimer> m_startTimer;
    BufferLog* m_log = nullptr;
    wxString m_title;
    bool m_resume = false;
    int m_exitCode = 0;
};
