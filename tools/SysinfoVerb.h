#pragma once

#include "ToolVerb.h"

class SysDesController;

// sysinfo: collects the description of this machine and prints the document.
class SysinfoVerb : public ToolVerb {
public:
    wxString Name() const override;
    wxString Synopsis() const override;
    wxString Summary() const override;
    int Run(const std::vector<wxString>& arguments) override;

private:
    int WriteCalibration(const SysDesController& controller, const wxString& path, const wxString& date) const;
};
