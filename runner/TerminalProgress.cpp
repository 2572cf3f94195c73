#include "TerminalProgress.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

TerminalProgress::TerminalProgress(FILE* stream)
    : TerminalProgress(stream, stream != nullptr && isatty(fileno(stream)) != 0, SteadySeconds)
{
}

TerminalProgress::TerminalProgress(FILE* stream, bool interactive, std::function<double()> clock)
    : m_stream(stream), m_interactive(interactive), m_clock(std::move(clock))
{
}

wxString TerminalProgress::Duration(double seconds)
{
    const long total = std::lround(std::max(0.0, seconds));
    if (total >= 3600)
        return wxString::Format("%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    return wxString::Format("%ld:%02ld", total / 60, total % 60);
}

int TerminalProgress::PercentDone(const Position& position)
{
    const int measures = std::max(1, position.measures);
    const int iterations = std::max(1, position.iterations);
    const int iteration = std::clamp(position.iteration, 1, iterations);
    const double done = (iteration - 1) * measures + std::clamp(position.measure, 0, measures);
    return static_cast<int>(100.0 * done / (static_cast<double>(iterations) * measures));
}

double TerminalProgress::SecondsLeft(const Position& position, double now) const
{
    // In the run's first pass a measurement still ahead that has not run
    // leaves the estimate unknown; in a later pass (the first iteration after
    // a conditioning pass too), one that never ran is one that runs once
    // outside the iterations, and short.
    const bool firstPass = position.iteration == m_firstIteration;
    const int iterationsAfter = std::max(0, position.iterations - std::max(position.iteration, 1));
    double restOfThisIteration = 0;
    double wholeIteration = 0;
    for (int measure = 0; measure < position.measures; ++measure) {
        const auto known = m_durations.find(measure);
        if (known == m_durations.end()) {
            const bool needed = measure >= position.measure || iterationsAfter > 0;
            if (firstPass && needed)
                return -1;
            continue;
        }
        wholeIteration += known->second;
        if (measure == position.measure)
            restOfThisIteration += std::max(0.0, known->second - (now - m_currentSince));
        else if (measure > position.measure)
            restOfThisIteration += known->second;
    }
    return restOfThisIteration + iterationsAfter * wholeIteration;
}

wxString TerminalProgress::Line(const Position& position, double now) const
{
    const wxString iteration = position.iteration == 0
                                   ? wxString("conditioning")
                                   : wxString::Format("iteration %d/%d", position.iteration, position.iterations);
    const double left = SecondsLeft(position, now);
    wxString where = iteration;
    for (const wxString& part : {position.scenario, position.section}) {
        if (!part.empty())
            where += ", " + part;
    }
    return wxString::Format("%s: %d%% done, %s elapsed, %s", where, PercentDone(position), Duration(now - m_started),
                            left < 0 ? wxString("time left not known yet") : "about " + Duration(left) + " left");
}

void TerminalProgress::Update(const Position& position)
{
    if (m_stream == nullptr)
        return;
    const double now = m_clock();
    if (m_started < 0) {
        m_started = now;
        m_firstIteration = position.iteration;
    }
    // A measurement's key changes with it and with the iteration.
    const int key = position.iteration * 100000 + position.measure;
    if (key != m_currentKey) {
        if (m_currentKey >= 0)
            m_durations[m_currentKey % 100000] = now - m_currentSince;
        m_currentKey = key;
        m_currentSince = now;
    }
    const wxString line = Line(position, now);
    if (m_interactive) {
        // Back to the line's start, the new text, the rest of the old cleared.
        m_lastLine = line;
        Write("\r" + line + "\x1b[K");
        m_lineOpen = true;
        return;
    }
    const wxString plain = wxString::Format("%d %d %s %s", position.iteration, position.measure, position.scenario,
                                            position.section);
    if (plain == m_lastPlain)
        return;
    m_lastPlain = plain;
    Write(line + "\n");
}

void TerminalProgress::Finish()
{
    if (m_lineOpen)
        Write("\n");
    m_lineOpen = false;
    m_lastLine.clear();
}

void TerminalProgress::ClearLine()
{
    if (m_lineOpen)
        Write("\r\x1b[K");
    m_lineOpen = false;
}

void TerminalProgress::Redraw()
{
    if (!m_interactive || m_lastLine.empty() || m_lineOpen)
        return;
    Write("\r" + m_lastLine + "\x1b[K");
    m_lineOpen = true;
}

void TerminalProgress::Write(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    std::fwrite(bytes.data(), 1, bytes.length(), m_stream);
    std::fflush(m_stream);
}
