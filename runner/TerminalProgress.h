#pragma once

#include <wx/string.h>

#include <cstdio>
#include <functional>
#include <map>

// What a run tells the terminal it was started from. On a terminal one line
// is rewritten in place: iteration, scenario, section, the share of the run
// done, the time it has taken and, once the scenarios have run before in this
// run, an estimate of the time left. Anywhere else (a log file, a pipe) one
// plain line is written per section.
class TerminalProgress {
public:
    // Where the run stands: the measurement being run among the
    // aggregation's measurements, in which iteration.
    struct Position {
        int iteration = 0;   // 0: the conditioning pass
        int iterations = 1;
        wxString scenario;
        wxString section;
        int measure = 0;     // index among the measurements
        int measures = 1;
    };

    // The stream's terminal decides the form.
    explicit TerminalProgress(FILE* stream);
    // For tests: the form given, and a clock in seconds.
    TerminalProgress(FILE* stream, bool interactive, std::function<double()> clock);

    void Update(const Position& position);
    // Ends the rewritten line so that what follows starts on a line of its own.
    void Finish();
    // Around other output to the same terminal: the line is taken away, then
    // written again below what came in between.
    void ClearLine();
    void Redraw();

    // "0:07", "12:34", "1:02:03".
    static wxString Duration(double seconds);
    static int PercentDone(const Position& position);

private:
    wxString Line(const Position& position, double now) const;
    // Seconds the rest of the run should take, from the measurements' earlier
    // passes; negative while some measurement ahead has not run yet.
    double SecondsLeft(const Position& position, double now) const;
    void Write(const wxString& text);

    FILE* m_stream;
    bool m_interactive;
    std::function<double()> m_clock;
    double m_started = -1;
    int m_firstIteration = -1;  // of the run's first pass: 0 when it conditions first
    // The measurement running and since when.
    int m_currentKey = -1;
    double m_currentSince = 0;
    wxString m_lastPlain;
    bool m_lineOpen = false;
    wxString m_lastLine;
    // The last duration of each measurement, by index.
    std::map<int, double> m_durations;
};
