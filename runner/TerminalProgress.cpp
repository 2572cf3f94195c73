/*
 * Turns each Position a run reports into a progress line. Update times the measurements by the
 * clock as the position changes, Describe builds the line's parts in several lengths, and Fitted
 * or Compose picks the forms that fit. The plan of Runs per measurement drives both numbers: the
 * share done counts the runs left against all runs, and the time left comes from each
 * measurement's last duration. On a terminal the line is rewritten in place and kept for Redraw,
 * so ClearLine and Redraw must bracket any other output to the same stream. Elsewhere a plain line
 * is written only when the iteration, measurement, scenario or section changes.
 */
#include "TerminalProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>

namespace {

// The steady clock only goes forward, so differences between two readings are never negative.
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

using Runs = TerminalProgress::Runs;
using Position = TerminalProgress::Position;

// The iteration of the run's first pass.
int FirstPass(const Position& position)
{
    // With conditioning the first pass is iteration 0, so the block runs one more pass than there
    // are iterations.
    return position.conditioning ? 0 : 1;
}

Runs RunsOf(const Position& position, int measure)
{
    // An index outside the plan runs never and adds nothing to the counts.
    if (measure < 0 || measure >= static_cast<int>(position.plan.size()))
        return Runs::Never;
    return position.plan[measure];
}

// Whether the position lies in the iteration block: at or after its first
// measurement (the measurements before the block run once, before it).
bool InBlock(const Position& position)
{
    // The block starts at the first EveryPass entry; a plan with none has no block, so every
    // position lies before it.
    const auto first = std::find(position.plan.begin(), position.plan.end(), Runs::EveryPass);
    return first != position.plan.end() && std::distance(position.plan.begin(), first) <= position.measure;
}

// How often the measurement still runs after the run at the position.
int RunsAfter(const Position& position, int measure)
{
    const bool inBlock = InBlock(position);
    switch (RunsOf(position, measure)) {
    case Runs::Once:
        // A Once measurement still runs only while the position is before the block and the
        // measurement comes later in the plan.
        return !inBlock && measure > position.measure ? 1 : 0;
    case Runs::EveryPass: {
        // Passes after the current one, with the iteration raised to at least the first pass's: 3
        // iterations at iteration 1 without conditioning leave 2.
        const int passesAfterThis = std::max(0, position.iterations - std::max(position.iteration, FirstPass(position)));
        // Before the block every EveryPass measurement still has this pass to run; inside it only
        // those after the position do.
        const bool laterInThisPass = !inBlock || measure > position.measure;
        return passesAfterThis + (laterInThisPass ? 1 : 0);
    }
    case Runs::Never:
        break;
    }
    return 0;
}

// Every run of every measurement in the whole run.
int TotalRuns(const Position& position)
{
    // Conditioning adds a pass: 3 iterations make 4 passes with it and 3 without.
    const int passes = std::max(0, position.iterations - FirstPass(position) + 1);
    int total = 0;
    for (Runs runs : position.plan)
        total += runs == Runs::Once ? 1 : runs == Runs::EveryPass ? passes : 0;
    return total;
}

// "2.0", "2.25": the target as it was given, with at least one decimal.
wxString TargetText(double percent)
{
    // Rounded to two decimals and written in the C locale, so the point is a dot: 2 gives "2" and
    // then "2.0", 2.254 gives "2.25".
    wxString text = wxString::FromCDouble(std::round(percent * 100) / 100);
    if (!text.Contains("."))
        text += ".0";
    return text;
}

const wxString& Form(const std::vector<wxString>& forms, int index)
{
    static const wxString none;
    // An index past the last form stays at the last, the shortest; a part with no forms gives an
    // empty text and is left out.
    if (forms.empty())
        return none;
    return forms[std::min<size_t>(index, forms.size() - 1)];
}

wxString JoinPresent(std::initializer_list<wxString> parts, const wxString& separator)
{
    wxString joined;
    for (const wxString& part : parts) {
        // Empty parts are skipped so that no separator is doubled or left at an end.
        if (part.empty())
            continue;
        if (!joined.empty())
            joined += separator;
        joined += part;
    }
    return joined;
}

// Columns a text takes on the terminal: one per character (the line's own
// texts are ASCII and "±").
int Columns(const wxString& text)
{
    return static_cast<int>(text.length());
}

} // namespace

// Interactive only when the stream is a terminal; with a null stream Update writes nothing.
TerminalProgress::TerminalProgress(FILE* stream)
    : TerminalProgress(stream, stream != nullptr && isatty(fileno(stream)) != 0, SteadySeconds)
{
}

TerminalProgress::TerminalProgress(FILE* stream, bool interactive, std::function<double()> clock,
                                   std::function<int()> columns)
    : m_stream(stream), m_interactive(interactive), m_clock(std::move(clock)), m_columns(std::move(columns))
{
    // Without a width function the terminal is asked at each fitting, so a resized window is
    // followed.
    if (!m_columns)
        m_columns = [stream] { return TerminalColumns(stream); };
}

TerminalProgress::~TerminalProgress()
{
    Finish();
}

std::vector<TerminalProgress::Runs> TerminalProgress::PlanOf(const MeasureItemList& measures)
{
    std::vector<Runs> plan;
    bool afterBlockStart = false;
    for (const auto& measure : measures) {
        // Once a measurement of the block has been seen the flag stays set: flags false, true,
        // true, false give Once, EveryPass, EveryPass, Never.
        afterBlockStart = afterBlockStart || measure->inIteration;
        const bool selected = measure->group == nullptr || measure->group->selected;
        // A measurement without a group always counts as selected.
        if (!selected || (afterBlockStart && !measure->inIteration))
            plan.push_back(Runs::Never);
        else
            plan.push_back(measure->inIteration ? Runs::EveryPass : Runs::Once);
    }
    return plan;
}

int TerminalProgress::TerminalColumns(FILE* stream)
{
    winsize size{};
    // A failed query, as for a stream that is no terminal, gives 0, which Fitted takes as no width
    // limit.
    if (stream == nullptr || ioctl(fileno(stream), TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

wxString TerminalProgress::Duration(double seconds)
{
    // Rounded to whole seconds with negatives as 0; hours show only from 3600 on: 3723 gives
    // 1:02:03, 754 gives 12:34.
    const long total = std::lround(std::max(0.0, seconds));
    if (total >= 3600)
        return wxString::Format("%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    return wxString::Format("%ld:%02ld", total / 60, total % 60);
}

int TerminalProgress::PercentDone(const Position& position)
{
    const int total = TotalRuns(position);
    if (total <= 0)
        return 0;
    // The measurement running now counts as not done, unless the plan never runs it.
    int left = RunsOf(position, position.measure) == Runs::Never ? 0 : 1;
    for (int measure = 0; measure < static_cast<int>(position.plan.size()); ++measure)
        left += RunsAfter(position, measure);
    // Plan Once, EveryPass, EveryPass with 3 iterations and no conditioning has 1 + 3 + 3 = 7
    // runs; at iteration 1, measure 1, 1 + 0 + 2 + 3 = 6 are left, so 100 * 1 / 7 gives 14.
    return static_cast<int>(100.0 * std::clamp(total - left, 0, total) / total);
}

double TerminalProgress::SecondsLeft(const Position& position, double now) const
{
    // In the run's first pass a measurement still to run that has not run
    // leaves the estimate unknown; in a later pass one that never showed
    // is one whose time went to the measurement before it.
    const bool firstPass = position.iteration == m_firstIteration;
    double left = 0;
    for (int measure = 0; measure < static_cast<int>(position.plan.size()); ++measure) {
        const bool running = measure == position.measure;
        const int after = RunsAfter(position, measure);
        if (after == 0 && !running)
            continue;
        const auto known = m_durations.find(measure);
        if (known == m_durations.end()) {
            // A negative result makes Describe show that the time left is not known yet.
            if (firstPass)
                return -1;
            continue;
        }
        // Each later run costs the measurement's last duration; the running one also adds what
        // remains of its last duration, never below 0.
        left += after * known->second;
        if (running)
            left += std::max(0.0, known->second - (now - m_currentSince));
    }
    return left;
}

TerminalProgress::Parts TerminalProgress::Describe(const Position& position, double now) const
{
    // The iterations are a most while a precision target may still end them early.
    const bool atMost = position.precisionTarget > 0;
    Parts parts;
    // Iteration 0 is the conditioning pass, so its forms name it instead of giving a count.
    if (position.iteration == 0) {
        parts.iteration = {"conditioning", "conditioning", "cond."};
    } else {
        const wxString count = wxString::Format("%d/%d", position.iteration, position.iterations);
        if (atMost)
            parts.iteration = {wxString::Format("iteration %d of at most %d", position.iteration, position.iterations),
                               wxString::Format("iteration %d of max %d", position.iteration, position.iterations),
                               count};
        else
            parts.iteration = {"iteration " + count, "iteration " + count, count};
    }
    // The scenario a status named wins over the measurement's step name.
    const wxString scenario = m_currentScenario.empty() ? position.step : m_currentScenario;
    parts.scenario = {scenario};
    // Section and elapsed have an empty shorter form, so shortening them drops them from the line.
    parts.section = {position.section, wxString()};
    const int percent = PercentDone(position);
    parts.done = {wxString::Format("%d%% done", percent), wxString::Format("%d%%", percent)};
    parts.elapsed = {Duration(now - m_started) + " elapsed", wxString()};
    const double left = SecondsLeft(position, now);
    if (left < 0)
        parts.left = {"time left not known yet", "time left ?"};
    else if (atMost)
        parts.left = {"at most " + Duration(left) + " left", "max " + Duration(left) + " left"};
    else
        parts.left = {"about " + Duration(left) + " left", Duration(left) + " left"};
    if (atMost) {
        const wxString target = wxString::FromUTF8("\xC2\xB1 ") + TargetText(position.precisionTarget) + " %";
        parts.target = {"(until precise to " + target + ")", "(" + target + ")", wxString()};
    }
    return parts;
}

wxString TerminalProgress::Compose(const Parts& parts, size_t shortenings)
{
    const auto form = [&](PartForms part) {
        // How often the part appears among the first entries is its form's index: with 4 entries
        // the target is at 2 and section and elapsed at 1, all empty, while iteration stays at 0.
        const auto steps = std::count(std::begin(kShortenings), std::begin(kShortenings) + shortenings, part);
        return Form(parts.*part, static_cast<int>(steps));
    };
    // Parts in an empty form drop out with their separators, giving lines like "iteration 2/5,
    // scenario, section: 40% done, 1:10 elapsed, about 1:45 left".
    const wxString where = JoinPresent({form(&Parts::iteration), form(&Parts::scenario), form(&Parts::section)}, ", ");
    const wxString left = JoinPresent({form(&Parts::left), form(&Parts::target)}, " ");
    return where + ": " + JoinPresent({form(&Parts::done), form(&Parts::elapsed), left}, ", ");
}

wxString TerminalProgress::Fitted(const Parts& parts) const
{
    const int columns = m_columns();
    // Without a known width the full line is used.
    if (columns <= 0)
        return Compose(parts, 0);
    // A line that fills the last column would wrap on some terminals.
    const int room = columns - 1;
    wxString line;
    // Tries from no shortening up to all 8 and returns the first line that fits the room.
    for (size_t shortenings = 0; shortenings <= std::size(kShortenings); ++shortenings) {
        line = Compose(parts, shortenings);
        if (Columns(line) <= room)
            return line;
    }
    // Still too wide: the scenario's name gives up its end, then the line.
    Parts shorter = parts;
    const wxString& name = Form(parts.scenario, 0);
    const int keep = static_cast<int>(name.length()) - (Columns(line) - room) - 3;
    shorter.scenario = {keep > 0 ? name.Left(keep) + "..." : wxString()};
    line = Compose(shorter, std::size(kShortenings));
    // If even that is too wide, the line is cut at the room.
    return Columns(line) <= room ? line : line.Left(std::max(room, 0));
}

void TerminalProgress::Update(const Position& position)
{
    // Without a stream nothing is written and the clock is not read.
    if (m_stream == nullptr)
        return;
    const double now = m_clock();
    // The first update fixes the start for the elapsed time and the first pass's iteration for
    // SecondsLeft.
    if (m_started < 0) {
        m_started = now;
        m_firstIteration = position.iteration;
    }
    // A measurement's key changes with it and with the iteration.
    const int key = position.iteration * 100000 + position.measure;
    if (key != m_currentKey) {
        // On a change the previous measurement's time becomes its latest duration; the first
        // update has no previous one.
        if (m_currentKey >= 0)
            m_durations[m_currentKey % 100000] = now - m_currentSince;
        m_currentKey = key;
        m_currentSince = now;
        // A name the last measurement's status gave is not this one's.
        m_currentScenario.clear();
    }
    if (!position.scenario.empty())
        m_currentScenario = position.scenario;
    const Parts parts = Describe(position, now);
    if (m_interactive) {
        // Kept so that Redraw can write the line again after a ClearLine.
        m_lastParts = parts;
        m_hasLastLine = true;
        // Back to the line's start, the new text, the rest of the old cleared.
        Write("\r" + Fitted(parts) + "\x1b[K");
        m_lineOpen = true;
        return;
    }
    // Repeated statuses of one section give the same text and add no line.
    const wxString plain = wxString::Format("%d %d %s %s", position.iteration, position.measure,
                                            Form(parts.scenario, 0), position.section);
    if (plain == m_lastPlain)
        return;
    m_lastPlain = plain;
    // Full forms and no width limit: files and pipes get the whole text.
    Write(Compose(parts, 0) + "\n");
}

void TerminalProgress::Finish()
{
    if (m_lineOpen)
        Write("\n");
    m_lineOpen = false;
    m_hasLastLine = false;
}

void TerminalProgress::ClearLine()
{
    // Carriage return and erase to the line's end take the text away; clearing the open flag lets
    // Redraw write it again.
    if (m_lineOpen)
        Write("\r\x1b[K");
    m_lineOpen = false;
}

void TerminalProgress::Redraw()
{
    // Nothing to draw off a terminal, before the first update, after Finish, or while the line
    // still shows.
    if (!m_interactive || !m_hasLastLine || m_lineOpen)
        return;
    Write("\r" + Fitted(m_lastParts) + "\x1b[K");
    m_lineOpen = true;
}

void TerminalProgress::Write(const wxString& text)
{
    // Written as UTF-8 and flushed at once, since a rewritten line has no newline to push it out
    // of the buffer.
    const wxScopedCharBuffer bytes = text.utf8_str();
    std::fwrite(bytes.data(), 1, bytes.length(), m_stream);
    std::fflush(m_stream);
}
