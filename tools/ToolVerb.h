#pragma once

#include <wx/string.h>

#include <vector>

// Exit codes shared by every verb of the tool.
constexpr int kExitSuccess = 0;
constexpr int kExitCheckFailed = 1;  // the operation ran and said no (a signature that does not hold)
constexpr int kExitBadInput = 2;     // missing file, not XML, no such node, bad arguments

// One verb of tarvik2014-tool.
class ToolVerb {
public:
    virtual ~ToolVerb() = default;
    virtual wxString Name() const = 0;
    // The verb with its arguments, as shown by --help.
    virtual wxString Synopsis() const = 0;
    virtual wxString Summary() const = 0;
    // Runs the verb with the arguments after its name; errors go to stderr.
    virtual int Run(const std::vector<wxString>& arguments) = 0;
};
