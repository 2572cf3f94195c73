/*
 * Implements sign. SignatureTarget parses the arguments and loads the XML, the document signs the
 * chosen node with the pass phrase, and the whole document is saved over FILE. Bad arguments exit
 * with kExitBadInput; signing or writing failures exit with kExitCheckFailed.
 */
#include "SignVerb.h"

#include "SignatureTarget.h"
#include "ToolOutput.h"

wxString SignVerb::Name() const { return "sign"; }
wxString SignVerb::Synopsis() const { return "sign FILE [--node PATH] [--passphrase TEXT]"; }
wxString SignVerb::Summary() const
{
    return "sign the node (default: the root) and save FILE; the file is replaced as a whole";
}

int SignVerb::Run(const std::vector<wxString>& arguments)
{
    SignatureTarget target;
    if (!target.Load(Name(), arguments))
        return kExitBadInput;
    if (!target.Document().Sign(target.PassPhrase(), target.NodePath())) {
        PrintError(target.FileName(), "could not be signed");
        return kExitCheckFailed;
    }
    // A result of zero or less counts as a failed write.
    if (target.Document().SaveFile(target.FileName()) <= 0) {
        PrintError(target.FileName(), "could not be written; the file is unchanged");
        return kExitCheckFailed;
    }
    return kExitSuccess;
}
