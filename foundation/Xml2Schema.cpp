/*
 * Finds the schema named by the schemaLocation attribute of a document's root, looks for that file
 * in a process-wide list of folders and validates the document with libxml2's XSD API. HasSchema
 * parses the attribute. Validate drives the lookup, schema parsing and validation and records the
 * result in m_valid. Messages from the schema parser and from the validator both go to the schema
 * error collector. The search list is built lazily, shared by all threads behind a mutex, and
 * built again after ReleaseSearchList.
 */
#include "Xml2Schema.h"

#include "AnsiCodePage.h"
#include "Paths.h"
#include "XmlErrorCollector.h"
#include "XmlText.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <libxml/xmlschemas.h>

#include <memory>
#include <mutex>
#include <optional>

namespace {

// Colon-separated folders, tried in this order.
constexpr char kSearchPath[] = "%BENCHMARK_DIR%/Config/Schema:../Config/Schema:../../Config/Schema:.";

// Guards the search list: documents are validated on worker threads too.
std::mutex g_searchListMutex;
std::optional<wxArrayString> g_searchList;

// The attribute is matched by local name, so any prefix counts. The present flag tells a missing
// attribute apart from an empty one, which HasSchema reports as an error.
wxString SchemaLocationOf(xmlNodePtr root, bool* present)
{
    for (xmlAttrPtr attribute = root->properties; attribute != nullptr; attribute = attribute->next) {
        if (xmlStrEqual(attribute->name, BAD_CAST "schemaLocation")) {
            *present = true;
            xmlChar* value = xmlNodeListGetString(root->doc, attribute->children, 1);
            const wxString text = FromXml(value);
            xmlFree(value);
            return text;
        }
    }
    *present = false;
    return wxString();
}

// These deleters let unique_ptr free each libxml2 object on every early return in Validate.
struct SchemaParserDeleter {
    void operator()(xmlSchemaParserCtxtPtr p) const { xmlSchemaFreeParserCtxt(p); }
};
struct SchemaDeleter {
    void operator()(xmlSchemaPtr p) const { xmlSchemaFree(p); }
};
struct SchemaValidatorDeleter {
    void operator()(xmlSchemaValidCtxtPtr p) const { xmlSchemaFreeValidCtxt(p); }
};

} // namespace

Xml2Schema::Xml2Schema(xmlDocPtr document)
    : m_document(document)
{
}

wxArrayString Xml2Schema::GetSearchList()
{
    std::lock_guard lock(g_searchListMutex);
    if (!g_searchList) {
        // Split before expanding, so that a ':' in the installation root
        // cannot split an entry.
        wxArrayString folders;
        // wxTOKEN_STRTOK skips empty tokens, so "a::b" yields two folders, not three.
        wxStringTokenizer pieces(kSearchPath, ":", wxTOKEN_STRTOK);
        while (pieces.HasMoreTokens())
            folders.Add(ExpandPath(pieces.GetNextToken()));
        g_searchList = folders;
    }
    // A copy is returned so callers iterate it without holding the lock while ReleaseSearchList
    // may reset it.
    return *g_searchList;
}

void Xml2Schema::ReleaseSearchList()
{
    std::lock_guard lock(g_searchListMutex);
    g_searchList.reset();
}

wxString Xml2Schema::FindSchemaFile(const wxString& schemaFile)
{
    for (const wxString& folder : GetSearchList()) {
        // The first folder that holds the file wins, even if a later folder also has it.
        const wxString candidate = folder + "/" + schemaFile;
        if (wxFileName::FileExists(candidate))
            return candidate;
    }
    return wxString();
}

bool Xml2Schema::HasSchema(wxString* schemaFile) const
{
    const xmlNodePtr root = m_document != nullptr ? xmlDocGetRootElement(m_document) : nullptr;
    if (root == nullptr)
        return false;
    bool present = false;
    const wxString location = SchemaLocationOf(root, &present);
    if (!present)
        return false;
    const wxString rootName = FromXml(root->name);
    if (location.empty()) {
        wxLogError("Xml2Schema::HasSchema attribute %s in %s is empty", "schemaLocation", rootName);
        return false;
    }
    // Examples: "urn:x a.xsd" splits at index 5 into file "a.xsd". "a.xsd" has no separator and so
    // gives an empty file. " a.xsd" starts with the separator. "urn:x a.xsd more" and "urn:x
    // a.xsd" leave whitespace in the file part. The last four are all rejected.
    const size_t separator = location.find_first_of(" \t");
    const wxString file = separator == wxString::npos ? wxString() : location.substr(separator + 1);
    if (separator == 0 || file.empty() || file.find_first_of(" \t") != wxString::npos) {
        wxLogError("Xml2Schema::HasSchema attribute %s in %s has invalid format: '%s'", "schemaLocation",
                   rootName, location);
        return false;
    }
    if (schemaFile != nullptr)
        *schemaFile = file;
    return true;
}

bool Xml2Schema::Validate()
{
    wxString schemaName;
    if (!HasSchema(&schemaName)) {
        // Without a usable schema location, a document counts as valid exactly when it exists.
        m_valid = m_document != nullptr;
        return m_valid;
    }
    // The flag is cleared before the steps, so every early return below leaves the document
    // invalid.
    m_valid = false;
    const wxString schemaFile = FindSchemaFile(schemaName);
    if (schemaFile.empty()) {
        wxLogVerbose("%s: schema %s not found", "Xml2Schema::Validate", schemaName);
        return false;
    }
    XmlErrorCollector* collector = &XmlErrorCollector::Schema();
    std::unique_ptr<xmlSchemaParserCtxt, SchemaParserDeleter> parser(
        xmlSchemaNewParserCtxt(NativeFileName(schemaFile).c_str()));
    if (!parser)
        return false;
    xmlSchemaSetParserErrors(parser.get(), &XmlErrorCollector::Collect, &XmlErrorCollector::Collect, collector);
    std::unique_ptr<xmlSchema, SchemaDeleter> schema(xmlSchemaParse(parser.get()));
    if (!schema)
        return false;
    std::unique_ptr<xmlSchemaValidCtxt, SchemaValidatorDeleter> validator(xmlSchemaNewValidCtxt(schema.get()));
    if (!validator)
        return false;
    xmlSchemaSetValidErrors(validator.get(), &XmlErrorCollector::Collect, &XmlErrorCollector::Collect, collector);
    // xmlSchemaValidateDoc returns 0 for a valid document, a positive code for validation errors
    // and a negative one for internal errors; only 0 counts as valid.
    m_valid = xmlSchemaValidateDoc(validator.get(), m_document) == 0;
    return m_valid;
}
