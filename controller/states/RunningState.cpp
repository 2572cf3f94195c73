/*
 * Runs the benchmark's measurement sequence as a request–response loop with the harness. Enter and
 * every handled response call NextRequest, which moves the aggregation on. It then sends a
 * machine-speed probe if one is due, or the request for the current measurement. The sent request
 * is kept in m_request so that ProcessMessage can match the harness's answer to it and dispatch on
 * its id. Progress that must survive a reboot or crash (iteration, measurement index, script
 * counts, results) goes into ControllerState and ResultsFile, which are saved at checkpoints,
 * reboots and system configuration. Each method returns a StateId: Stay waits for the response,
 * and the others ask for a transition.
 */
#include "RunningState.h"

#include "Aggregation.h"
#include "AtomicFile.h"
#include "ControllerState.h"
#include "IController.h"
#include "Message.h"
#include "Paths.h"
#include "PrecisionCheck.h"
#include "ProductIdentity.h"
#include "ResultItem.h"
#include "ResultsFile.h"
#include "Scenario.h"
#include "SysDesController.h"
#include "Xml2Document.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

namespace MI = MessageIds;

namespace {

// Log prefix for the sending side; kProcess below marks the handling of responses.
constexpr char kCreate[] = "RunningState::CreateMessageData";
constexpr char kProcess[] = "RunningState::ProcessMessage";

// The text of a file as UTF-8, or nothing when it cannot be read.
bool ReadText(const wxString& fileName, wxString& text)
{
    // Failure shows only in the return value; wxLogNull keeps wxFFile from logging a missing or
    // unreadable file.
    wxLogNull quiet;
    wxFFile file;
    // The bytes are read raw and converted from UTF-8 as a whole, so the text matches the file
    // exactly.
    return file.Open(ExpandPath(fileName), "rb") && file.ReadAll(&text, wxConvUTF8);
}

}  // namespace

RunningState::RunningState(IController& controller)
    : IState(controller, "Running state", StateKind::Running)
{
}

RunningState::~RunningState() = default;

// Picks the next step and sends it. The result is Stay while a request is outstanding, Done at the
// end, or whatever the send or a skipped item returns.
int RunningState::NextRequest()
{
    ControllerState& state = m_controller.GetControllerState();
    Aggregation& aggregation = m_controller.GetAggregation();
    const MeasureItem* previous = aggregation.GetCurrentMeasure();
    // Taken before NextMeasure, because that call changes what GetCurrentMeasure returns.
    const bool previousIsCheckpoint = previous != nullptr && previous->type == "checkpoint";
    MeasureItem* measure = aggregation.NextMeasure(state.GetFirstRun());
    // Only the first call after entering a fresh or resumed run keeps the current measurement;
    // every later call advances.
    state.SetFirstRun(false);
    // On the first request the current measurement is taken as it is, so it
    // is no predecessor of itself.
    m_consecutiveCheckpoints =
        previousIsCheckpoint && measure != nullptr && measure != previous && measure->type == "checkpoint";
    // At the end of the run (null measure) the last stored iteration and index stay as they were.
    if (measure != nullptr) {
        state.SetCurrentIteration(aggregation.GetCurrentIteration());
        state.SetMeasureItemIndex(measure->index);
    }
    // A due probe goes out before the measurement. RecordSpeedProbe later sends the measurement
    // NextMeasure has already made current, or ends the run when there is none.
    const int probeAfter = SpeedProbeDue(measure);
    if (probeAfter >= 0)
        return SendSpeedProbe(probeAfter);
    if (measure == nullptr)
        return StateId::Done;
    return SendMeasurement(*measure);
}

// Only measurements inside an iteration, from iteration 1 on, can be preceded by a probe. Example:
// iteration 2, next probe 1 → returns 1. After the probe, next probe becomes 2, so the following
// measurements of iteration 2 get -1. When the run ends in iteration 3 with next probe 3, the
// result is 3.
int RunningState::SpeedProbeDue(const MeasureItem* measure) const
{
    const ControllerState& state = m_controller.GetControllerState();
    const int iteration = m_controller.GetAggregation().GetCurrentIteration();
    // Before the first measurement of an iteration: the probe after the one before.
    if (measure != nullptr)
        return measure->inIteration && iteration >= 1 && state.GetNextSpeedProbe() <= iteration - 1 ? iteration - 1
                                                                                                      : -1;
    // The run is over: the probe after its last iteration.
    return iteration >= 1 && state.GetNextSpeedProbe() <= iteration ? iteration : -1;
}

// m_probeAfter tells RecordSpeedProbe which iteration the answer belongs to; a failed send uses
// the same error code as a failed measurement send.
int RunningState::SendSpeedProbe(int afterIteration)
{
    ControllerState& state = m_controller.GetControllerState();
    wxLogVerbose("%s: timing the machine-speed probe after iteration %d", kCreate, afterIteration);
    m_request = std::make_unique<MessageData>(MI::kSpeedProbe);
    m_probeAfter = afterIteration;
    Message* transport = m_controller.GetTransport();
    if (transport == nullptr || !transport->Send(*m_request, true, -1)) {
        wxLogError("%s: failed to send a request message data over to the harness", kCreate);
        state.SetErrorCode(2006);
        return StateId::Error;
    }
    return StateId::Stay;
}

// Missing fields keep their defaults (-1 seconds, not verified), so an answer without them counts
// as no probe.
int RunningState::RecordSpeedProbe(const MessageData& response, int status)
{
    ControllerState& state = m_controller.GetControllerState();
    double seconds = -1.0;
    bool verified = false;
    response.GetDouble("seconds", seconds);
    response.GetBool("verified", verified);
    // The probe is evidence about the machine, not part of the benchmark: a
    // harness that cannot time it (an older server) does not end the run.
    if (status == 0 && verified && seconds > 0) {
        m_controller.GetResultsFile().AddSpeedProbe(m_probeAfter, seconds);
        wxLogVerbose("%s: speed probe after iteration %d: %.4f s", kProcess, m_probeAfter, seconds);
    } else {
        wxLogWarning("%s: no machine-speed probe after iteration %d (status %d)", kProcess, m_probeAfter, status);
    }
    // Moves on whether or not a time was recorded, so a harness that cannot time probes is asked
    // once per iteration rather than again and again.
    state.SetNextSpeedProbe(m_probeAfter + 1);
    MeasureItem* measure = m_controller.GetAggregation().GetCurrentMeasure();
    if (measure == nullptr)
        return StateId::Done;
    return SendMeasurement(*measure);
}

// Runs after each recorded scenario result. Nothing happens without a target or once the target
// has been reached, so the decision is made at most once per run.
void RunningState::CheckPrecision()
{
    ControllerState& state = m_controller.GetControllerState();
    if (!state.HasPrecisionTarget() || state.GetPrecisionReached())
        return;
    Aggregation& aggregation = m_controller.GetAggregation();
    ResultsFile& results = m_controller.GetResultsFile();
    const int iteration = aggregation.GetCurrentIteration();
    const PrecisionCheck::Outcome outcome =
        PrecisionCheck::Evaluate(results, aggregation.GetGroups(), iteration, state.GetPrecision());
    if (!outcome.enough)
        return;
    wxLogMessage("%s: after %d iterations the %s within +/- %.1f %% (95 %% confidence), the target is %.1f %%; "
                 "no further iteration",
                 kProcess, iteration, outcome.byScenarios ? "scenario ratings are" : "overall rating is",
                 outcome.halfWidthPercent, state.GetPrecision());
    // The rest of this iteration still runs; the aggregation then ends the
    // iterations here. The state keeps the decision for a restart.
    state.SetPrecisionReached(true);
    // Lowering the iteration count to the current one lets this iteration finish and stops the
    // aggregation after it.
    state.SetIteration(iteration);
    aggregation.SetIterations(iteration);
    // The results file records the early end and the real iteration count as well.
    results.SetPrecisionReached(true);
    results.SetIterationCount(iteration);
}

// Turns a measurement into a request, or skips it. Items that are skipped call NextRequest again,
// one recursion level each, until one is sent or the run ends.
int RunningState::SendMeasurement(MeasureItem& measure)
{
    ControllerState& state = m_controller.GetControllerState();
    // Cleared first so that a skipped item or a Battery transition leaves no stale request; a
    // response that arrives then is rejected with 2005.
    m_request.reset();
    const int requestId = Aggregation::GetActionId(measure.type);
    if (measure.type == "processidletasks" && !state.GetProcessIdleTask()) {
        wxLogVerbose("%s: Don't process idle tasks.", kCreate);
        return NextRequest();
    }
    if (measure.type == "runsystemconfig") {
        if (state.GetNoAutoConfig()) {
            wxLogVerbose("%s: Noautoconfig mode set. Don't process system config request.", kCreate);
            return NextRequest();
        }
        wxLogVerbose("%s: Noautoconfig mode is not set. Process system config request.", kCreate);
    }
    // The battery measurement is never sent from here; it is handed to the battery state. With a
    // conditioning run, it is skipped during conditioning and taken only inside iteration 1 or
    // later.
    if (requestId == MI::kBatteryStatus) {
        wxLogVerbose("%s: determine whether to transition the controller to the battery state", kCreate);
        if (!state.GetConditioningRun()) {
            wxLogVerbose("%s: transitioning to battery state", kCreate);
            return StateId::Battery;
        }
        if (measure.inIteration && m_controller.GetAggregation().GetCurrentIteration() >= 1) {
            wxLogVerbose("%s: completed system conditioning, transition the controller to the battery state",
                         kCreate);
            return StateId::Battery;
        }
        wxLogVerbose("%s: do system conditioning before transtioning to the battery state", kCreate);
        return NextRequest();
    }
    m_request = std::make_unique<MessageData>(requestId);
    // CreateMessageData has already set the error code (2001, 2002, 2007 or 2008).
    if (!CreateMessageData(measure, *m_request)) {
        wxLogError("%s: failed to create message data", kCreate);
        m_request.reset();
        return StateId::Error;
    }
    wxLogVerbose("%s: send message now", kCreate);
    state.SetTimerState(0);
    Message* transport = m_controller.GetTransport();
    if (transport == nullptr || !transport->Send(*m_request, true, -1)) {
        wxLogError("%s: failed to send a request message data over to the harness", kCreate);
        state.SetErrorCode(2006);
        return StateId::Error;
    }
    wxLogVerbose("%s: message was sent successfully", kCreate);
    return StateId::Stay;
}

// Sets error 2007 and flushes the log before the caller moves to the error state.
bool RunningState::SaveControllerState()
{
    ControllerState& state = m_controller.GetControllerState();
    if (!state.Save(ControllerState::GetDefaultFileName())) {
        wxLogError("%s: failed to save controller state", kCreate);
        state.SetErrorCode(2007);
        m_controller.FlushLog();
        return false;
    }
    return true;
}

// Same as SaveControllerState but for the results file, with error 2008.
bool RunningState::SaveResultsFile()
{
    ControllerState& state = m_controller.GetControllerState();
    if (!m_controller.GetResultsFile().Save(state.GetResultsFileName())) {
        wxLogError("%s: failed to save results file", kCreate);
        state.SetErrorCode(2008);
        m_controller.FlushLog();
        return false;
    }
    return true;
}

// An empty purpose means a scenario run; the security check, decryption and encryption send only
// the scenario text. Reading fails with 2001 unless both the parsed scenario and the raw text can
// be read.
bool RunningState::AddScenario(const MeasureItem& measure, MessageData& request, const wxString& purpose)
{
    ControllerState& state = m_controller.GetControllerState();
    Scenario scenario;
    wxString text;
    // The harness checks the signature over the text as it was signed, so the
    // file's own text is sent rather than a re-serialised document.
    if (!scenario.Read(measure.value, !state.GetDebug(), false) || !ReadText(measure.value, text)) {
        if (purpose.empty())
            wxLogVerbose("%s: failed to read scenario file %s for run scenario", kCreate, measure.value);
        else
            wxLogVerbose("%s: failed to read scenario file %s during %s", kCreate, measure.value, purpose);
        state.SetErrorCode(2001);
        return false;
    }
    request.SetString("scenario", text);
    // The request carries the script count from before this scenario, and the state then adds this
    // section's scripts. Example: count 5 and a section of 3 scripts → the request says 5 and the
    // state holds 8.
    if (purpose.empty()) {
        state.SetMinIters(scenario.GetMinIters());
        wxLogVerbose("Setting statefile miniters to %d", state.GetMinIters());
        request.SetString("section", measure.section);
        request.SetInt("scriptcount", state.GetScriptCount());
        request.SetInt("totalscripts", state.GetTotalScripts());
        request.SetDouble("idlemult", state.GetIdleMult());
        request.SetString("wirelessipaddress", wxString());
        // scriptcount always counts the scripts sent so far.
        const int scripts = scenario.GetScriptCount(measure.section);
        if (scripts > 0)
            state.SetScriptCount(state.GetScriptCount() + scripts);
    }
    return true;
}

// Fills the request's fields according to its id. Reboot, checkpoint and system-configuration
// requests first save the state and results so a restart can resume. On false the error code is
// already set.
bool RunningState::CreateMessageData(MeasureItem& measure, MessageData& request)
{
    ControllerState& state = m_controller.GetControllerState();
    switch (request.GetId()) {
    case MI::kReboot:
        wxLogVerbose("%s: sending reboot message", kCreate);
        // Resume, expected disconnect and the reboot script count are set before saving, so the
        // saved file tells the restarted controller to continue.
        state.SetResume(true);
        state.SetExpectedDisconnect(true);
        state.SetRebootScriptCount(state.GetScriptCount());
        m_controller.FlushLog();
        // The results file too: what it holds only in memory (the system
        // description) would not survive the restart otherwise.
        if (!SaveControllerState() || !SaveResultsFile())
            return false;
        request.SetBool("noreboot", state.GetNoReboot());
        request.SetBool("debug", state.GetDebug());
        return true;
    case MI::kIdle:
        wxLogVerbose("%s: sending idle message", kCreate);
        request.SetInt("waittime", measure.waittime);
        request.SetInt("measuretime", measure.measuretime);
        return true;
    case MI::kRunScenario:
        wxLogVerbose("%s: sending %s scenario file (section:%s)", kCreate, measure.value, measure.section);
        return AddScenario(measure, request, wxString());
    case MI::kCheckSecurity:
    case MI::kDecrypt:
    case MI::kEncrypt: {
        const wxString purpose = request.GetId() == MI::kCheckSecurity ? "security check"
                                 : request.GetId() == MI::kDecrypt     ? "decrypting applications"
                                                                       : "encrypting applications";
        wxLogVerbose("%s: sending %s scenario file (%s)", kCreate, measure.value, purpose);
        return AddScenario(measure, request, purpose);
    }
    case MI::kProcessIdleTasks:
        wxLogVerbose("%s: sending process idle task message", kCreate);
        request.SetInt("preidle", measure.preidle);
        request.SetInt("postidle", measure.postidle);
        return true;
    case MI::kCheckpoint:
        wxLogVerbose("%s: enter checkpoint", kCreate);
        // With no measurement between two checkpoints there is nothing new to save; the request is
        // still sent.
        if (m_consecutiveCheckpoints) {
            wxLogVerbose("%s: found two consecutive checkpoints, save is not required", kCreate);
            return true;
        }
        wxLogVerbose("%s: saving state file", kCreate);
        // Reset before saving, so the checkpoint is stored with zero retries.
        state.SetRetryCount(0);
        if (!SaveControllerState())
            return false;
        wxLogVerbose("%s: saving results file", kCreate);
        if (!SaveResultsFile())
            return false;
        m_controller.FlushLog();
        return true;
    case MI::kCleanPrefetchFolder:
        wxLogVerbose("%s: send request to delete prefetch folder", kCreate);
        return true;
    case MI::kVerifySettings: {
        wxLogVerbose("%s: requesting harness to verify current settings", kCreate);
        // wxTOKEN_STRTOK merges repeated spaces. Token 0 is the width and token 2 the height, the
        // middle token being skipped. Example: "1920 x 1080" → "1920" and "1080". Missing tokens
        // give empty strings.
        const wxArrayString pieces = wxStringTokenize(state.GetScreenResolution(), " ", wxTOKEN_STRTOK);
        request.SetString("originalwidth", pieces.size() > 0 ? pieces[0] : wxString());
        request.SetString("originalheight", pieces.size() > 2 ? pieces[2] : wxString());
        request.SetBool("nosysinfo", state.GetNoSysInfo());
        return true;
    }
    case MI::kGetSystemDescription:
        wxLogVerbose("%s: requesting system information from the harness", kCreate);
        request.SetBool("nosysinfo", state.GetNoSysInfo());
        request.SetBool("debug", state.GetDebug());
        return true;
    case MI::kRunSystemConfig:
        // Handled like a reboot: the harness may disconnect, so resume data is saved first.
        state.SetResume(true);
        state.SetExpectedDisconnect(true);
        state.SetRebootScriptCount(state.GetScriptCount());
        state.SetRetryCount(0);
        if (!SaveControllerState())
            return false;
        wxLogVerbose("%s: saving results file", kCreate);
        // A description gathered earlier is kept; the empty element only
        // marks that none was.
        if (m_controller.GetResultsFile().GetSysInfo().empty())
            m_controller.GetResultsFile().SetSysInfo("<sysinfo/>");
        if (!SaveResultsFile())
            return false;
        m_controller.FlushLog();
        wxLogVerbose("%s: sending run system configuration message", kCreate);
        return true;
    // Any id with no case here, such as one from an unknown measure type, ends creation with 2002.
    default:
        wxLogVerbose("%s: unhandled message type (MSG ID: %s (%d))", kCreate, measure.type, request.GetId());
        state.SetErrorCode(2002);
        return false;
    }
}

// Called only in debug mode for scenario responses, before their status is checked, so failed
// scenarios are logged too.
void RunningState::AppendScriptLog(const MessageData& response, const MeasureItem* measure)
{
    const ControllerState& state = m_controller.GetControllerState();
    wxString name;
    wxString log;
    response.GetString("name", name);
    response.GetString("log", log);
    const wxString header = wxString::Format(
        "// Benchmark: %s, Version: %s, Project: %s, Scenario: %s, Section: %s, Iteration: %d, Retry: %d\r\n",
        GetProductName(), GetProductVersion(), state.GetProjectName(), name,
        measure != nullptr ? measure->section : wxString(), m_controller.GetAggregation().GetCurrentIteration(),
        state.GetRetryCount());
    const wxString fileName = state.GetResultsDir() + "scriptlog.txt";
    // Appending is done by writing the grown file as a whole, so the log is
    // never left half written.
    wxString existing;
    // The whole file is read and rewritten on each append, so this costs more as the log grows.
    if (wxFileName::FileExists(fileName))
        ReadText(fileName, existing);
    const std::string bytes = (existing + header + log).utf8_string();
    if (!AtomicFile::WriteWhole(fileName, bytes))
        wxLogWarning("%s: unable to write the script log %s", kProcess, fileName);
}

// Adds one result item and saves the results file. Only responses for the scripts section are
// recorded; a missing score or othercpu is stored as -1.
void RunningState::RecordScenario(const MessageData& response, const MeasureItem* measure)
{
    ControllerState& state = m_controller.GetControllerState();
    Aggregation& aggregation = m_controller.GetAggregation();
    wxString name;
    wxString version;
    double score = -1.0;
    response.GetString("name", name);
    response.GetString("version", version);
    response.GetDouble("score", score);
    double otherCpu = -1.0;
    response.GetDouble("othercpu", otherCpu);
    if (measure == nullptr || measure->section != Scenario::kScripts)
        return;
    // The conditioning pass (iteration 0) runs the workloads unrecorded.
    if (state.GetConditioningRun() && !(measure->inIteration && aggregation.GetCurrentIteration() >= 1))
        return;
    auto item = std::make_unique<ResultItem>(*measure);
    item->score = score;
    item->otherCpu = otherCpu;
    item->iteration = aggregation.GetCurrentIteration();
    item->name = name;
    item->version = version;
    ResultsFile& results = m_controller.GetResultsFile();
    // The item is a copy of the measurement plus the harness's name, version and scores for the
    // current iteration.
    results.AddResultItem(std::move(item));
    wxLogVerbose("%s: saving results file", kProcess);
    // A crash loses at most the measurement in progress; a failed save here
    // is repeated by the next one.
    if (!results.Save(state.GetResultsFileName()))
        wxLogWarning("%s: failed to save results file %s", kProcess, state.GetResultsFileName());
}

// The document text is always kept in the results file. The screen resolution is taken from it
// only when system information is wanted; VerifySettings later sends that resolution back as
// originalwidth and originalheight.
void RunningState::StoreSystemInformation(const MessageData& response)
{
    ControllerState& state = m_controller.GetControllerState();
    wxLogVerbose("%s: received system information", kProcess);
    Xml2Document document;
    if (!response.GetXml("doc", document)) {
        wxLogWarning("%s: the system information is not a usable document", kProcess);
        return;
    }
    m_controller.GetResultsFile().SetSysInfo(document.ToText(false));
    if (state.GetNoSysInfo())
        return;
    const Xml2Node root = document.GetRoot();
    if (!root.IsOk())
        return;
    SysDesController description(root);
    state.SetScreenResolution(description.GetScreenResolution());
    wxLogVerbose("%s: save current screen resolution %s", kProcess, state.GetScreenResolution());
}

// Handles the harness's answer to the outstanding request. The order matters. Cancellation wins
// over any answer. The id must match the request. A speed probe is handled before the status
// check, because its failure does not end the run. Any other non-zero status ends the run with
// that status as the error code.
int RunningState::ProcessMessage()
{
    ControllerState& state = m_controller.GetControllerState();
    if (state.GetStopBenchmark()) {
        wxLogVerbose("%s: the user has cancelled the run", kProcess);
        state.SetErrorCode(2012);
        return StateId::Error;
    }
    const MessageData& response = m_controller.GetLastResponse();
    int status = -1;
    wxString output;
    response.GetInt("status", status);
    response.GetString("stdout", output);
    // No outstanding request (cleared by a skip or a Battery hand-off) or an answer to a different
    // id is error 2005.
    if (!m_request || !response.MatchesRequest(m_request->GetId())) {
        state.SetErrorCode(2005);
        return StateId::Error;
    }
    const int requestId = m_request->GetId();
    if (requestId == MI::kSpeedProbe)
        return RecordSpeedProbe(response, status);
    // Still the measurement this response belongs to, since NextRequest has not run yet.
    const MeasureItem* measure = m_controller.GetAggregation().GetCurrentMeasure();
    if (state.GetDebug() && requestId == MI::kRunScenario)
        AppendScriptLog(response, measure);
    // status defaults to -1, so a response without it counts as a failure.
    if (status != 0) {
        wxString message;
        response.GetString("errormessage", message);
        if (requestId == MI::kRunScenario) {
            wxString name;
            response.GetString("name", name);
            wxLogMessage("ERROR: %s, Version: %s, Project: %s, Scenario: %s, Section: %s, Iteration: %d, Retry: %d",
                         GetProductName(), GetProductVersion(), state.GetProjectName(), name,
                         measure != nullptr ? measure->section : wxString(),
                         m_controller.GetAggregation().GetCurrentIteration(), state.GetRetryCount());
        }
        wxLogMessage("%s: %s (%d)", kProcess, message, status);
        state.SetErrorCode(status);
        state.SetErrorMessage(message);
        return StateId::Error;
    }
    switch (requestId) {
    case MI::kIdle:
        // The sequence goes on at once, as after every other measurement.
        wxLogVerbose("%s: idle period completed", kProcess);
        return NextRequest();
    case MI::kRunScenario:
        RecordScenario(response, measure);
        // Runs after recording, so the new score is part of the precision estimate.
        CheckPrecision();
        return NextRequest();
    case MI::kCheckSecurity:
        wxLogVerbose("%s: security check completed successfully", kProcess);
        return NextRequest();
    case MI::kCleanPrefetchFolder:
        wxLogVerbose("%s: prefetch folder has been deleted", kProcess);
        return NextRequest();
    case MI::kCheckpoint:
        wxLogVerbose("%s: checkpoint completed successfully", kProcess);
        return NextRequest();
    case MI::kDecrypt:
        wxLogVerbose("%s: decryption has completed successfully", kProcess);
        return NextRequest();
    case MI::kEncrypt:
        wxLogVerbose("%s: encryption has completed successfully", kProcess);
        return NextRequest();
    case MI::kGetSystemDescription:
        StoreSystemInformation(response);
        return NextRequest();
    case MI::kVerifySettings:
        wxLogVerbose("%s: completed settings verification", kProcess);
        return NextRequest();
    case MI::kReboot:
        wxLogVerbose("%s: machine under test is about to reboot...", kProcess);
        // The reconnect state waits for the harness to return after the machine restarts.
        return StateId::Reconnect;
    case MI::kProcessIdleTasks:
        wxLogVerbose("%s: finished process idle tasks", kProcess);
        return NextRequest();
    case MI::kRunSystemConfig:
        wxLogVerbose("%s: finished running system configuration", kProcess);
        return NextRequest();
    default:
        // Reached for ids that are sent but have no case here.
        state.SetErrorCode(2004);
        return StateId::Error;
    }
}
