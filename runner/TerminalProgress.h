#pragma once

#include "MeasureItem.h"

#include <wx/string.h>

#include <cstdio>
#include <functional>
#include <map>
#include <vector>

// What a run tells the terminal it was started from. On a terminal one line
// is rewritten in place: iteration, scenario, section, the share of the run
// done, the time it has taken and, once the steps have run before in this
// run, an estimate of the time left; the line is fitted to the terminal's
// width. Anywhere else (a log file, a pipe) one plain line is written per
// section.
class TerminalProgress {
public:
    // How often a measurement of the aggregation runs in a run.
    enum class Runs {
        Never,      // skipped (its group is not selected), or after the iteration block
        Once,       // before the iteration block, in the run's first pass
        EveryPass,  // inside the iteration block: in the conditioning pass and every iteration
    };

    // Where the run stands: the measurement being run among the
    // aggregation's measurements, in which iteration.
    struct Position {
        int iteration = 0;           // 0: the conditioning pass
        int iterations = 1;          // the iterations planned; with a precision target, the most
        bool conditioning = false;   // the run has a conditioning pass before iteration 1
        double precisionTarget = 0;  // above 0: the iterations end early once the rating is this precise (%)
        wxString scenario;           // the scenario this status names, when it names one
        wxString step;               // what the measurement is called until a status names its scenario
        wxString section;
        int measure = 0;             // index among the measurements
        std::vector<Runs> plan;      // how often each measurement runs, by index
    };

    // The stream's terminal decides the form and the width.
    explicit TerminalProgress(FILE* stream);
    // For tests: the form given, a clock in seconds and the terminal's
    // width in columns (0: no limit).
    TerminalProgress(FILE* stream, bool interactive, std::function<double()> clock,
                     std::function<int()> columns = nullptr);
    // A line still open is ended, so that whatever the terminal shows next
    // starts on a line of its own.
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void Update(const Position& position);
    // Ends the rewritten line so that what follows starts on a line of its own.
    void Finish();
    // Around other output to the same terminal: the line is taken away, then
    // written again below what came in between.
    void ClearLine();
    void Redraw();

    // "0:07", "12:34", "1:02:03".
    static wxString Duration(double seconds);
    // The share of the run's measurement runs done before this one.
    static int PercentDone(const Position& position);
    // How often each measurement runs, as the aggregation walks them: the
    // measurements of an unselected group are skipped, and the run ends with
    // its last iteration, before any measurement after the iteration block.
    static std::vector<Runs> PlanOf(const MeasureItemList& measures);
    // The width of the terminal the stream writes to; 0 when it is none.
    static int TerminalColumns(FILE* stream);

private:
    // The parts of the line, each as its forms from the longest to the
    // shortest; an empty form leaves the part out.
    struct Parts {
        std::vector<wxString> iteration, scenario, section, done, elapsed, left, target;
    };
    using PartForms = std::vector<wxString> Parts::*;
    // Where the line is too wide for the terminal, the least important part
    // is shortened first: each entry takes one part to its next shorter form.
    static constexpr PartForms kShortenings[] = {&Parts::target, &Parts::elapsed,   &Parts::section,
                                                 &Parts::target, &Parts::iteration, &Parts::left,
                                                 &Parts::done,   &Parts::iteration};

    // The line with each part in the form the first `shortenings` entries of
    // the table give it.
    static wxString Compose(const Parts& parts, size_t shortenings);

    Parts Describe(const Position& position, double now) const;
    // Seconds the rest of the run should take, from the measurements' earlier
    // runs; negative while some measurement still to run has not run yet.
    double SecondsLeft(const Position& position, double now) const;
    // The text to write on a terminal of the current width.
    wxString Fitted(const Parts& parts) const;
    void Write(const wxString& text);

    FILE* m_stream;
    bool m_interactive;
    std::function<double()> m_clock;
    std::function<int()> m_columns;
    double m_started = -1;
    int m_firstIteration = -1;  // of the run's first pass: 0 when it conditions first
    // The measurement running and since when.
    int m_currentKey = -1;
    double m_currentSince = 0;
    wxString m_currentScenario;  // as a status of the running measurement named it
    wxString m_lastPlain;
    bool m_lineOpen = false;
    Parts m_lastParts;  // of the line shown, to draw it again
    bool m_hasLastLine = false;
    // The last duration of each measurement, by index.
    std::map<int, double> m_durations;
};
