#pragma once

#include "ToolVerb.h"

// The machine's own speed, timed with the speed probe's fixed work run back
// to back for a few seconds: what a workload's spread is held against (the
// machine's floor of variation).
class SpeedProbeVerb : public ToolVerb {
public:
    // About three seconds on the machines this benchmark was calibrated on,
    // as long as the shorter operations it is compared with.
    static constexpr int kDefaultPieces = 100;

    wxString Name() const override;
    wxString Synopsis() const override;
    wxString Summary() const override;
    int Run(const std::vector<wxString>& arguments) override;
};
