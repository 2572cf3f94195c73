/*
 * Turns a Report into UTF-8 XML text with libxml2. ToXml creates the document and root, and
 * AddSection and AddItems recurse through pages and items. Every attribute string passes through
 * CleanText, which replaces control characters and bytes that do not form valid UTF-8 sequences.
 * The document is then dumped to memory and copied into a std::string.
 */
#include "ReportWriter.h"

#include <libxml/tree.h>
#include <libxml/xmlstring.h>

#include <memory>

namespace {

const xmlChar* Chars(const std::string& text)
{
    // The pointer borrows the string's buffer; the temporaries from CleanText at the call sites
    // live until the end of the full expression that uses them.
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

void AddItems(xmlNodePtr parent, const std::vector<ReportItem>& items)
{
    for (const ReportItem& item : items) {
        xmlNodePtr node = xmlNewChild(parent, nullptr, BAD_CAST "item", nullptr);
        xmlNewProp(node, BAD_CAST "Property", Chars(ReportWriter::CleanText(item.property)));
        if (item.value)
            xmlNewProp(node, BAD_CAST "Value", Chars(ReportWriter::CleanText(*item.value)));
        // Recursion depth follows the nesting depth of the items.
        AddItems(node, item.items);
    }
}

void AddSection(xmlNodePtr root, const char* name, const std::vector<ReportPage>& pages)
{
    xmlNodePtr section = xmlNewChild(root, nullptr, BAD_CAST name, nullptr);
    for (const ReportPage& page : pages) {
        xmlNodePtr node = xmlNewChild(section, nullptr, BAD_CAST "page", nullptr);
        xmlNewProp(node, BAD_CAST "Title", Chars(ReportWriter::CleanText(page.title)));
        AddItems(node, page.items);
    }
}

// Length of the valid UTF-8 sequence starting at the byte, or 0.
size_t Utf8SequenceLength(const std::string& text, size_t at)
{
    const auto byte = static_cast<unsigned char>(text[at]);
    size_t length = byte >= 0xF0 && byte <= 0xF4 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 && byte <= 0xDF ? 2 : 0;
    // Lead bytes 0xF5 to 0xFF fall into the 3-byte branch above and are rejected here. 0xC0, 0xC1
    // and continuation bytes used as leads get length 0, as does a sequence cut off by the end of
    // the text.
    if (length == 0 || byte > 0xF4 || at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

} // namespace

std::string ReportWriter::CleanText(const std::string& text)
{
    std::string clean;
    clean.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            // Tab, newline and DEL all become spaces, so attribute values stay on one line.
            clean.push_back(byte < 0x20 || byte == 0x7F ? ' ' : static_cast<char>(byte));
            ++i;
            continue;
        }
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            // Each bad byte becomes one '?', e.g. a lone 0xFF gives "?", and scanning resumes at
            // the next byte.
            clean.push_back('?');
            ++i;
            continue;
        }
        clean.append(text, i, length);
        i += length;
    }
    return clean;
}

std::string ReportWriter::ToXml(const Report& report)
{
    // The unique_ptr frees the document on every exit, including when a std::string operation
    // throws.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(xmlNewDoc(BAD_CAST "1.0"), &xmlFreeDoc);
    xmlNodePtr root = xmlNewNode(nullptr, BAD_CAST "report");
    xmlDocSetRootElement(document.get(), root);
    xmlNewProp(root, BAD_CAST "Title", Chars(CleanText(report.title)));
    AddSection(root, "hardware", report.hardware);
    AddSection(root, "software", report.software);
    AddSection(root, "network", report.network);
    xmlChar* memory = nullptr;
    int size = 0;
    // The last argument requests indented output; the buffer is allocated by libxml2, so it is
    // released with xmlFree, and a null buffer yields an empty string.
    xmlDocDumpFormatMemoryEnc(document.get(), &memory, &size, "UTF-8", 1);
    std::string text;
    if (memory != nullptr)
        text.assign(reinterpret_cast<const char*>(memory), static_cast<size_t>(size));
    xmlFree(memory);
    return text;
}
