#pragma once

#include <wx/string.h>

#include <libxml/tree.h>

#include <memory>

// A reference to a libxml2 node. Copies refer to the same node. A node that
// belongs to a document is never freed through a reference; a node created on
// its own (or unlinked from its tree) is freed with its last reference unless
// it has been attached to a tree in the meantime.
class Xml2Node {
public:
    Xml2Node() = default;
    Xml2Node(xmlNodePtr node, bool inDocument);

    // A new element that belongs to no document yet.
    static Xml2Node NewElement(const wxString& name);

    bool IsOk() const { return Handle() != nullptr; }
    explicit operator bool() const { return IsOk(); }
    xmlNodePtr Handle() const { return m_node ? m_node->node : nullptr; }
    bool operator==(const Xml2Node& other) const { return Handle() == other.Handle(); }

    Xml2Node FirstChild() const;
    Xml2Node NextSibling() const;
    Xml2Node Parent() const;

    wxString GetName() const;
    bool SetName(const wxString& name);
    // Text of the node and its descendants.
    wxString GetContent() const;
    // Replaces the content; character references in the text are resolved.
    // An empty text removes the content.
    bool SetContent(const wxString& text);

    bool IsElement() const;
    bool IsText() const;
    int ChildCount() const;
    bool HasDefaultNamespace() const;

    // Attributes are found by local name, whatever their namespace.
    wxString GetAttribute(const wxString& name, const wxString& defaultValue = wxString()) const;
    bool HasAttribute(const wxString& name) const;
    // Adds an attribute; with a prefix, in the namespace that the prefix names
    // here. An attribute of the same name is not replaced but joined.
    bool SetAttribute(const wxString& name, const wxString& value, const wxString& prefix = wxString());

    // Sets (or replaces) a plain attribute whose value is stored exactly as
    // given, as UTF-8.
    bool SetLiteralAttribute(const wxString& name, const wxString& value);

    // Declares a namespace here (an empty prefix declares the default namespace).
    bool NewNamespace(const wxString& uri, const wxString& prefix = wxString());
    // Puts this element into the namespace with that URI declared here or above.
    bool SetNamespace(const wxString& uri);

    // New child element in this element's namespace; the content goes through
    // the content setter (references resolved) when not empty.
    Xml2Node AddChild(const wxString& name, const wxString& content = wxString());
    // The same, but the content is stored literally.
    Xml2Node AddTextChild(const wxString& name, const wxString& content);
    // New child element whose text is stored exactly as given (as UTF-8,
    // nothing resolved): what DecodeXmlText of its content gives back.
    Xml2Node AddLiteralChild(const wxString& name, const wxString& text);
    Xml2Node AddCData(const wxString& text, bool escape);
    Xml2Node AddText(const wxString& text);
    // Deep copy of the node, put with all its elements into this element's namespace.
    Xml2Node AddCopy(const Xml2Node& node);

    // Takes this node out of its tree; the reference then owns it.
    void Unlink();

private:
    struct Reference {
        xmlNodePtr node = nullptr;
        bool inDocument = true;
        ~Reference();
    };
    Xml2Node Attach(xmlNodePtr child);

    std::shared_ptr<Reference> m_node;
};
