/*
 * Program entry. wxIMPLEMENT_APP_NO_MAIN leaves main to this file, so help and version requests
 * are answered from the command line before any display is needed. The X11 backend is preferred
 * next, and only then does wxEntry start ResultBrowserApp with the unchanged arguments.
 */
#include "InformationRequest.h"
#include "ResultBrowserApp.h"
#include "ToolkitBackend.h"

#include <wx/init.h>

wxIMPLEMENT_APP_NO_MAIN(ResultBrowserApp);

namespace {

constexpr char kUsage[] =
    "Usage: tarvik2014-browser [FILE.fdr...]\n"
    "Shows the report of Tarvik 2014 results files: the ratings with their charts,\n"
    "the machine beside the calibration system, PDF export and upload. A second\n"
    "start hands its files to the browser already running.\n"
    "  -h, --help     show this help and end\n"
    "      --version  show the version and end\n"
    "\n"
    "The installation (pictures, schemas, the calibration system and the Results\n"
    "folder the Open button starts in) is the folder BENCHMARK_DIR names; without\n"
    "it, a browser installed with the package uses your own installation in\n"
    "~/.local/share/tarvik2014.\n"
    "See man tarvik2014-browser.";

} // namespace

int main(int argc, char** argv)
{
    // Before the toolkit, which needs a display, starts.
    if (InformationRequest::AnswerIfAsked(argc, argv, ResultBrowserApp::kAppName, [] { return wxString(kUsage); }))
        return 0;
    // This must come before wxEntry, since the toolkit picks its backend when it starts.
    ToolkitBackend::PreferX11();
    return wxEntry(argc, argv);
}
