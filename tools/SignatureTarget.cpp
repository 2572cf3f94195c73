/*
 * Parses the arguments that sign and verify share and loads the XML document they act on. Each
 * check reports its own problem and returns false at the first failure.
 */
#include "SignatureTarget.h"

#include "KeyText.h"
#include "ToolOutput.h"

#include <wx/filename.h>

bool SignatureTarget::Load(const wxString& verb, const std::vector<wxString>& arguments)
{
    VerbArguments parsed({"node", "passphrase"}, 1);
    wxString error;
    if (!parsed.Parse(arguments, error)) {
        PrintError(verb, error);
        return false;
    }
    m_fileName = parsed.Positional(0);
    m_nodePath = parsed.Option("node");
    if (!wxFileName::FileExists(m_fileName)) {
        PrintError(m_fileName, "no such file");
        return false;
    }
    // A parse that succeeds but yields no valid root is refused too.
    if (!m_document.ParseFile(m_fileName, false) || !m_document.GetRoot().IsOk()) {
        PrintError(m_fileName, "not an XML document");
        return false;
    }
    // Without --node the path stays empty; with one, the node must exist before any work is done.
    if (!m_nodePath.empty() && !m_document.FindNode(m_nodePath).IsOk()) {
        PrintError(m_fileName, wxString::Format("no node %s", m_nodePath));
        return false;
    }
    // A given but empty --passphrase is not replaced by the built-in key text; it is refused
    // below.
    m_passPhrase = parsed.Has("passphrase") ? parsed.Option("passphrase") : GetKeyText(kSigningKeyText);
    if (m_passPhrase.empty()) {
        PrintError(verb, "the pass phrase is empty");
        return false;
    }
    return true;
}
