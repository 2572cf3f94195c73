/*
 * Maps bytes to characters of the same code and back, with '?' for characters beyond one byte.
 * Also gives file names in native bytes.
 */
#include "AnsiCodePage.h"

wxString WidenAnsi(std::string_view bytes)
{
    std::wstring wide;
    wide.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
    return wxString(std::move(wide));
}

wxString WidenAnsi(const char* bytes)
{
    return bytes == nullptr ? wxString() : WidenAnsi(std::string_view(bytes));
}

std::string NarrowAnsi(const wxString& text)
{
    std::string narrow;
    narrow.reserve(text.length());
    for (wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        narrow.push_back(code < 256 ? static_cast<char>(code) : '?');
    }
    return narrow;
}

std::string NativeFileName(const wxString& fileName)
{
    const wxCharBuffer converted = fileName.fn_str();
    // A name that has no native form falls back to its UTF-8 bytes.
    if (converted.data() == nullptr)
        return std::string(fileName.utf8_str());
    return std::string(converted.data(), converted.length());
}
