#pragma once

#include "ConfigFile.h"
#include "GroupItem.h"

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <span>
#include <variant>

// The controller's memory of a run: the run's options, its position in the
// aggregation, its counters and the flags that tell a restarted runner what
// happened before the restart. Kept as the signed file "ctrstate.xml" in the
// installation's bin folder; the same object names the run's results folders
// and creates them.
class ControllerState : public ConfigFile {
public:
    static constexpr int kTimerStateBeforeFirstRequest = 2;

    ControllerState();
    ~ControllerState() override;

    // Where the runner keeps the file (with %BENCHMARK_DIR% unexpanded).
    static wxString GetDefaultFileName();

    // Reads, optionally checks the signature, then parses. Every failure is
    // logged as an error line naming the file.
    bool Read(const wxString& fileName, bool checkSignature);
    // The base class's Read(file, root) would otherwise still compile here,
    // with the root name silently taken as the signature flag.
    bool Read(const wxString& fileName, const char* expectedRoot) = delete;
    // Serialises, signs and writes the file as a whole (temporary file and rename).
    bool Save(const wxString& fileName) override;
    bool Parse() override;
    bool Serialize() override;

    // Clears what belongs to one run (position, counters, run flags, project,
    // selection, time stamp := now); keeps the options that outlive a run
    // (debug, noreboot, retry settings, remote address, ...).
    void Reset();

    // Applies the rules every run obeys, for command-line values and for a
    // state read back for a resume alike: without debug there is no
    // instrument, noreboot or nosysinfo; a run without reboots cannot retry;
    // the log's verbose switch follows verbose.
    void NormalizeRunOptions();

    // Results folders, all with %BENCHMARK_DIR% expanded.
    wxString GetTopResultsDir() const;            // ".../Results/"
    wxString GetProjectDirName() const;           // "<project>-<YYYY-MM-DD HH.MM>"
    wxString GetResultsDir() const;               // top folder + project folder + "/"
    wxString ComposeResultsFileName() const;      // results folder + "<project>.fdr"
    bool CreateTopResultsDir();
    bool CreateProjectDir();

    // selectedgroups := ids of the selected groups, in list order.
    void SetSelectedGroups(const GroupRefList& groups);
    // Every group's selected flag := its id is among selectedgroups.
    void ApplySelectedGroups(const GroupRefList& groups) const;
    const wxArrayString& GetSelectedGroupIds() const { return m_selectedGroups; }
    void SetSelectedGroupIds(const wxArrayString& ids) { m_selectedGroups = ids; }

    bool GetDebug() const { return m_debug; }
    void SetDebug(bool value) { m_debug = value; }
    bool GetInstrument() const { return m_instrument; }
    void SetInstrument(bool value) { m_instrument = value; }
    bool GetVerbose() const { return m_verbose; }
    void SetVerbose(bool value) { m_verbose = value; }
    bool GetResume() const { return m_resume; }
    void SetResume(bool value) { m_resume = value; }
    bool GetNoReboot() const { return m_noReboot; }
    void SetNoReboot(bool value) { m_noReboot = value; }
    bool GetNoAutoConfig() const { return m_noAutoConfig; }
    void SetNoAutoConfig(bool value) { m_noAutoConfig = value; }
    bool GetExitApplication() const { return m_exitApplication; }
    void SetExitApplication(bool value) { m_exitApplication = value; }
    bool GetFirstRun() const { return m_firstRun; }
    void SetFirstRun(bool value) { m_firstRun = value; }
    bool GetNoSysInfo() const { return m_noSysInfo; }
    void SetNoSysInfo(bool value) { m_noSysInfo = value; }
    bool GetStopBenchmark() const { return m_stopBenchmark; }
    void SetStopBenchmark(bool value) { m_stopBenchmark = value; }
    bool GetConditioningRun() const { return m_conditioningRun; }
    void SetConditioningRun(bool value) { m_conditioningRun = value; }
    bool GetProcessIdleTask() const { return m_processIdleTask; }
    void SetProcessIdleTask(bool value) { m_processIdleTask = value; }
    bool GetCompletedRun() const { return m_completedRun; }
    void SetCompletedRun(bool value) { m_completedRun = value; }
    bool GetExpectedDisconnect() const { return m_expectedDisconnect; }
    void SetExpectedDisconnect(bool value) { m_expectedDisconnect = value; }
    const wxString& GetIpAddress() const { return m_ipAddress; }
    void SetIpAddress(const wxString& value) { m_ipAddress = value; }
    bool GetLocal() const { return m_local; }
    void SetLocal(bool value) { m_local = value; }
    int GetIteration() const { return m_iteration; }
    void SetIteration(int value) { m_iteration = value; }
    int GetCurrentIteration() const { return m_currentIteration; }
    void SetCurrentIteration(int value) { m_currentIteration = value; }
    const wxString& GetProjectName() const { return m_projectName; }
    void SetProjectName(const wxString& value) { m_projectName = value; }
    const wxString& GetScreenResolution() const { return m_screenResolution; }
    void SetScreenResolution(const wxString& value) { m_screenResolution = value; }
    const wxString& GetResultsFileName() const { return m_resultsFileName; }
    void SetResultsFileName(const wxString& value) { m_resultsFileName = value; }
    int GetTotalScripts() const { return m_totalScripts; }
    void SetTotalScripts(int value) { m_totalScripts = value; }
    int GetScriptCount() const { return m_scriptCount; }
    void SetScriptCount(int value) { m_scriptCount = value; }
    int GetRebootScriptCount() const { return m_rebootScriptCount; }
    void SetRebootScriptCount(int value) { m_rebootScriptCount = value; }
    int GetRetryCount() const { return m_retryCount; }
    void SetRetryCount(int value) { m_retryCount = value; }
    int GetRetryMax() const { return m_retryMax; }
    void SetRetryMax(int value) { m_retryMax = value; }
    int GetRetryWait() const { return m_retryWait; }
    void SetRetryWait(int value) { m_retryWait = value; }
    int GetErrorCode() const { return m_errorCode; }
    void SetErrorCode(int value) { m_errorCode = value; }
    int GetTimerState() const { return m_timerState; }
    void SetTimerState(int value) { m_timerState = value; }
    int GetMeasureItemIndex() const { return m_measureItemIndex; }
    void SetMeasureItemIndex(int value) { m_measureItemIndex = value; }
    // Start of the run, local time; invalid when the stored text did not parse.
    const wxDateTime& GetTimestamp() const { return m_timestamp; }
    void SetTimestamp(const wxDateTime& value) { m_timestamp = value; }
    const wxString& GetBenchmark() const { return m_benchmark; }
    void SetBenchmark(const wxString& value) { m_benchmark = value; }
    // A run that iterates until its overall rating is precise enough: the
    // target (half-width of the 95 % interval, percent; -1 for a fixed number
    // of iterations) and the most iterations it may make. Once the target is
    // met, iteration is lowered to the iterations made and precisionreached set.
    double GetPrecision() const { return m_precision; }
    void SetPrecision(double value) { m_precision = value; }
    bool HasPrecisionTarget() const { return m_precision > 0; }
    int GetMaxIterations() const { return m_maxIterations; }
    void SetMaxIterations(int value) { m_maxIterations = value; }
    bool GetPrecisionReached() const { return m_precisionReached; }
    void SetPrecisionReached(bool value) { m_precisionReached = value; }
    // The place of the next machine-speed probe: after the iteration of that
    // number (0: before the first measured iteration).
    int GetNextSpeedProbe() const { return m_nextSpeedProbe; }
    void SetNextSpeedProbe(int value) { m_nextSpeedProbe = value; }

    // Kept in memory only.
    const wxString& GetErrorMessage() const { return m_errorMessage; }
    void SetErrorMessage(const wxString& value) { m_errorMessage = value; }
    int GetMinIters() const { return m_minIters; }
    void SetMinIters(int value) { m_minIters = value; }
    double GetIdleMult() const { return m_idleMult; }
    void SetIdleMult(double value) { m_idleMult = value; }
    const wxString& GetWirelessAddress() const { return m_wirelessAddress; }

private:
    using FieldMember = std::variant<bool ControllerState::*, int ControllerState::*, wxString ControllerState::*,
                                     wxDateTime ControllerState::*, double ControllerState::*>;
    struct Field {
        const char* element;
        FieldMember member;
    };
    // The stored elements in the order they are written.
    static std::span<const Field> Fields();

    bool m_debug = false;
    bool m_instrument = false;
    bool m_verbose = false;
    bool m_resume = false;
    bool m_noReboot = false;
    bool m_noAutoConfig = false;
    bool m_exitApplication = false;
    bool m_firstRun = false;
    bool m_noSysInfo = false;
    bool m_stopBenchmark = false;
    bool m_conditioningRun = true;
    bool m_processIdleTask = true;
    bool m_completedRun = false;
    bool m_expectedDisconnect = false;
    wxString m_ipAddress;
    bool m_local = true;
    int m_iteration = -1;
    int m_currentIteration = -1;
    wxString m_projectName;
    wxString m_screenResolution;
    wxString m_resultsFileName;
    int m_totalScripts = 0;
    int m_scriptCount = 0;
    int m_rebootScriptCount = 0;
    int m_retryCount = 0;
    int m_retryMax = 0;
    int m_retryWait = 0;
    int m_errorCode = 0;
    int m_timerState = kTimerStateBeforeFirstRequest;
    int m_measureItemIndex = 0;
    wxDateTime m_timestamp;
    wxString m_benchmark;
    double m_precision = -1.0;
    int m_maxIterations = 0;
    bool m_precisionReached = false;
    int m_nextSpeedProbe = 0;
    wxArrayString m_selectedGroups;

    wxString m_errorMessage;
    int m_minIters = 1;
    double m_idleMult = 1.0;
    wxString m_wirelessAddress;
};
