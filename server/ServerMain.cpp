/*
 * Starts the harness server. Help and version requests on the command line are answered and end
 * the program before any display is needed. Otherwise the X11 backend is chosen and control passes
 * to wxWidgets' entry point, with ServerApp as the application.
 */
#include "InformationRequest.h"
#include "ProductIdentity.h"
#include "ServerApp.h"
#include "ToolkitBackend.h"

#include <wx/init.h>

// Registers ServerApp as the application without defining main, so the main below decides what
// runs before the toolkit.
wxIMPLEMENT_APP_NO_MAIN(ServerApp);

namespace {

// Built into a wxString only inside the lambda handed to AnswerIfAsked, so the text is only used
// when help is asked for.
constexpr char kUsage[] =
    "Usage: tarvik2014-server [--quick]\n"
    "The harness alone: runs the benchmark's workloads on this machine for a runner\n"
    "on another machine (tarvik2014 -a ADDRESS), which connects on TCP port 3001\n"
    "(BENCHMARK_HARNESS_PORT). Without BENCHMARK_HARNESS_KEY only runners of the\n"
    "same user on this machine are accepted; set it on both machines for a remote\n"
    "runner.\n"
    "      --quick    use the quick variant of the installed benchmark (for a runner\n"
    "                 started with --quick)\n"
    "  -h, --help     show this help and end\n"
    "      --version  show the version and end\n"
    "\n"
    "The installation is the folder BENCHMARK_DIR names; without it, a server\n"
    "installed with the package uses your own installation in\n"
    "~/.local/share/tarvik2014.\n"
    "See man tarvik2014-server.";

} // namespace

int main(int argc, char** argv)
{
    // Before the toolkit, which needs a display, starts.
    if (InformationRequest::AnswerIfAsked(argc, argv, GetProductName() + " Server", [] { return wxString(kUsage); }))
        return 0;
    // Set before wxEntry so the backend choice is in place when the toolkit starts.
    ToolkitBackend::PreferX11();
    return wxEntry(argc, argv);
}
