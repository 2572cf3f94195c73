#pragma once

#include "VerbArguments.h"
#include "Xml2Document.h"

#include <wx/string.h>

// What "sign" and "verify" work on: FILE [--node PATH] [--passphrase TEXT].
// Load reports bad input (missing file, not XML, no such node, no key) on
// stderr and then returns false.
class SignatureTarget {
public:
    bool Load(const wxString& verb, const std::vector<wxString>& arguments);

    Xml2Document& Document() { return m_document; }
    const wxString& FileName() const { return m_fileName; }
    const wxString& NodePath() const { return m_nodePath; }
    const wxString& PassPhrase() const { return m_passPhrase; }

private:
    Xml2Document m_document;
    wxString m_fileName;
    wxString m_nodePath;
    wxString m_passPhrase;
};
