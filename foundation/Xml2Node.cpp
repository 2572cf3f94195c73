/*
 * Wraps libxml2 nodes in shared references and builds trees with them. Names, values and text are
 * usually turned into ASCII with character references by the XmlText escapers before they reach
 * the library, while the literal variants hand over UTF-8 bytes unchanged; text read back comes
 * out through FromXml. References from navigation or from newly added children are marked as
 * belonging to a document, so they never free their node. NewElement and Unlink give references
 * that own a detached node. The helpers below find attributes by local name and move copied
 * subtrees into a namespace.
 */
#include "Xml2Node.h"

#include "AnsiCodePage.h"
#include "XmlText.h"

namespace {

bool SameName(const xmlChar* name, const std::string& wanted)
{
    return name != nullptr && xmlStrEqual(name, AsXmlChars(wanted));
}

// Converts a string the library allocated for the caller and then frees it, so GetContent and
// GetAttribute leak nothing.
wxString TakeXmlString(xmlChar* text)
{
    const wxString result = FromXml(text);
    xmlFree(text);
    return result;
}

xmlAttrPtr FindAttribute(xmlNodePtr node, const wxString& name)
{
    // An empty reference has a null handle and ends here too, which is why GetAttribute falls back
    // to its default and HasAttribute gives false.
    if (node == nullptr || node->type != XML_ELEMENT_NODE)
        return nullptr;
    // The wanted name is escaped exactly as SetAttribute escapes the names it stores, so both
    // sides compare in the same form.
    const std::string wanted = EscapeForXml(name);
    // Only the local name is compared and the attribute's namespace is ignored; the first match in
    // list order wins.
    for (xmlAttrPtr attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
        if (SameName(attribute->name, wanted))
            return attribute;
    }
    return nullptr;
}

// Puts an element and all elements below it into the namespace, and drops
// default-namespace declarations the copy brought along, which would
// otherwise contradict the namespace the elements now carry.
void MoveIntoNamespace(xmlNodePtr node, xmlNsPtr ns)
{
    // Text, comment and CDATA nodes carry no namespace and have no element children to visit, so
    // the recursion stops at them.
    if (node->type != XML_ELEMENT_NODE)
        return;
    xmlSetNs(node, ns);
    // Walking through a pointer to the link lets an unprefixed declaration be spliced out of the
    // singly linked nsDef list without tracking the previous entry; prefixed declarations stay.
    for (xmlNsPtr* link = &node->nsDef; *link != nullptr;) {
        xmlNsPtr declaration = *link;
        if (declaration->prefix == nullptr) {
            *link = declaration->next;
            declaration->next = nullptr;
            xmlFreeNs(declaration);
        } else {
            link = &declaration->next;
        }
    }
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
        MoveIntoNamespace(child, ns);
}

} // namespace

Xml2Node::Reference::~Reference()
{
    // Example: a NewElement result that is later added to a tree gains a parent and is left to
    // that tree. The document's root element has the document node as its parent, so it is never
    // freed here either.
    if (!inDocument && node != nullptr && node->parent == nullptr)
        xmlFreeNode(node);
}

Xml2Node::Xml2Node(xmlNodePtr node, bool inDocument)
{
    // A null pointer gives a reference with no shared state, so IsOk is false; FirstChild of a
    // leaf and NextSibling of the last child give such empty nodes.
    if (node != nullptr) {
        m_node = std::make_shared<Reference>();
        m_node->node = node;
        m_node->inDocument = inDocument;
    }
}

Xml2Node Xml2Node::NewElement(const wxString& name)
{
    // The element has no document and no namespace, and the returned reference owns it until it
    // gets a parent.
    return Xml2Node(xmlNewNode(nullptr, AsXmlChars(EscapeForXml(name))), false);
}

Xml2Node Xml2Node::Attach(xmlNodePtr child)
{
    if (child == nullptr)
        return Xml2Node();
    // A text node may be merged into its neighbour; the result is the node that holds it.
    const xmlNodePtr added = xmlAddChild(Handle(), child);
    // A child that could not be added is in no tree, so it is freed here; on success the tree owns
    // it.
    if (added == nullptr) {
        xmlFreeNode(child);
        return Xml2Node();
    }
    return Xml2Node(added, true);
}

Xml2Node Xml2Node::FirstChild() const
{
    return IsOk() ? Xml2Node(Handle()->children, true) : Xml2Node();
}

Xml2Node Xml2Node::NextSibling() const
{
    return IsOk() ? Xml2Node(Handle()->next, true) : Xml2Node();
}

Xml2Node Xml2Node::Parent() const
{
    // The root element's parent is the document node, which is not an element, so the root reports
    // no parent.
    if (!IsOk() || Handle()->parent == nullptr || Handle()->parent->type == XML_DOCUMENT_NODE)
        return Xml2Node();
    return Xml2Node(Handle()->parent, true);
}

wxString Xml2Node::GetName() const
{
    return IsOk() ? FromXml(Handle()->name) : wxString();
}

bool Xml2Node::SetName(const wxString& name)
{
    if (!IsOk())
        return false;
    xmlNodeSetName(Handle(), AsXmlChars(EscapeForXml(name)));
    return true;
}

wxString Xml2Node::GetContent() const
{
    return IsOk() ? TakeXmlString(xmlNodeGetContent(Handle())) : wxString();
}

bool Xml2Node::SetContent(const wxString& text)
{
    if (!IsOk())
        return false;
    xmlNodeSetContent(Handle(), text.empty() ? nullptr : AsXmlChars(EscapeForContent(text)));
    return true;
}

bool Xml2Node::IsElement() const
{
    return IsOk() && Handle()->type == XML_ELEMENT_NODE;
}

bool Xml2Node::IsText() const
{
    return IsOk() && Handle()->type == XML_TEXT_NODE;
}

int Xml2Node::ChildCount() const
{
    int count = 0;
    if (IsOk()) {
        // Every kind of child is counted, including text and comments, so whitespace between
        // elements counts too when the parser kept it.
        for (xmlNodePtr child = Handle()->children; child != nullptr; child = child->next)
            ++count;
    }
    return count;
}

bool Xml2Node::HasDefaultNamespace() const
{
    // Only the node's own namespace is checked: an element in a prefixed namespace or in none
    // gives false.
    return IsOk() && Handle()->ns != nullptr && Handle()->ns->prefix == nullptr;
}

wxString Xml2Node::GetAttribute(const wxString& name, const wxString& defaultValue) const
{
    const xmlAttrPtr attribute = FindAttribute(Handle(), name);
    if (attribute == nullptr)
        return defaultValue;
    // With inLine set, the value's child nodes are joined into one string, with entity references
    // replaced by their text.
    return TakeXmlString(xmlNodeListGetString(attribute->doc, attribute->children, 1));
}

bool Xml2Node::HasAttribute(const wxString& name) const
{
    return FindAttribute(Handle(), name) != nullptr;
}

bool Xml2Node::SetAttribute(const wxString& name, const wxString& value, const wxString& prefix)
{
    if (!IsElement())
        return false;
    // The escaped strings are kept in locals so that the pointers from AsXmlChars stay valid for
    // the whole library call.
    const std::string escapedName = EscapeForXml(name);
    const std::string escapedValue = EscapeForXml(value);
    if (prefix.empty())
        return xmlNewProp(Handle(), AsXmlChars(escapedName), AsXmlChars(escapedValue)) != nullptr;
    // The prefix is looked up on this element and its ancestors; an undeclared prefix fails
    // without adding anything.
    const xmlNsPtr ns = xmlSearchNs(Handle()->doc, Handle(), AsXmlChars(EscapeForXml(prefix)));
    if (ns == nullptr)
        return false;
    return xmlNewNsProp(Handle(), ns, AsXmlChars(escapedName), AsXmlChars(escapedValue)) != nullptr;
}

bool Xml2Node::SetLiteralAttribute(const wxString& name, const wxString& value)
{
    if (!IsElement())
        return false;
    // The buffer from utf8_str lives until the end of this full expression, so it covers the call.
    return xmlSetProp(Handle(), AsXmlChars(EscapeForXml(name)), BAD_CAST value.utf8_str().data()) != nullptr;
}

bool Xml2Node::NewNamespace(const wxString& uri, const wxString& prefix)
{
    if (!IsElement())
        return false;
    const std::string escapedUri = EscapeForXml(uri);
    const std::string escapedPrefix = EscapeForXml(prefix);
    // An empty prefix passes null, which declares the default namespace; xmlNewNs returns null,
    // giving false, when this element already declares that prefix.
    return xmlNewNs(Handle(), AsXmlChars(escapedUri), prefix.empty() ? nullptr : AsXmlChars(escapedPrefix)) != nullptr;
}

bool Xml2Node::SetNamespace(const wxString& uri)
{
    if (!IsElement())
        return false;
    // Only declarations in scope here are searched; an unknown URI gives false and leaves the
    // element's namespace unchanged.
    const xmlNsPtr ns = xmlSearchNsByHref(Handle()->doc, Handle(), AsXmlChars(EscapeForXml(uri)));
    if (ns == nullptr)
        return false;
    xmlSetNs(Handle(), ns);
    return true;
}

Xml2Node Xml2Node::AddChild(const wxString& name, const wxString& content)
{
    if (!IsElement())
        return Xml2Node();
    // The child takes this element's namespace pointer. Its content is left null here so that the
    // text goes through xmlNodeSetContent, which resolves references.
    const xmlNodePtr child = xmlNewChild(Handle(), Handle()->ns, AsXmlChars(EscapeForXml(name)), nullptr);
    if (child != nullptr && !content.empty())
        xmlNodeSetContent(child, AsXmlChars(EscapeForContent(content)));
    return Xml2Node(child, true);
}

Xml2Node Xml2Node::AddTextChild(const wxString& name, const wxString& content)
{
    if (!IsElement())
        return Xml2Node();
    // The escaped content is held in a local for the call; xmlNewTextChild escapes markup
    // characters in it instead of resolving references.
    const std::string escapedContent = EscapeForXml(content);
    return Xml2Node(xmlNewTextChild(Handle(), Handle()->ns, AsXmlChars(EscapeForXml(name)),
                                    AsXmlChars(escapedContent)),
                    true);
}

Xml2Node Xml2Node::AddLiteralChild(const wxString& name, const wxString& text)
{
    if (!IsElement())
        return Xml2Node();
    // The UTF-8 buffer must outlive the call; an empty text passes null, so the element gets no
    // text child.
    const wxScopedCharBuffer bytes = text.utf8_str();
    return Xml2Node(xmlNewTextChild(Handle(), Handle()->ns, AsXmlChars(EscapeForXml(name)),
                                    text.empty() ? nullptr : BAD_CAST bytes.data()),
                    true);
}

Xml2Node Xml2Node::AddCData(const wxString& text, bool escape)
{
    if (!IsElement())
        return Xml2Node();
    // The block's length is taken from the prepared bytes, so it holds exactly those bytes.
    const std::string bytes = escape ? EscapeForXml(text) : NarrowAnsi(text);
    return Attach(xmlNewCDataBlock(Handle()->doc, AsXmlChars(bytes), static_cast<int>(bytes.size())));
}

Xml2Node Xml2Node::AddText(const wxString& text)
{
    if (!IsElement())
        return Xml2Node();
    return Attach(xmlNewDocText(Handle()->doc, AsXmlChars(EscapeForXml(text))));
}

Xml2Node Xml2Node::AddCopy(const Xml2Node& node)
{
    if (!IsElement() || !node.IsOk())
        return Xml2Node();
    // The recursive copy is made for this element's document, so the copy's document pointer
    // matches the tree it joins; the source node is left untouched.
    const xmlNodePtr copy = xmlDocCopyNode(node.Handle(), Handle()->doc, 1);
    Xml2Node added = Attach(copy);
    // The namespace is only applied after a successful attach; for a copied text node
    // MoveIntoNamespace does nothing.
    if (added.IsOk())
        MoveIntoNamespace(added.Handle(), Handle()->ns);
    return added;
}

void Xml2Node::Unlink()
{
    if (!IsOk())
        return;
    xmlUnlinkNode(Handle());
    // The node may outlive its document; it must not point into it any more.
    xmlSetTreeDoc(Handle(), nullptr);
    // With no parent and this flag cleared, the last reference frees the subtree; copies of this
    // reference share the flag, so any of them can be the last.
    m_node->inDocument = false;
}
