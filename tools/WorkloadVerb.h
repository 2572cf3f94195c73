#pragma once

#include "ToolVerb.h"

// Decrypts a scenario's protected workload inputs in place, or puts the
// installed (encrypted) files back, as the benchmark does around a run; lets
// a scenario's sections be run one by one outside the benchmark (calibration,
// trying a workload).
class WorkloadVerb : public ToolVerb {
public:
    wxString Name() const override;
    wxString Synopsis() const override;
    wxString Summary() const override;
    int Run(const std::vector<wxString>& arguments) override;
};
