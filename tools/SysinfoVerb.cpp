#include "SysinfoVerb.h"

#include "SysDesController.h"
#include "ToolOutput.h"
#include "VerbArguments.h"

#include <wx/filename.h>

#include <algorithm>

wxString SysinfoVerb::Name() const { return "sysinfo"; }
wxString SysinfoVerb::Synopsis() const { return "sysinfo [--library FILE] [--summary]"; }
wxString SysinfoVerb::Summary() const
{
    return "collect the description of this machine (libsiw.so beside the program, or FILE) and print it";
}

int SysinfoVerb::Run(const std::vector<wxString>& arguments)
{
    // --summary is a switch without a value.
    if (std::find(arguments.begin(), arguments.end(), "--summary") != arguments.end()) {
        PrintError(Name(), "--summary is not available yet");
        return kExitBadInput;
    }
    VerbArguments parsed({"library"}, 0);
    wxString error;
    if (!parsed.Parse(arguments, error)) {
        PrintError(Name(), error);
        return kExitBadInput;
    }
    SysDesController controller;
    if (parsed.Has("library")) {
        const wxString library = parsed.Option("library");
        if (!wxFileName::FileExists(library)) {
            PrintError(library, "no such file");
            return kExitBadInput;
        }
        // A bare name would send the loader searching; the given file is meant.
        controller.SetLibraryPath(wxFileName(library).GetAbsolutePath());
    }
    if (!controller.QuerySysDesc(true)) {
        PrintError(Name(), "the system description could not be collected (run with --verbose for details)");
        return kExitCheckFailed;
    }
    PrintLine(controller.ToText());
    return kExitSuccess;
}
