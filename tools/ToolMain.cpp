#include "Tool.h"

#include <wx/init.h>
#include <wx/log.h>

#include <clocale>

int main(int argc, char** argv)
{
    // File names and arguments follow the user's character set; numbers and
    // everything else keep the C conventions.
    std::setlocale(LC_CTYPE, "");
    wxInitializer initializer;
    if (!initializer.IsOk())
        return kExitBadInput;
    wxLog::SetActiveTarget(new wxLogStderr);
    std::vector<wxString> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return Tool().Run(arguments);
}
