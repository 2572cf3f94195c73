#pragma once

#include "MeasureItem.h"

#include <wx/string.h>

#include <memory>
#include <vector>

// One recorded result of a run: a copy of the measurement it belongs to (its
// group reference and iteration-block flag cleared, so that the item outlives
// the aggregation) plus what the harness reported for it.
struct ResultItem : MeasureItem {
    int iteration = -1;    // iteration number of the score; -1 until set
    double score = -1.0;   // -1 until set, and when the run of the scenario failed
    wxString name;         // scenario name as reported by the harness
    wxString version;      // scenario version as reported by the harness
    wxString groupid;      // id of the measurement's group; empty when it had none
    // Percent of the machine that other work kept busy while the scenario's
    // measured section ran; -1 when not measured (older files).
    double otherCpu = -1.0;

    // Other work took more than this share of the machine: the score may be
    // low for reasons of its own.
    static constexpr double kDisturbedPercent = 10.0;
    bool IsDisturbed() const { return otherCpu > kDisturbedPercent; }

    ResultItem() = default;
    explicit ResultItem(const MeasureItem& measure);
};

// Result items owned by the results file, in the order recorded.
using ResultItemList = std::vector<std::unique_ptr<ResultItem>>;
