#pragma once

#include "ToolVerb.h"

#include <memory>
#include <vector>

// tarvik2014-tool: finds the verb named by the first argument and runs it.
class Tool {
public:
    Tool();
    int Run(const std::vector<wxString>& arguments);
    wxString Usage() const;

private:
    ToolVerb* FindVerb(const wxString& name) const;

    std::vector<std::unique_ptr<ToolVerb>> m_verbs;
};
