/*
 * Holds the services each versioned report parser builds on: a query table of XPath texts that
 * derived classes fill, and lookups that run those texts against the shared document. The common
 * answers (memory size, Linux facts) are built from the derived classes' answers and the
 * "additional" query.
 */
#include "SysDesParse.h"

// Only the address is kept; the document must outlive the parser.
SysDesParse::SysDesParse(Xml2Document& document)
    : m_document(&document)
{
}

Xml2Node SysDesParse::FindNode(const wxString& path) const
{
    return m_document->FindNode(path);
}

Xml2NodeList SysDesParse::SelectNodes(QueryId id) const
{
    return m_document->SelectNodes(Query(id));
}

Xml2Node SysDesParse::FindRelative(const Xml2Node& context, const wxString& expression) const
{
    // Without a context node the document would become the context, which is
    // never what a relative query of a report means.
    if (!context.IsOk())
        return Xml2Node();
    return m_document->XPath(context, expression);
}

Xml2NodeList SysDesParse::SelectRelative(const Xml2Node& context, const wxString& expression) const
{
    if (!context.IsOk())
        return Xml2NodeList();
    return m_document->SelectNodes(context, expression);
}

wxString SysDesParse::ValueAt(QueryId id, const wxString& missing) const
{
    const Xml2Node node = FindNode(id);
    // For example, a missing node with no fallback given yields an empty string.
    return node.IsOk() ? node.GetAttribute("Value") : missing;
}

Xml2NodeList SysDesParse::ElementChildren(const Xml2Node& node)
{
    Xml2NodeList children;
    for (Xml2Node child = node.FirstChild(); child.IsOk(); child = child.NextSibling()) {
        if (child.IsElement())
            children.push_back(child);
    }
    return children;
}

Xml2Node SysDesParse::PrecedingItem(const Xml2Node& node)
{
    if (!node.IsOk())
        return Xml2Node();
    // Walks the libxml sibling pointers backwards and stops at the first matching element.
    for (xmlNodePtr sibling = node.Handle()->prev; sibling != nullptr; sibling = sibling->prev) {
        Xml2Node candidate(sibling, true);
        if (candidate.IsElement() && candidate.GetName() == "item")
            return candidate;
    }
    return Xml2Node();
}

int SysDesParse::GetMemorySize() const
{
    const int installed = GetInstalledMemory();
    // For example, installed 0 and physical 4096 give 4096.
    return installed > 0 ? installed : GetPhysicalMemory();
}

wxString SysDesParse::GetLinuxFact(const wxString& element) const
{
    // Without this check an empty query would turn the path into "/LinuxSystem/…", searched from
    // the document root.
    if (Query(kAdditional).empty())
        return wxString();
    const Xml2Node fact = FindNode(Query(kAdditional) + "/LinuxSystem/" + element);
    return fact.IsOk() ? fact.GetContent() : wxString();
}

bool SysDesParse::HasLinuxFacts() const
{
    return !Query(kAdditional).empty() && FindNode(Query(kAdditional) + "/LinuxSystem").IsOk();
}
