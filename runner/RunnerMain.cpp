#include "CommandLine.h"
#include "InformationRequest.h"
#include "ProductIdentity.h"
#include "StandAloneApp.h"
#include "ToolkitBackend.h"
#include "WordWrap.h"

#include <wx/arrstr.h>
#include <wx/init.h>

wxIMPLEMENT_APP_NO_MAIN(StandAloneApp);

namespace {

constexpr char kHelpFooter[] =
    "The installation: the folder BENCHMARK_DIR names; without it, a runner\n"
    "installed with the package uses your own installation in\n"
    "~/.local/share/tarvik2014/full (with --quick ~/.local/share/tarvik2014/quick),\n"
    "made on its first start. A run's results file is\n"
    "Results/PROJECT-TIME/PROJECT.fdr in the installation (your own installations\n"
    "share ~/.local/share/tarvik2014/Results). With -p the run starts at once and\n"
    "the runner ends after it. See man tarvik2014.";

// The usage text is laid out with tabs for a message box; on a terminal the
// descriptions line up in one column of blanks, and the synopsis of every
// option is wrapped to fit 80 columns.
wxString ForTerminal(const wxString& usage)
{
    constexpr size_t kColumn = 27;
    const wxString synopsis = "Usage: ";
    wxString text;
    for (wxString line : wxSplit(usage, '\n', '\0')) {
        if (line.StartsWith(synopsis)) {
            text << WrapWords(line, kTerminalLineWidth, 0, synopsis.length());
            continue;
        }
        const size_t tab = line.find('\t');
        if (tab != wxString::npos) {
            wxString head = line.substr(0, tab);
            head.Trim();
            wxString rest = line.substr(tab);
            rest.Trim(false);
            line = head.empty() ? wxString(' ', kColumn) + rest
                                : head + wxString(' ', head.length() < kColumn ? kColumn - head.length() : 1) + rest;
        }
        text << line << "\n";
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    // Before the toolkit, which needs a display, starts.
    const auto usage = [] { return ForTerminal(CommandLine().GetUsageText()) + kHelpFooter; };
    if (InformationRequest::AnswerIfAsked(argc, argv, GetProductName(), usage))
        return 0;
    ToolkitBackend::PreferX11();
    return wxEntry(argc, argv);
}
