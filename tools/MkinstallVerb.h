/*
 * The mkinstall command, plugged into the tool through the ToolVerb interface.
 */
#pragma once

#include "ToolVerb.h"

class MkinstallVerb : public ToolVerb {
public:
    wxString Name() const override;
    wxString Synopsis() const override;
    wxString Summary() const override;
    int Run(const std::vector<wxString>& arguments) override;
};
