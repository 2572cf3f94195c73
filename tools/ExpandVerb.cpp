/*
 * Implements the tool's expand verb. It parses with no options and one positional argument, prints
 * that argument through ExpandPath, and returns the bad-input status on a parse error.
 */
#include "ExpandVerb.h"

#include "Paths.h"
#include "ToolOutput.h"
#include "VerbArguments.h"

wxString ExpandVerb::Name() const { return "expand"; }
wxString ExpandVerb::Synopsis() const { return "expand TEXT"; }
wxString ExpandVerb::Summary() const { return "print TEXT with its %VARIABLE% references expanded"; }

int ExpandVerb::Run(const std::vector<wxString>& arguments)
{
    VerbArguments parsed({}, 1);
    wxString error;
    if (!parsed.Parse(arguments, error)) {
        PrintError(Name(), error);
        return kExitBadInput;
    }
    PrintLine(ExpandPath(parsed.Positional(0)));
    return kExitSuccess;
}
