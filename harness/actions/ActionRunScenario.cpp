/*
 * Runs one section of a scenario's scripts as child processes and scores the run. SetRequest loads
 * the scenario. DoWork checks it and the logger, starts the time-out, the CPU snapshot and the
 * stopwatch, and launches the first batch. Each exit goes through OnProcessExit, which drops the
 * script and then fails the action, pauses until the script's idle point, or launches the next
 * batch. When nothing runs or pauses, FinishSection scores the run. m_processes owns each process
 * by pid, the two maps point at the scenario's items, and m_finished lets Done run once.
 */
#include "ActionRunScenario.h"

#include "ErrorCodeTable.h"
#include "MessageIds.h"
#include "Paths.h"
#include "ScriptWords.h"
#include "TimeoutMultiplier.h"
#include "UserInput.h"

#include <wx/log.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Codes up to this one are the scripts' own failures, explained by the last
// "ERROR" record they logged; larger ones are system faults (a crash code).
constexpr int kLastScriptErrorCode = 0x40000000;
// Exit codes from 1 to this value are what an ordinary program exit gives; OnProcessExit turns
// them all into kUnknownScriptError.
constexpr int kLastPlainExitCode = 255;
constexpr int kUnknownScriptError = 3000;

// The address goes into the path of a program that is started; only the
// characters of an IPv4 or IPv6 address may come in that way.
bool IsPlainAddress(const wxString& address)
{
    for (wxUniChar c : address) {
        if (!wxIsxdigit(c) && c != '.' && c != ':')
            return false;
    }
    return true;
}

} // namespace

ActionRunScenario::ActionRunScenario(wxEvtHandler* handler, int eventId, bool debug)
    : ActionNormal(handler, eventId, MessageIds::kRunScenario), m_timeoutTimer(this, kTimeoutTimerId)
{
    m_debug = debug;
    Bind(wxEVT_TIMER, &ActionRunScenario::OnScenarioTimeout, this, kTimeoutTimerId);
    Bind(wxEVT_TIMER, &ActionRunScenario::OnPauseDone, this, kPauseTimerId);
}

ActionRunScenario::~ActionRunScenario()
{
    m_timeoutTimer.Stop();
    if (m_pauseTimer)
        m_pauseTimer->Stop();
    // An action destroyed while its scripts run (the harness going away)
    // leaves none of them behind.
    if (!m_foreground.empty() || !m_background.empty())
        KillAll();
}

void ActionRunScenario::SetRequest(const MessageData& request)
{
    wxString text;
    request.GetString("scenario", text);
    request.GetString("section", m_section);
    request.GetInt("scriptcount", m_scriptCount);
    request.GetInt("totalscripts", m_totalScripts);
    request.GetDouble("idlemult", m_idleMultiplier);
    request.GetString("wirelessipaddress", m_wirelessAddress);
    if (m_section.empty())
        m_section = Scenario::kScripts;

    m_scenario = std::make_unique<Scenario>();
    // A scenario that does not load is dropped, so DoWork answers 1002 and launches nothing.
    if (!m_scenario->Load(text, !m_debug))
        m_scenario.reset();
}

void ActionRunScenario::GetResponse(MessageData& response)
{
    Action::GetResponse(response);
    if (m_scenario) {
        response.SetString("name", m_scenario->GetName());
        response.SetString("version", m_scenario->GetVersion());
    }
    response.SetLong("scriptcount", m_scriptCount);
    if (m_scenario)
        response.SetDouble("score", m_scenario->GetOpCount() <= 0 ? -1.0 : m_score);
    if (m_otherCpuPercent >= 0)
        response.SetDouble("othercpu", m_otherCpuPercent);
    if (m_debug) {
        wxString log;
        for (const wxString& record : m_logger.GetLogArray(wxString()))
            log += record + "\n";
        response.SetString("log", log);
    }
}

bool ActionRunScenario::Run()
{
    DoWork();
    return true;
}

void ActionRunScenario::Halt()
{
    ActionNormal::Halt();
    // Scripts are stopped before Done so that none outlives the answer; a second Halt finds empty
    // maps, and Done returns at once.
    KillAll();
    Done();
}

void ActionRunScenario::Done()
{
    // Halt, failures and FinishSection can all reach Done; only the first of them stops the timers
    // and answers.
    if (m_finished)
        return;
    m_finished = true;
    m_timeoutTimer.Stop();
    // A pause that outlived its section would launch the next script after
    // the answer has gone out.
    if (m_pauseTimer)
        m_pauseTimer->Stop();
    Action::Done();
}

void ActionRunScenario::SetTableError(int status)
{
    SetError(status, ErrorCodeTable().GetText(status));
}

void ActionRunScenario::SendProgressOfRun()
{
    // Whole percent of the run: 3 of 8 scripts gives 37. With no total, nothing is sent.
    if (m_totalScripts > 0)
        SendProgress(m_scriptCount * 100 / m_totalScripts);
}

void ActionRunScenario::DoWork()
{
    if (!m_scenario) {
        SetTableError(1002);
        Done();
        return;
    }
    if (!m_logger.IsLoaded()) {
        SetTableError(1003);
        Done();
        return;
    }
    // Seconds times 1000 times the multiplier, truncated and clamped to 1 ms up to INT_MAX. A 600
    // s time-out with a multiplier of 1.5 gives 900000 ms, and a time-out of 0 still fires after 1
    // ms.
    const double timeoutMs = std::trunc(m_scenario->GetTimeout() * 1000.0 * GetTimeoutMultiplier());
    m_timeoutTimer.StartOnce(static_cast<int>(std::clamp(timeoutMs, 1.0, static_cast<double>(INT_MAX))));

    SendProgressOfRun();
    SendScenarioName(m_scenario->GetName());

    wxLogMessage("Starting Scenario Stopwatch");
    m_usageAtStart = CpuUsage::Take();
    m_stopwatch.Start(0);

    // Launch gives -1 if any script of the batch failed to start, 0 when the section has no
    // scripts, and otherwise the number started. Scripts already started in a failed batch are
    // killed.
    const int launched = Launch(true);
    if (launched < 0) {
        SetTableError(1001);
        KillAll();
        Done();
    } else if (launched == 0) {
        wxLogVerbose("%s: scenario file does not appear to contain any scripts", "ActionRunScenario::DoWork");
        m_score = 0;
        SetStatus(0);
        Done();
    }
}

// Each word is expanded and $IPADDRESS is replaced by the request's wireless address. The line is
// refused when that address has other characters, when a non-empty word expands to nothing, or
// when it yields no words at all.
bool ActionRunScenario::WordsFor(const ScriptItem& script, std::vector<wxString>& words) const
{
    // Split before expanding, so that an installation folder with blanks in
    // its name stays one word.
    const ScriptWords line(script.GetPath());
    if (!line.IsValid()) {
        wxLogWarning("%s: script line \"%s\" of scenario %s: %s", "ActionRunScenario::Launch", script.GetPath(),
                     m_scenario->GetName(), line.GetError());
        return false;
    }
    words.clear();
    for (const wxString& piece : line.GetWords()) {
        wxString word = ExpandPath(piece);
        if (word.Contains("$IPADDRESS")) {
            if (!IsPlainAddress(m_wirelessAddress)) {
                wxLogVerbose("%s: refusing wireless address %s for script %s", "ActionRunScenario::Launch",
                             m_wirelessAddress, script.GetName());
                return false;
            }
            word.Replace("$IPADDRESS", m_wirelessAddress);
        }
        // A value that is empty would silently shift the script's arguments.
        if (word.empty() && !piece.empty()) {
            wxLogWarning("%s: script line \"%s\" of scenario %s: %s has an empty value", "ActionRunScenario::Launch",
                         script.GetPath(), m_scenario->GetName(), piece);
            return false;
        }
        words.push_back(word);
    }
    return !words.empty();
}

bool ActionRunScenario::LaunchOne(ScriptItem& script)
{
    std::vector<wxString> words;
    if (!WordsFor(script, words))
        return false;
    const wxString command = words.front();
    const std::vector<wxString> arguments(words.begin() + 1, words.end());
    std::unique_ptr<ScriptProcess> process = ScriptProcess::Create(*this);
    if (!process) {
        wxLogVerbose("%s: failed to allocate new process", "ActionRunScenario::Launch");
        return false;
    }
    // The item points at its process only while that process runs, and the pointer is cleared
    // again if the start fails.
    script.SetProcess(process.get());
    const long pid = process->StartWithArguments(command, arguments);
    if (pid < 1) {
        wxLogVerbose("%s: failed to launch script %s", "ActionRunScenario::Launch", script.GetName());
        script.SetProcess(nullptr);
        return false;
    }
    wxLogVerbose("%s: launched script %s [%d]", "ActionRunScenario::Launch", script.GetName(), static_cast<int>(pid));
    m_processes[pid] = std::move(process);
    // The count covers launched scripts and also pauses from StartPause, and it drives the
    // progress.
    ++m_scriptCount;
    if (script.IsBackground()) {
        m_background[pid] = &script;
    } else {
        SendStatusText(script.GetName());
        m_foreground[pid] = &script;
    }
    return true;
}

// Launches until the first script that is neither background nor concurrent, and that one is
// included. For B (background), C (concurrent), F and G, this starts B, C and F and returns 3; G
// waits for the next Launch(false).
int ActionRunScenario::Launch(bool first)
{
    ScriptItem* script = m_scenario->GetNextScript(m_section, first);
    int launched = 0;
    while (script != nullptr) {
        if (!LaunchOne(*script))
            return -1;
        ++launched;
        if (!script->IsBackground() && !script->IsConcurrent())
            break;
        script = m_scenario->GetNextScript(m_section, false);
    }
    return launched;
}

void ActionRunScenario::DestroyProcess(long pid)
{
    const auto found = m_processes.find(pid);
    if (found == m_processes.end())
        return;
    found->second->Detach();
    m_processes.erase(found);
}

void ActionRunScenario::OnScriptProcessExit(long pid, int exitCode)
{
    OnProcessExit(pid, exitCode);
}

wxString ActionRunScenario::LastErrorRecordText() const
{
    const wxArrayString errors = m_logger.GetLogArray("ERROR");
    if (errors.empty())
        return wxString();
    // Empty fields are kept so that positions do not shift: the last record a,b,c,d,e gives "c (d)
    // e", and missing fields read as empty.
    const wxArrayString fields = wxStringTokenize(errors.Last(), ",", wxTOKEN_RET_EMPTY_ALL);
    auto field = [&fields](size_t index) { return index < fields.size() ? fields[index] : wxString(); };
    return wxString::Format("%s (%s) %s", field(2), field(3), field(4));
}

void ActionRunScenario::OnProcessExit(long pid, int exitCode)
{
    const char* kind = "foreground";
    ProcessMap* processes = &m_foreground;
    auto found = m_foreground.find(pid);
    // An entry with no script is the pause placeholder, not a process, so the search moves on to
    // the background map.
    if (found == m_foreground.end() || found->second == nullptr) {
        kind = "background";
        processes = &m_background;
        found = m_background.find(pid);
        if (found == m_background.end()) {
            SetError(1006, wxString::Format("Unknown script process id %d", static_cast<int>(pid)));
            Halt();
            return;
        }
    }
    ScriptItem* script = found->second;
    const wxString name = script->GetName();
    // The idle time is read before the item's process is cleared and its entry erased.
    const long cal = script->GetIdleTime();
    script->SetProcess(nullptr);
    DestroyProcess(pid);
    processes->erase(found);
    wxLogVerbose("%s: completed %s script %s [%d] with status %d", "ActionRunScenario::OnProcessExit", kind, name,
                 static_cast<int>(pid), exitCode);

    if (exitCode == -1) {
        SetError(3002, wxString());
        Halt();
        return;
    }
    if (exitCode != 0) {
        // A script on this system ends with 1 to 255, which would read as a
        // harness or controller code; it is a script error whatever its value.
        if (exitCode > 0 && exitCode <= kLastPlainExitCode)
            exitCode = kUnknownScriptError;
        // An exit of 7 becomes 3000 with the text of the last ERROR record. A code above
        // kLastScriptErrorCode keeps its value and gets no text. Either way, Halt stops the other
        // scripts.
        SetError(exitCode, exitCode <= kLastScriptErrorCode ? LastErrorRecordText() : wxString());
        Halt();
        return;
    }
    SendProgressOfRun();
    // A negative idle time starts the next batch at once; otherwise the run pauses until that
    // point of the run.
    if (cal < 0)
        LaunchNextScript();
    else
        StartPause(cal);
}

void ActionRunScenario::StartPause(long cal)
{
    const long ta = m_stopwatch.Time();
    // cal is a target in ms from the start of the run, scaled by the multiplier. With cal 60000, a
    // multiplier of 1.5 and ta 50000, ti is 40000, which shows "Pause 40 sec". With ta at 90000 or
    // more there is no pause.
    const long ti = static_cast<long>(std::trunc(cal * m_idleMultiplier - ta));
    wxLogVerbose("%s: Cal: %ld", "ActionRunScenario::OnProcessExit", cal);
    wxLogVerbose("%s: Ta: %ld", "ActionRunScenario::OnProcessExit", ta);
    wxLogVerbose("%s: Ti: %ld", "ActionRunScenario::OnProcessExit", ti);
    if (ti <= 0) {
        wxLogVerbose("Pause duration <= 0, Launching next script...");
        LaunchNextScript();
        return;
    }
    wxLogVerbose("Pausing for (%ld * %0.2f) - %ld = %ld milliseconds", cal, m_idleMultiplier, ta, ti);
    SendStatusText(wxString::Format("Pause %d sec", static_cast<int>(ti / 1000)));
    ++m_scriptCount;
    m_pauseTimer = std::make_unique<wxTimer>(this, kPauseTimerId);
    // The placeholder keeps m_foreground non-empty, so a background exit during the pause launches
    // nothing.
    m_foreground[kPausePlaceholder] = nullptr;
    m_pauseTimer->StartOnce(static_cast<int>(std::min<long>(ti, INT_MAX)));
    SetUserInputBlocked(true);
}

void ActionRunScenario::OnPauseDone(wxTimerEvent& /*event*/)
{
    // A tick after Done, from a halt or a time-out during the pause, must not launch anything.
    if (m_finished)
        return;
    wxLogVerbose("Completed pause.  Launching next script...");
    SetUserInputBlocked(false);
    m_foreground.erase(kPausePlaceholder);
    LaunchNextScript();
}

void ActionRunScenario::LaunchNextScript()
{
    // A new batch starts only when no foreground script or pause placeholder remains; a background
    // script ending meanwhile only removes itself. A result of 0 from Launch means the section has
    // no scripts left.
    if (m_foreground.empty() && Launch(false) < 0) {
        // Whatever launched with it is stopped too: a section that could not
        // start a script is not carried on without it.
        SetTableError(1001);
        Halt();
        return;
    }
    const bool pausing = m_pauseTimer && m_pauseTimer->IsRunning();
    // The section ends only when nothing runs or waits, so a background script that outlives the
    // last foreground one delays the end until it exits.
    if (!pausing && m_foreground.empty() && m_background.empty())
        FinishSection();
}

void ActionRunScenario::FinishSection()
{
    m_otherCpuPercent = CpuUsage::OtherPercent(m_usageAtStart, CpuUsage::Take());
    if (m_otherCpuPercent >= 0)
        wxLogVerbose("%s: other work kept %.1f %% of the machine busy", "ActionRunScenario::FinishSection",
                     m_otherCpuPercent);
    m_score = 0;
    // Only the main scripts section is scored from the logger; any other section scores 0.
    if (m_section == Scenario::kScripts)
        m_score = m_logger.GenerateScore(m_scenario->GetCalibration(), m_scenario->GetOpCount(), m_debug);
    if (m_score < 0) {
        wxLogVerbose("%s: Error score is <0: %ld", "ActionRunScenario::LaunchNextScript", static_cast<long>(m_score));
        SetTableError(1005);
    } else {
        SetStatus(0);
    }
    m_stopwatch.Pause();
    Done();
}

int ActionRunScenario::KillMap(ProcessMap& processes, const char* kind)
{
    int failed = 0;
    for (const auto& [pid, script] : processes) {
        const auto found = m_processes.find(pid);
        // The pause placeholder has no script and a pid without an owned process has nothing to
        // kill, so both are skipped and then dropped by the clear below.
        if (script == nullptr || found == m_processes.end())
            continue;
        ScriptProcess& process = *found->second;
        process.Detach();
        if (process.Exists()) {
            // A failed kill is counted and logged, but its entry is dropped all the same.
            if (!process.Kill()) {
                wxLogVerbose("%s: could not kill %s script %s [%d]", "ActionRunScenario::KillAll", kind,
                             script->GetName(), static_cast<int>(pid));
                ++failed;
            } else {
                wxLogVerbose("%s: killed %s script %s [%d]", "ActionRunScenario::KillAll", kind, script->GetName(),
                             static_cast<int>(pid));
            }
        }
        // What the script started still runs in its process group; a stopped
        // section leaves nothing of it behind. The group may well be empty.
        {
            wxLogNull quiet;
            process.KillGroup();
        }
        script->SetProcess(nullptr);
        m_processes.erase(found);
    }
    processes.clear();
    return failed;
}

int ActionRunScenario::KillAll()
{
    const int failed = KillMap(m_foreground, "foreground");
    return failed + KillMap(m_background, "background");
}

void ActionRunScenario::OnScenarioTimeout(wxTimerEvent& /*event*/)
{
    // The scenario ran past its allowed time, so the action answers 3001 and Halt stops every
    // script.
    SetTableError(3001);
    Halt();
}
