#pragma once

#include "ToolVerb.h"

// run-scenario: runs one section of a scenario file through a harness in this
// process, as the benchmark runner would, and prints the harness's answer.
class RunScenarioVerb : public ToolVerb {
public:
    wxString Name() const override;
    wxString Synopsis() const override;
    wxString Summary() const override;
    int Run(const std::vector<wxString>& arguments) override;
};
