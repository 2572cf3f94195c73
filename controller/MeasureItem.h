#pragma once

#include "GroupItem.h"

#include <wx/string.h>

#include <memory>
#include <vector>

// One measurement of the aggregation file: a request the controller sends
// (a scenario run, an idle period, a reboot, a checkpoint, ...).
struct MeasureItem {
    int index = 0;             // position among all measurements of the file, from 0
    bool inIteration = false;  // lies inside an <iteration> block
    wxString type;             // element name: "scenario", "reboot", ...
    wxString value;            // element text; for a scenario, the scenario file's path
    wxString section;          // scenario section to run; empty when absent
    GroupItem* group = nullptr;  // owned by the same aggregation; none when no id matches
    int waittime = 0;
    int measuretime = 0;
    int preidle = 0;
    int postidle = 0;
    int pollinterval = 0;

    // A scenario measurement is available when its scenario file exists (after
    // expansion of %BENCHMARK_DIR%); every other measurement always is.
    bool IsAvailable() const;
};

// The aggregation's own measurements, in file order.
using MeasureItemList = std::vector<std::unique_ptr<MeasureItem>>;
