/*
 * Dispatches the command line to one of a fixed set of verbs, each registered once by the
 * constructor. Run strips an optional leading --verbose and answers help and version requests. It
 * then looks up the first remaining word by name and hands the rest to that verb's Run. Usage
 * builds the help text from each verb's synopsis and summary, in registration order.
 */
#include "Tool.h"

#include "ExpandVerb.h"
#include "InformationRequest.h"
#include "MkinstallVerb.h"
#include "ProductIdentity.h"
#include "ResultsVerb.h"
#include "RunScenarioVerb.h"
#include "Sha1Verb.h"
#include "SignVerb.h"
#include "SpeedProbeVerb.h"
#include "SysinfoVerb.h"
#include "ToolOutput.h"
#include "VerifyVerb.h"
#include "WordWrap.h"
#include "WorkloadVerb.h"

#include <wx/log.h>

Tool::Tool()
{
    // This order is the order of the help text, and FindVerb returns the first verb whose name
    // matches.
    m_verbs.push_back(std::make_unique<ExpandVerb>());
    m_verbs.push_back(std::make_unique<SignVerb>());
    m_verbs.push_back(std::make_unique<VerifyVerb>());
    m_verbs.push_back(std::make_unique<Sha1Verb>());
    m_verbs.push_back(std::make_unique<ResultsVerb>());
    m_verbs.push_back(std::make_unique<MkinstallVerb>());
    m_verbs.push_back(std::make_unique<SysinfoVerb>());
    m_verbs.push_back(std::make_unique<RunScenarioVerb>());
    m_verbs.push_back(std::make_unique<WorkloadVerb>());
    m_verbs.push_back(std::make_unique<SpeedProbeVerb>());
}

ToolVerb* Tool::FindVerb(const wxString& name) const
{
    for (const auto& verb : m_verbs) {
        if (verb->Name() == name)
            return verb.get();
    }
    return nullptr;
}

wxString Tool::Usage() const
{
    wxString usage = "usage: tarvik2014-tool [--verbose] VERB [ARGUMENTS]\n"
                     "       tarvik2014-tool --help | --version\n\nverbs:\n";
    // Each verb's synopsis, then what it does below it, so that every line
    // fits a terminal of 80 columns.
    for (const auto& verb : m_verbs)
        usage += WrapWords(verb->Synopsis(), kTerminalLineWidth, 2, 4) + WrapWords(verb->Summary(), kTerminalLineWidth, 6, 6);
    usage += "\n" + WrapWords("Exit codes: 0 success, 1 the check or operation failed, 2 bad input.", kTerminalLineWidth, 0, 0);
    usage.RemoveLast();
    return usage;
}

int Tool::Run(const std::vector<wxString>& arguments)
{
    std::vector<wxString> rest = arguments;
    // Library log records are for diagnosis only; each verb reports its own
    // errors in one line.
    const bool verbose = !rest.empty() && rest.front() == "--verbose";
    // --verbose counts only as the very first argument; help, version or a verb name must follow
    // it.
    if (verbose) {
        rest.erase(rest.begin());
        wxLog::SetVerbose(true);
    } else {
        wxLog::EnableLogging(false);
    }
    if (rest.empty()) {
        PrintError("usage", "no verb given (try --help)");
        return kExitBadInput;
    }
    // Three spellings of help are accepted, but only in first position.
    if (rest.front() == "--help" || rest.front() == "-h" || rest.front() == "help") {
        PrintLine(Usage());
        return kExitSuccess;
    }
    if (rest.front() == "--version") {
        PrintLine(InformationRequest::VersionLine(GetProductName() + " Tool"));
        return kExitSuccess;
    }
    // Names must match exactly, case included.
    ToolVerb* verb = FindVerb(rest.front());
    if (verb == nullptr) {
        PrintError(rest.front(), "unknown verb (try --help)");
        return kExitBadInput;
    }
    // The verb name is removed, so each verb sees only its own arguments.
    rest.erase(rest.begin());
    return verb->Run(rest);
}
