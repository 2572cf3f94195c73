#pragma once

#include "Xml2Node.h"
#include "Xml2NodeList.h"

#include <wx/image.h>
#include <wx/string.h>

#include <libxml/tree.h>

#include <string>

// One XML document over libxml2. Nodes are addressed by slash paths, which
// CreateNode and SetNodeContent create on demand; queries work the same
// whether or not the root carries the maker's default namespace. Every
// operation on an unusable document (no handle, or failed validation) gives its
// neutral result.
class Xml2Document {
public:
    Xml2Document();
    ~Xml2Document();
    Xml2Document(const Xml2Document&) = delete;
    Xml2Document& operator=(const Xml2Document&) = delete;

    xmlDocPtr Handle() const { return m_document; }
    bool IsValid() const { return m_document != nullptr && m_valid; }

    void SetVersion(const wxString& version);
    void SetEncoding(const wxString& encoding) { m_encoding = encoding; }
    wxString GetEncoding() const { return m_encoding; }

    Xml2Node SetRoot(const Xml2Node& node);
    Xml2Node GetRoot() const;

    // Replace the document by parsing; with validate, the schema check decides
    // the result and the valid flag.
    bool ParseText(const wxString& text, bool validate);
    bool ParseFile(const wxString& fileName, bool validate);

    // Writes the indented document (declaration included) in the encoding of
    // the encoding field, replacing the file as a whole. Bytes written, or -1.
    int SaveFile(const wxString& fileName);
    wxString ToText(bool format) const;
    wxString NodeToText(const Xml2Node& node);

    // Declares the maker's default namespace on the root, puts the root into
    // it and adds xsi:schemaLocation "URI schemaFile".
    bool SetSchemaLocation(const wxString& schemaFile);

    Xml2Node FindNode(const wxString& path) const;
    Xml2Node XPath(const Xml2Node& context, const wxString& expression) const;
    Xml2NodeList SelectNodes(const Xml2Node& context, const wxString& expression) const;
    Xml2NodeList SelectNodes(const wxString& expression) const;
    wxString GetNodeContent(const wxString& path) const;
    bool CreateNode(const wxString& path);
    bool SetNodeContent(const wxString& path, const wxString& text);

    // The signature element of the node at the path (the root when empty).
    bool Sign(const wxString& passPhrase, const wxString& path);
    bool CheckSig(const wxString& passPhrase, const wxString& path);

    bool Validate();

    // The picture document: root "bitmap" with the JPEG bytes in Base64.
    bool FromImage(const wxImage& image, bool validate);
    wxImage ToImage() const;

private:
    void Release();
    bool AdoptParsed(xmlDocPtr parsed, bool validate);
    const char* EncodingOrNull() const;
    Xml2Node SignedNode(const wxString& path) const;
    // The serialisation a signature covers, as the library's bytes.
    std::string SignedText(const Xml2Node& node);
    std::string DumpDocument(bool format) const;
    std::string DumpNode(const Xml2Node& node);
    bool EvaluateQuery(const Xml2Node& context, const wxString& expression, const char* method,
                       Xml2NodeList& result) const;

    xmlDocPtr m_document = nullptr;
    wxString m_encoding;
    bool m_valid = true;
    std::string m_encodingBytes;
};
