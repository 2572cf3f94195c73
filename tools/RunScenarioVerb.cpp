/*
 * Runs one scenario section for run-scenario. Run checks FILE and the options, reads the file as
 * UTF-8, falls back to a build-tree logger library, and packs everything into a run-scenario
 * request. RunThroughHarness joins a Harness and a ResponseCatcher through two LocalMessage ends.
 * It sends options before the request, then pumps a private event loop until OnSocket stores the
 * matching response. Run prints fields from that response, using fallbacks for absent keys.
 */
#include "RunScenarioVerb.h"

#include "Harness.h"
#include "LocalMessage.h"
#include "Logger.h"
#include "MessageIds.h"
#include "ToolOutput.h"
#include "VerbArguments.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/socket.h>
#include <wx/stdpaths.h>
#include <wx/tokenzr.h>

#include <memory>
#include <optional>

namespace {

// Run from a build tree (tools/ below its root) without an installed logger
// library, the one built beside the tool is used.
wxString LoggerInBuildTree()
{
    const wxFileName program(wxStandardPaths::Get().GetExecutablePath());
    if (program.GetDirs().empty() || program.GetDirs().Last() != "tools")
        return wxString();
    // For example /b/tools/prog gives /b/tools/../outside/logserver/ plus the library name, which
    // Normalize turns into /b/outside/logserver/ plus that name.
    wxFileName library(program.GetPath() + "/../outside/logserver/" + Logger::kLibraryName);
    library.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return library.FileExists() ? library.GetFullPath() : wxString();
}

// The controller's end of the in-process pair: keeps the response when it
// arrives.
class ResponseCatcher : public wxEvtHandler {
public:
    ResponseCatcher() { Bind(wxEVT_SOCKET, &ResponseCatcher::OnSocket, this, MessageIds::kControllerEventId); }

    // Set by RunThroughHarness right after the controller's end is made; until then socket events
    // are ignored.
    LocalMessage* transport = nullptr;
    std::optional<MessageData> response;

private:
    void OnSocket(wxSocketEvent& event)
    {
        if (event.GetSocketEvent() != wxSOCKET_INPUT || transport == nullptr)
            return;
        MessageData message;
        // Messages with any other id are read and dropped, so only the run-scenario answer ends
        // the wait.
        if (transport->Receive(message, 0) && message.GetId() == ResponseIdFor(MessageIds::kRunScenario))
            response = message;
    }
};

wxString ValueOf(const MessageData& message, const wxString& key, const wxString& fallback)
{
    const auto found = message.GetValues().find(key);
    return found == message.GetValues().end() ? fallback : found->second;
}

// Runs the request through a harness joined to this program by an
// in-process pair, pumping events until the answer is there.
MessageData RunThroughHarness(const MessageData& request, bool debug)
{
    // A private loop is made active for this scope so that socket events can be dispatched in a
    // console program; the activator restores the previous loop on exit.
    std::unique_ptr<wxEventLoopBase> loop(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
    wxEventLoopActivator activator(loop.get());

    ResponseCatcher controller;
    // Made first because the harness side is built with it as its peer, and deleted only after the
    // harness is gone.
    auto* controllerSide = new LocalMessage(&controller, MessageIds::kControllerEventId);
    controller.transport = controllerSide;
    MessageData response(ResponseIdFor(MessageIds::kRunScenario));
    {
        Harness harness;
        auto* harnessSide = new LocalMessage(&harness, MessageIds::kHarnessEventId, controllerSide);
        harness.SetTransport(harnessSide);
        harnessSide->Connect();
        controllerSide->Connect();

        // Sent before the request, so the harness has the debug setting when it runs the scenario.
        MessageData options(MessageIds::kSetOptions);
        options.SetBool("debug", debug);
        controllerSide->Send(options, true, 0);
        controllerSide->Send(request, true, 0);
        // The section's own time-out bounds the wait.
        while (!controller.response) {
            // Each pass waits at most 10 ms, then runs pending events, which is where the
            // catcher's handler fills the response.
            loop->DispatchTimeout(10);
            wxAppConsole::GetInstance()->ProcessPendingEvents();
        }
        response = *controller.response;
        // Detached before the harness is destroyed at the closing brace.
        harness.SetTransport(nullptr);
    }
    delete controllerSide;
    return response;
}

} // namespace

wxString RunScenarioVerb::Name() const { return "run-scenario"; }
wxString RunScenarioVerb::Synopsis() const { return "run-scenario FILE [--section S] [--debug] [--idlemult X]"; }
wxString RunScenarioVerb::Summary() const
{
    return "run one section (default scripts) of a scenario file as the benchmark would and print its status, "
           "error, script count and score (with --debug: no signature check, and the logged records)";
}

int RunScenarioVerb::Run(const std::vector<wxString>& arguments)
{
    VerbArguments parsed({"section", "idlemult"}, 1, {"debug"});
    wxString error;
    if (!parsed.Parse(arguments, error)) {
        PrintError(Name(), error);
        return kExitBadInput;
    }
    const wxString file = parsed.Positional(0);
    wxString text;
    wxFFile input;
    // A missing file, a failed open and a failed UTF-8 read all give the same message and exit
    // code.
    if (!wxFileName::FileExists(file) || !input.Open(file, "rb") || !input.ReadAll(&text, wxConvUTF8)) {
        PrintError(file, "no such file or not readable");
        return kExitBadInput;
    }
    double idleMultiplier = 1.0;
    // ToCDouble parses with the C locale, so 1.5 is read the same everywhere; absent keeps 1.0, 0
    // is accepted, -0.5 or text is refused.
    if (parsed.Has("idlemult") && (!parsed.Option("idlemult").ToCDouble(&idleMultiplier) || idleMultiplier < 0)) {
        PrintError(Name(), "--idlemult needs a number of 0 or more");
        return kExitBadInput;
    }
    if (!wxFileName::FileExists(Logger::DefaultLibraryPath())) {
        if (const wxString built = LoggerInBuildTree(); !built.empty())
            Logger::SetDefaultLibraryPath(built);
    }
    const bool debug = parsed.Has("debug");

    MessageData request(MessageIds::kRunScenario);
    request.SetString("scenario", text);
    request.SetString("section", parsed.Option("section"));
    request.SetInt("scriptcount", 0);
    request.SetInt("totalscripts", 0);
    request.SetDouble("idlemult", idleMultiplier);
    request.SetString("wirelessipaddress", wxString());
    const MessageData response = RunThroughHarness(request, debug);

    // A response without status prints -1 and counts as failure below.
    const wxString status = ValueOf(response, "status", "-1");
    PrintLine("status: " + status);
    PrintLine("errormessage: " + ValueOf(response, "errormessage", wxString()));
    PrintLine("scriptcount: " + ValueOf(response, "scriptcount", "0"));
    // Scores carry three decimals; no score (a scenario that did not load) is -1.
    double score = -1.0;
    // For example "12.3456" prints as 12.346.
    ValueOf(response, "score", "-1").ToCDouble(&score);
    PrintLine(wxString::Format("score: %.3f", score));
    if (debug) {
        // "\n" is whitespace, so the default tokenizer mode skips empty tokens and blank log lines
        // are not printed.
        for (const wxString& record : wxStringTokenize(ValueOf(response, "log", wxString()), "\n"))
            PrintLine(record);
    }
    // Only status 0 succeeds; any other value, the -1 fallback included, gives kExitCheckFailed.
    return status == "0" ? kExitSuccess : kExitCheckFailed;
}
