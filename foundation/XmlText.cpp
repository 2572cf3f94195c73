/*
 * Converts text between wxString and the byte strings libxml2 handles. Outgoing text becomes ASCII
 * with numeric character references, and content text also gets stray ampersands escaped. Incoming
 * bytes are either widened one per character or decoded from UTF-8.
 */
#include "XmlText.h"

#include "AnsiCodePage.h"

#include <cctype>

std::string EscapeForXml(const wxString& text)
{
    std::string escaped;
    escaped.reserve(text.length());
    for (wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        // The value is the Unicode code point: "é" becomes "&#233;", and a tab becomes "&#9;".
        if (code < 32 || code > 126) {
            escaped += "&#";
            escaped += std::to_string(code);
            escaped += ';';
        } else {
            escaped.push_back(static_cast<char>(code));
        }
    }
    return escaped;
}

namespace {

bool IsNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Length of the reference ("&#233;", "&#xE9;", "&amp;") that starts at the
// position, or 0 when the ampersand there starts none.
size_t ReferenceLength(const std::string& text, size_t at)
{
    size_t i = at + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && text[i] == 'x';
        if (hex)
            ++i;
        const size_t digits = i;
        while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[i])) != 0
                                       : (text[i] >= '0' && text[i] <= '9')))
            ++i;
        if (i == digits)
            return 0;
    } else {
        if (i >= text.size() || !IsNameStart(text[i]))
            return 0;
        while (i < text.size() && IsNameChar(text[i]))
            ++i;
    }
    // Example: for "&#xE9;" at 0, the scan passes "#", "x" and the digits "E9", finds ";" and
    // returns 6. For "&b.sh", the name runs to the end without a ";" and 0 is returned.
    return i < text.size() && text[i] == ';' ? i + 1 - at : 0;
}

} // namespace

std::string EscapeForContent(const wxString& text)
{
    const std::string escaped = EscapeForXml(text);
    std::string result;
    result.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        // So "a&b.sh" becomes "a&amp;b.sh", while the "&#233;" produced by the first step is kept.
        if (escaped[i] == '&' && ReferenceLength(escaped, i) == 0)
            result += "&amp;";
        else
            result.push_back(escaped[i]);
    }
    return result;
}

wxString FromXml(const xmlChar* text)
{
    return WidenAnsi(reinterpret_cast<const char*>(text));
}

wxString DecodeXmlText(const wxString& widened)
{
    const std::string bytes = NarrowAnsi(widened);
    const wxString decoded = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8; the check on the bytes
    // tells that case apart from an empty input.
    return decoded.empty() && !bytes.empty() ? widened : decoded;
}

xmlChar* XmlStrdup(const std::string& text)
{
    return xmlStrndup(AsXmlChars(text), static_cast<int>(text.size()));
}
