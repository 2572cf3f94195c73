/*
 * Wraps a libxml2 document owned through m_document, which Release frees and the parse and build
 * methods replace. Parsing records the encoding in m_encoding, and every dump writes with that
 * encoding, or UTF-8 when it is empty. Queries take XPath paths; when the root uses a default
 * namespace, the paths are rewritten with the maker prefix. CreateNode and SetNodeContent build
 * missing elements down a path. Sign and CheckSig store and verify a SHA-1 digest in a signature
 * child. FromImage and ToImage carry a JPEG as base64 under a bitmap root.
 */
#include "Xml2Document.h"

#include "AnsiCodePage.h"
#include "AtomicFile.h"
#include "Base64.h"
#include "CryptoHelpers.h"
#include "MakerNamespace.h"
#include "Xml2Schema.h"
#include "XmlErrorCollector.h"
#include "XmlText.h"

#include <wx/imagjpeg.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>
#include <mutex>

namespace {

// Drop blank text nodes, and no shared name dictionary.
constexpr int kParseOptions = XML_PARSE_NOBLANKS | XML_PARSE_NODICT;
static_assert(kParseOptions == 4352);

// The element Sign adds and CheckSig reads, looked for only among the direct children of the
// signed node.
constexpr char kSignatureElement[] = "signature";

void EnsureJpegHandler()
{
    // Runs at most once even when several threads convert images. The FindHandler check avoids
    // adding a second handler when one is already registered.
    static std::once_flag once;
    std::call_once(once, [] {
        if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
            wxImage::AddHandler(new wxJPEGHandler);
    });
}

bool IsSignatureElement(xmlNodePtr node)
{
    return node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST kSignatureElement);
}

// Returns the first match, so with several signature children the earliest one decides.
xmlNodePtr FirstSignatureElement(xmlNodePtr parent)
{
    for (xmlNodePtr child = parent->children; child != nullptr; child = child->next) {
        if (IsSignatureElement(child))
            return child;
    }
    return nullptr;
}

struct XPathContextDeleter {
    void operator()(xmlXPathContextPtr p) const { xmlXPathFreeContext(p); }
};
struct XPathObjectDeleter {
    void operator()(xmlXPathObjectPtr p) const { xmlXPathFreeObject(p); }
};

// The text that stands in the signature's place while the digest is computed.
std::optional<std::string> SignaturePlaceholder(const wxString& passPhrase)
{
    // Returns nullopt when no key can be derived from the pass phrase, and Sign and CheckSig then
    // return false.
    const std::optional<Key128> key = DeriveKey(passPhrase);
    if (!key)
        return std::nullopt;
    // The key in hex stands in while digesting, so the digest depends on the pass phrase even
    // though only the digest is stored.
    return NarrowAnsi(HexEncode(key->data(), key->size()));
}

bool ToCount(const wxString& text, long& value)
{
    // Accepts only non-negative whole numbers: "12" gives 12, while "", "x" and "-3" fail.
    return !text.empty() && text.ToLong(&value) && value >= 0;
}

} // namespace

Xml2Document::Xml2Document()
{
    // Initialises libxml2 and installs the error collector for this thread before any document is
    // made.
    xmlInitParser();
    XmlErrorCollector::InstallForThisThread();
    // Starts as an empty document with no root element.
    m_document = xmlNewDoc(BAD_CAST "1.0");
}

Xml2Document::~Xml2Document()
{
    Release();
}

void Xml2Document::Release()
{
    // Nodes taken from the document must not be used after this, since freeing the document frees
    // them too.
    if (m_document != nullptr)
        xmlFreeDoc(m_document);
    m_document = nullptr;
}

void Xml2Document::SetVersion(const wxString& version)
{
    if (!IsValid())
        return;
    // libxml2 owns the version string, so the old one is freed before the field is replaced.
    if (m_document->version != nullptr)
        xmlFree(const_cast<xmlChar*>(m_document->version));
    m_document->version = XmlStrdup(EscapeForXml(version));
}

const char* Xml2Document::EncodingOrNull() const
{
    // Returns null when no encoding is known, and libxml2 then chooses its default.
    if (m_encoding.empty())
        return nullptr;
    // Keeps the narrowed text in a member so the returned pointer stays valid after return, until
    // the next call.
    const_cast<Xml2Document*>(this)->m_encodingBytes = NarrowAnsi(m_encoding);
    return m_encodingBytes.c_str();
}

Xml2Node Xml2Document::SetRoot(const Xml2Node& node)
{
    if (m_document == nullptr || !node.IsElement())
        return Xml2Node();
    // xmlDocSetRootElement unlinks and returns the old root. It is freed here unless it is the
    // node being set.
    const xmlNodePtr previous = xmlDocSetRootElement(m_document, node.Handle());
    if (previous != nullptr && previous != node.Handle())
        xmlFreeNode(previous);
    return Xml2Node(node.Handle(), true);
}

Xml2Node Xml2Document::GetRoot() const
{
    if (m_document == nullptr)
        return Xml2Node();
    return Xml2Node(xmlDocGetRootElement(m_document), true);
}

bool Xml2Document::AdoptParsed(xmlDocPtr parsed, bool validate)
{
    // Takes ownership of the parsed document, even when it is null.
    m_document = parsed;
    m_valid = true;
    if (parsed == nullptr)
        return false;
    // Keeps the encoding the file declared, so later dumps and signatures use it.
    m_encoding = parsed->encoding != nullptr ? FromXml(parsed->encoding) : wxString();
    if (validate)
        return Validate();
    return true;
}

bool Xml2Document::ParseText(const wxString& text, bool validate)
{
    Release();
    const std::string bytes = NarrowAnsi(text);
    // Release leaves m_encoding untouched, so the encoding passed to the parser is the one kept
    // from the previous document, or null when none was kept.
    return AdoptParsed(
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, EncodingOrNull(), kParseOptions),
        validate);
}

bool Xml2Document::ParseFile(const wxString& fileName, bool validate)
{
    Release();
    return AdoptParsed(xmlReadFile(NativeFileName(fileName).c_str(), EncodingOrNull(), kParseOptions), validate);
}

std::string Xml2Document::DumpDocument(bool format) const
{
    xmlChar* memory = nullptr;
    int size = 0;
    // Written files and signed text always agree: both say UTF-8 when the
    // encoding field is empty.
    const char* encoding = EncodingOrNull();
    // Dumps with the kept encoding, or UTF-8 when none is kept.
    xmlDocDumpFormatMemoryEnc(m_document, &memory, &size, encoding != nullptr ? encoding : "UTF-8", format ? 1 : 0);
    std::string bytes;
    // A failed dump leaves memory null and yields empty bytes, which SaveFile reports as -1.
    if (memory != nullptr)
        bytes.assign(reinterpret_cast<const char*>(memory), static_cast<size_t>(size));
    xmlFree(memory);
    return bytes;
}

int Xml2Document::SaveFile(const wxString& fileName)
{
    if (!IsValid())
        return -1;
    const std::string bytes = DumpDocument(true);
    // Writes the formatted dump through AtomicFile; the result is the byte count, or -1.
    if (bytes.empty() || !AtomicFile::WriteWhole(fileName, bytes))
        return -1;
    return static_cast<int>(bytes.size());
}

wxString Xml2Document::ToText(bool format) const
{
    return IsValid() ? WidenAnsi(DumpDocument(format)) : wxString();
}

std::string Xml2Document::DumpNode(const Xml2Node& node)
{
    // Copies m_encoding into the document's own encoding field (null when empty) before the node
    // is dumped, which is why this method changes the document.
    if (m_document->encoding != nullptr)
        xmlFree(const_cast<xmlChar*>(m_document->encoding));
    const char* encoding = EncodingOrNull();
    m_document->encoding = encoding != nullptr ? xmlStrdup(BAD_CAST encoding) : nullptr;
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), &xmlBufferFree);
    if (!buffer)
        return std::string();
    // Dumps the node at level 0 with formatting on.
    xmlNodeDump(buffer.get(), m_document, node.Handle(), 0, 1);
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                       static_cast<size_t>(xmlBufferLength(buffer.get())));
}

wxString Xml2Document::NodeToText(const Xml2Node& node)
{
    if (!IsValid() || !node.IsOk())
        return wxString();
    return WidenAnsi(DumpNode(node));
}

bool Xml2Document::SetSchemaLocation(const wxString& schemaFile)
{
    const Xml2Node root = GetRoot();
    if (!IsValid() || !root.IsOk())
        return false;
    const xmlNodePtr element = root.Handle();
    xmlNsPtr maker = xmlSearchNsByHref(m_document, element, BAD_CAST kMakerNamespaceUri);
    // Reuses the maker namespace only when it is declared without a prefix; otherwise declares it
    // as the root's default namespace.
    if (maker == nullptr || maker->prefix != nullptr)
        maker = xmlNewNs(element, BAD_CAST kMakerNamespaceUri, nullptr);
    xmlNsPtr instance = xmlSearchNs(m_document, element, BAD_CAST kSchemaInstancePrefix);
    if (instance == nullptr)
        instance = xmlNewNs(element, BAD_CAST kSchemaInstanceUri, BAD_CAST kSchemaInstancePrefix);
    if (maker == nullptr || instance == nullptr)
        return false;
    xmlSetNs(element, maker);
    // schemaLocation holds pairs of namespace and file, so the value is the maker URI, a blank,
    // then schemaFile.
    const std::string location = EscapeForXml(wxString(kMakerNamespaceUri) + " " + schemaFile);
    return xmlSetNsProp(element, instance, BAD_CAST "schemaLocation", AsXmlChars(location)) != nullptr;
}

bool Xml2Document::EvaluateQuery(const Xml2Node& context, const wxString& expression, const char* method,
                                 Xml2NodeList& result) const
{
    if (!IsValid())
        return false;
    std::unique_ptr<xmlXPathContext, XPathContextDeleter> query(xmlXPathNewContext(m_document));
    if (!query) {
        wxLogWarning("%s: unable to create XPath context", method);
        return false;
    }
    // Evaluates relative paths against the whole document when no context node is given.
    query->node = context.IsOk() ? context.Handle() : reinterpret_cast<xmlNodePtr>(m_document);
    const xmlNodePtr root = xmlDocGetRootElement(m_document);
    if (root == nullptr) {
        wxLogWarning("%s: invalid root element", method);
        return false;
    }
    wxString rewritten = expression;
    // Unprefixed XPath names never match elements in a default namespace. The prefix is therefore
    // registered and added to the expression.
    if (root->ns != nullptr && root->ns->prefix == nullptr) {
        xmlXPathRegisterNs(query.get(), BAD_CAST kMakerPrefix, BAD_CAST kMakerNamespaceUri);
        rewritten = AddMakerPrefix(expression);
    }
    std::unique_ptr<xmlXPathObject, XPathObjectDeleter> found(
        xmlXPathEvalExpression(AsXmlChars(EscapeForXml(rewritten)), query.get()));
    if (!found) {
        wxLogWarning("%s: unable to evaluate expression '%s'", method, rewritten);
        return false;
    }
    if (found->type == XPATH_NODESET && found->nodesetval != nullptr) {
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            const xmlNodePtr node = found->nodesetval->nodeTab[i];
            // Leaves out namespace nodes, which are not elements or attributes of the tree.
            if (node->type != XML_NAMESPACE_DECL)
                result.emplace_back(node, true);
        }
    }
    return true;
}

Xml2Node Xml2Document::XPath(const Xml2Node& context, const wxString& expression) const
{
    Xml2NodeList nodes;
    EvaluateQuery(context, expression, "Xml2Document::XPath", nodes);
    // Returns the first match, or an empty node when nothing matched or evaluation failed.
    return nodes.empty() ? Xml2Node() : nodes.front();
}

Xml2NodeList Xml2Document::SelectNodes(const Xml2Node& context, const wxString& expression) const
{
    Xml2NodeList nodes;
    EvaluateQuery(context, expression, "Xml2Document::SelectNodes", nodes);
    return nodes;
}

Xml2NodeList Xml2Document::SelectNodes(const wxString& expression) const
{
    return SelectNodes(Xml2Node(), expression);
}

Xml2Node Xml2Document::FindNode(const wxString& path) const
{
    return XPath(Xml2Node(), path);
}

wxString Xml2Document::GetNodeContent(const wxString& path) const
{
    return FindNode(path).GetContent();
}

bool Xml2Document::CreateNode(const wxString& path)
{
    constexpr char kMethod[] = "Xml2Document::CreateNode";
    if (!IsValid()) {
        wxLogVerbose("%s: invalid XML document", kMethod);
        return false;
    }
    wxString target = path;
    // "/a/b/" is treated as "/a/b".
    if (target.EndsWith("/"))
        target.RemoveLast();
    if (FindNode(target).IsOk())
        return true;
    const size_t slash = target.rfind('/');
    // A path needs a parent: "/a" (slash at 0) and "a" (no slash) are rejected.
    if (slash == wxString::npos || slash == 0) {
        wxLogVerbose("%s: failed to parse path %s", kMethod, target);
        return false;
    }
    // For "/a/b/c", parentPath is "/a/b" and the new child is "c". Missing ancestors are made by
    // recursing up to the first one that exists.
    const wxString parentPath = target.Left(slash);
    Xml2Node parent = FindNode(parentPath);
    if (!parent.IsOk()) {
        if (CreateNode(parentPath))
            parent = FindNode(parentPath);
        if (!parent.IsOk()) {
            wxLogVerbose("%s: failed to create node %s", kMethod, parentPath);
            return false;
        }
    }
    return parent.AddChild(target.Mid(slash + 1)).IsOk();
}

bool Xml2Document::SetNodeContent(const wxString& path, const wxString& text)
{
    constexpr char kMethod[] = "Xml2Document::SetNodeContent";
    if (!IsValid()) {
        wxLogVerbose("%s: invalid XML document", kMethod);
        return false;
    }
    // Returns true at once when the node already exists, so only missing elements are added.
    if (!CreateNode(path)) {
        wxLogVerbose("%s: failed to create node %s", kMethod, path);
        return false;
    }
    wxString target = path;
    if (target.EndsWith("/"))
        target.RemoveLast();
    Xml2Node node = FindNode(target);
    if (!node.IsOk()) {
        wxLogVerbose("%s: failed to find node %s", kMethod, path);
        return false;
    }
    return node.SetContent(text);
}

Xml2Node Xml2Document::SignedNode(const wxString& path) const
{
    // An empty path signs the whole document from its root.
    return path.empty() ? GetRoot() : FindNode(path);
}

std::string Xml2Document::SignedText(const Xml2Node& node)
{
    // The root is signed over the full formatted dump, declaration included; any other node over
    // its own markup only.
    return node == GetRoot() ? DumpDocument(true) : DumpNode(node);
}

bool Xml2Document::Sign(const wxString& passPhrase, const wxString& path)
{
    const std::optional<std::string> placeholder = IsValid() ? SignaturePlaceholder(passPhrase) : std::nullopt;
    if (!placeholder)
        return false;
    Xml2Node node = SignedNode(path);
    if (!node.IsOk()) {
        wxLogError("Xml2Document::Sign() Cannot find path %s", path);
        return false;
    }
    // Every earlier signature goes: a second one left behind would be the one
    // a check finds first, and the file would never verify.
    while (const xmlNodePtr old = FirstSignatureElement(node.Handle())) {
        xmlUnlinkNode(old);
        xmlFreeNode(old);
    }
    // The new signature holds the placeholder while the digest is taken; then the digest replaces
    // it.
    Xml2Node signature = node.AddChild(kSignatureElement, WidenAnsi(*placeholder));
    if (!signature.IsOk())
        return false;
    return signature.SetContent(Sha1HexOfAnsi(SignedText(node)));
}

bool Xml2Document::CheckSig(const wxString& passPhrase, const wxString& path)
{
    const std::optional<std::string> placeholder = IsValid() ? SignaturePlaceholder(passPhrase) : std::nullopt;
    if (!placeholder)
        return false;
    const Xml2Node node = SignedNode(path);
    if (!node.IsOk())
        return false;
    const xmlNodePtr signature = FirstSignatureElement(node.Handle());
    // Accepts only a signature whose first child is a text node.
    if (signature == nullptr || signature->children == nullptr || signature->children->type != XML_TEXT_NODE)
        return false;
    const xmlNodePtr text = signature->children;
    const std::string stored(reinterpret_cast<const char*>(text->content != nullptr ? text->content : BAD_CAST ""));
    // Puts the placeholder back as it was when Sign digested, so the same text is hashed again.
    xmlNodeSetContent(text, AsXmlChars(*placeholder));
    const wxString digest = Sha1HexOfAnsi(SignedText(node));
    // Restores the stored digest, so checking leaves the document unchanged.
    xmlNodeSetContent(text, AsXmlChars(stored));
    // Compares the computed digest with the stored text byte for byte.
    return NarrowAnsi(digest) == stored;
}

bool Xml2Document::Validate()
{
    if (m_document == nullptr)
        return false;
    Xml2Schema schema(m_document);
    // Validate also sets m_valid, which IsValid reads.
    m_valid = schema.Validate();
    return m_valid;
}

bool Xml2Document::FromImage(const wxImage& image, bool validate)
{
    if (!image.IsOk())
        return false;
    EnsureJpegHandler();
    wxMemoryOutputStream stream;
    // Encodes the image as JPEG in memory. Nothing is replaced when encoding fails.
    if (!image.SaveFile(stream, wxBITMAP_TYPE_JPEG))
        return false;
    std::string jpeg(stream.GetLength(), '\0');
    stream.CopyTo(jpeg.data(), jpeg.size());

    // Only now replaces the document with a bitmap root holding base64 data in CDATA, width,
    // height and the JPEG's byte count.
    Release();
    m_document = xmlNewDoc(BAD_CAST "1.0");
    m_encoding = "UTF-8";
    m_valid = true;
    Xml2Node root = SetRoot(Xml2Node::NewElement("bitmap"));
    root.AddChild("data").AddCData(wxString::FromAscii(Base64Encode(jpeg).c_str()), false);
    root.AddChild("width", wxString::Format("%d", image.GetWidth()));
    root.AddChild("height", wxString::Format("%d", image.GetHeight()));
    root.AddChild("datasize", wxString::Format("%zu", jpeg.size()));
    return validate ? Validate() : true;
}

wxImage Xml2Document::ToImage() const
{
    if (!IsValid())
        return wxImage();
    const Xml2Node width = FindNode("/bitmap/width");
    const Xml2Node height = FindNode("/bitmap/height");
    const Xml2Node size = FindNode("/bitmap/datasize");
    const Xml2Node data = FindNode("/bitmap/data");
    const std::pair<const Xml2Node*, const char*> required[] = {
        {&width, "XmlDocument::ToImage() width element missing"},
        {&height, "XmlDocument::ToImage() height element missing"},
        {&size, "XmlDocument::ToImage() datasize element missing"},
        {&data, "XmlDocument::ToImage() data element missing"},
    };
    // Logs the first missing element and returns an empty image.
    for (const auto& [node, message] : required) {
        if (!node->IsOk()) {
            wxLogWarning("%s", message);
            return wxImage();
        }
    }
    long expectedWidth = 0;
    long expectedHeight = 0;
    long expectedSize = 0;
    // Trims trailing white space from the text before strict base64 decoding.
    const std::optional<std::string> jpeg = Base64DecodeStrict(NarrowAnsi(data.GetContent().Trim(true)));
    wxImage image;
    // Decodes only when every count parses and the decoded length equals datasize; with datasize
    // 5120 but 5119 decoded bytes, the image stays empty.
    if (ToCount(width.GetContent(), expectedWidth) && ToCount(height.GetContent(), expectedHeight)
        && ToCount(size.GetContent(), expectedSize) && jpeg && jpeg->size() == static_cast<size_t>(expectedSize)) {
        EnsureJpegHandler();
        // Silences wx logging only while loading.
        wxLogNull quiet;  // the decoding warning below says all there is to say
        wxMemoryInputStream stream(jpeg->data(), jpeg->size());
        image.LoadFile(stream, wxBITMAP_TYPE_JPEG);
    }
    // Also catches a skipped or failed decode, since the image then is not ok, and rejects sizes
    // other than the stored ones.
    if (!image.IsOk() || image.GetWidth() != expectedWidth || image.GetHeight() != expectedHeight) {
        wxLogWarning("XmlDocument::ToImage() error decoding image data");
        return wxImage();
    }
    return image;
}
