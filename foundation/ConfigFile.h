#pragma once

#include "Xml2Document.h"

#include <wx/string.h>

#include <memory>

// Base of every signed XML file of the benchmark. Owns one document, which is
// absent after a failed read until the next successful read or serialise.
// The signature is a "signature" element, last child of the signed node, whose
// text is a SHA-1 digest computed with a pass-phrase-derived placeholder in its
// own place. An empty node path means the root element.
class ConfigFile {
public:
    ConfigFile();
    virtual ~ConfigFile();
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    virtual bool CheckSig(const wxString& passPhrase, const wxString& nodePath);
    virtual bool Sign(const wxString& passPhrase, const wxString& nodePath);
    // Parse from text / from a file (the name is expanded), validating against
    // the schema the document names; the root must have the expected name
    // unless that is empty.
    virtual bool Load(const wxString& text, const wxString& expectedRoot);
    virtual bool Read(const wxString& fileName, const wxString& expectedRoot);
    // Write the document as it stands (the file classes serialise and sign first).
    virtual bool Save(const wxString& fileName);
    virtual Xml2Document* GetDocument();
    virtual bool Parse();
    virtual bool Serialize();

protected:
    // Replaces the document by a new, empty one (for Serialize).
    Xml2Document& NewDocument();

private:
    bool Adopt(std::unique_ptr<Xml2Document> document, const wxString& expectedRoot, const char* method,
               const wxString& unusableMessage);

    std::unique_ptr<Xml2Document> m_document;
};
