#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <libxml/tree.h>

// Validates a document against the schema its root's "schemaLocation" names,
// looked up in the schema search folders. A document without a usable schema
// location counts as valid.
class Xml2Schema {
public:
    explicit Xml2Schema(xmlDocPtr document);

    // Whether the root names a schema location of the form "URI FILE";
    // the file name is returned through schemaFile.
    bool HasSchema(wxString* schemaFile = nullptr) const;
    bool Validate();
    bool IsValid() const { return m_valid; }

    // The folders searched for schema files, in order. Built on first use
    // (after expansion of the installation root) and kept until released.
    static wxArrayString GetSearchList();
    static void ReleaseSearchList();

    // The first existing file of that name in the search folders, or empty.
    static wxString FindSchemaFile(const wxString& schemaFile);

private:
    xmlDocPtr m_document;
    bool m_valid = false;
};
