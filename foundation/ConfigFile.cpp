/*
 * Holds one XML document for the signed-file classes. The constructor starts it with an empty
 * "config" root, Read and Load replace it through Adopt, and Sign, CheckSig and Save work on
 * whatever document is held. Those three fail with a verbose log when no document is held. Because
 * Read and Load drop the current document before parsing, a failed parse leaves none until the
 * next successful Read, Load or NewDocument. Parse and Serialize are defaults that succeed without
 * doing anything.
 */
#include "ConfigFile.h"

#include "Paths.h"

#include <wx/filename.h>
#include <wx/log.h>

ConfigFile::ConfigFile()
    : m_document(std::make_unique<Xml2Document>())
{
    m_document->SetEncoding("UTF-8");
    m_document->SetRoot(Xml2Node::NewElement("config"));
}

ConfigFile::~ConfigFile() = default;

Xml2Document& ConfigFile::NewDocument()
{
    // The new document has no root element yet; the caller builds it after this returns.
    m_document = std::make_unique<Xml2Document>();
    m_document->SetEncoding("UTF-8");
    return *m_document;
}

bool ConfigFile::CheckSig(const wxString& passPhrase, const wxString& nodePath)
{
    // Also false when no document is held, for example after a failed Read.
    if (m_document && m_document->CheckSig(passPhrase, nodePath))
        return true;
    wxLogVerbose("%s: config file signature failed for element %s", "ConfigFile::CheckSig", nodePath);
    return false;
}

bool ConfigFile::Sign(const wxString& passPhrase, const wxString& nodePath)
{
    if (m_document && m_document->Sign(passPhrase, nodePath))
        return true;
    wxLogVerbose("%s: failed to sign config file", "ConfigFile::Sign");
    return false;
}

bool ConfigFile::Adopt(std::unique_ptr<Xml2Document> document, const wxString& expectedRoot, const char* method,
                       const wxString& unusableMessage)
{
    // Cleared first, so that each early return below leaves the object without a document.
    m_document.reset();
    if (!document->IsValid()) {
        wxLogVerbose("%s", unusableMessage);
        return false;
    }
    const Xml2Node root = document->GetRoot();
    if (!root.IsOk()) {
        wxLogVerbose("%s: invalid config file root node", method);
        return false;
    }
    // An empty expected root accepts any root name; otherwise a root with another name is rejected
    // as the wrong file type.
    if (!expectedRoot.empty() && root.GetName() != expectedRoot) {
        wxLogVerbose("%s: invalid config file type", method);
        return false;
    }
    m_document = std::move(document);
    return true;
}

bool ConfigFile::Read(const wxString& fileName, const wxString& expectedRoot)
{
    m_document.reset();
    auto document = std::make_unique<Xml2Document>();
    // "%NAME%" references are expanded and a relative path is made absolute against the working
    // directory, so the message below names the path actually parsed.
    wxFileName expanded = ExpandFileName(wxFileName(fileName));
    expanded.MakeAbsolute();
    const wxString fullPath = expanded.GetFullPath();
    document->ParseFile(fullPath, true);
    constexpr char kMethod[] = "ConfigFile::Read";
    return Adopt(std::move(document), expectedRoot, kMethod,
                 wxString::Format("%s: invalid config file %s", kMethod, fullPath));
}

bool ConfigFile::Load(const wxString& text, const wxString& expectedRoot)
{
    m_document.reset();
    auto document = std::make_unique<Xml2Document>();
    document->ParseText(text, true);
    constexpr char kMethod[] = "ConfigFile::Load";
    return Adopt(std::move(document), expectedRoot, kMethod,
                 wxString::Format("%s: invalid config file document", kMethod));
}

bool ConfigFile::Save(const wxString& fileName)
{
    // A SaveFile result of zero or less counts as failure. The name is expanded, but unlike Read
    // it is not made absolute here.
    if (!m_document || m_document->SaveFile(ExpandPath(fileName)) <= 0) {
        wxLogVerbose("%s: failed to save config file %s", "ConfigFile::Save", fileName);
        return false;
    }
    return true;
}

Xml2Document* ConfigFile::GetDocument()
{
    return m_document.get();
}

bool ConfigFile::Parse()
{
    // Defaults for the file classes: nothing to convert, reported as success.
    return true;
}

bool ConfigFile::Serialize()
{
    return true;
}
