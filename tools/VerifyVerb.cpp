/*
 * Checks one node's signature. SignatureTarget loads the document, node path and passphrase named
 * by the arguments, and a failed load ends in exit code 2. CheckSig then decides between an error
 * on stderr with exit code 1 and a confirmation on stdout with exit code 0.
 */
#include "VerifyVerb.h"

#include "SignatureTarget.h"
#include "ToolOutput.h"

wxString VerifyVerb::Name() const { return "verify"; }
wxString VerifyVerb::Synopsis() const { return "verify FILE [--node PATH] [--passphrase TEXT]"; }
wxString VerifyVerb::Summary() const { return "exit 0 when the node's signature holds, 1 when it does not"; }

int VerifyVerb::Run(const std::vector<wxString>& arguments)
{
    SignatureTarget target;
    if (!target.Load(Name(), arguments))
        return kExitBadInput;
    if (!target.Document().CheckSig(target.PassPhrase(), target.NodePath())) {
        PrintError(target.FileName(), "the signature does not hold");
        return kExitCheckFailed;
    }
    PrintLine(wxString::Format("%s: signature holds", target.FileName()));
    return kExitSuccess;
}
