#include "XmlText.h"

#include "AnsiCodePage.h"

std::string EscapeForXml(const wxString& text)
{
    std::string escaped;
    escaped.reserve(text.length());
    for (wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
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

wxString FromXml(const xmlChar* text)
{
    return WidenAnsi(reinterpret_cast<const char*>(text));
}

xmlChar* XmlStrdup(const std::string& text)
{
    return xmlStrndup(AsXmlChars(text), static_cast<int>(text.size()));
}
