#include "ToolOutput.h"

#include <cstdio>
#include <iconv.h>
#include <langinfo.h>
#include <wchar.h>

namespace {

// Upper-casing and dropping hyphens and underscores makes "utf-8", "UTF8" and "utf_8" all match;
// any other spelling counts as a different set.
bool IsUtf8(const wxString& codeset)
{
    wxString name = codeset.Upper();
    name.Replace("-", "");
    name.Replace("_", "");
    return name == "UTF8";
}

// What stands for a character the output's character set lacks.
const char* AsciiStandIn(wxUint32 code)
{
    // Each listed code point maps to a short ASCII spelling; every unlisted one becomes "?", so a
    // lost character still leaves a mark.
    switch (code) {
    case 0x00b1:
        return "+/-";
    case 0x00ae:
        return "(R)";
    case 0x2122:
        return "(TM)";
    case 0x00a9:
        return "(C)";
    case 0x00d7:
        return "x";
    case 0x00b5:
        return "u";
    case 0x00a0:
        return " ";
    case 0x2013:
    case 0x2014:
        return "-";
    case 0x2018:
    case 0x2019:
        return "'";
    case 0x201c:
    case 0x201d:
        return "\"";
    case 0x2026:
        return "...";
    default:
        return "?";
    }
}

// The character set of the user's locale (the tool takes LC_CTYPE from the
// environment at start).
wxString UserCodeset()
{
    // nl_langinfo reports the set of the current LC_CTYPE; on null the ASCII set's standard name
    // is used instead.
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr ? codeset : "ANSI_X3.4-1968";
}

void Write(std::FILE* stream, const wxString& text)
{
    // Flushing after every line keeps the lines of stdout and stderr in the order they were
    // written when both go to one terminal or file.
    const std::string bytes = EncodeForCharset(text, UserCodeset());
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

std::string EncodeForCharset(const wxString& text, const wxString& codeset)
{
    // UTF-8 needs no per-character work: wxString already yields the bytes, and the buffer's
    // length is used rather than a search for the terminator.
    if (IsUtf8(codeset)) {
        const wxScopedCharBuffer bytes = text.utf8_str();
        return std::string(bytes.data(), bytes.length());
    }
    // One character at a time, so that one the set lacks costs only itself.
    const iconv_t conversion = iconv_open(codeset.ToStdString().c_str(), "WCHAR_T");
    const bool converts = conversion != reinterpret_cast<iconv_t>(-1);
    std::string bytes;
    for (const wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        // Code points below 0x80 are copied as single bytes without calling iconv.
        if (code < 0x80) {
            bytes += static_cast<char>(code);
            continue;
        }
        wchar_t wide = static_cast<wchar_t>(code);
        char* in = reinterpret_cast<char*>(&wide);
        size_t inLeft = sizeof wide;
        char narrow[16];
        char* out = narrow;
        size_t outLeft = sizeof narrow;
        // Success needs iconv not to fail and to consume the whole wchar_t. For example, "±" into
        // ISO-8859-1 gives one byte, while into ASCII iconv fails and "+/-" is appended instead.
        if (converts && iconv(conversion, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) && inLeft == 0) {
            bytes.append(narrow, static_cast<size_t>(out - narrow));
        } else {
            // A failed call can leave iconv in a shift state; the reset makes the next character
            // start from the initial state.
            if (converts)
                iconv(conversion, nullptr, nullptr, nullptr, nullptr);
            bytes += AsciiStandIn(code);
        }
    }
    if (converts)
        iconv_close(conversion);
    return bytes;
}

void PrintLine(const wxString& text)
{
    Write(stdout, text);
}

void PrintError(const wxString& context, const wxString& message)
{
    Write(stderr, wxString::Format("tarvik2014-tool: %s: %s", context, message));
}

namespace {

// The JSON escape of the code point: one, or a surrogate pair beyond U+FFFF.
wxString JsonEscape(wxUint32 code)
{
    // Code points up to U+FFFF fit in one four-digit escape.
    if (code <= 0xffff)
        return wxString::Format("\\u%04x", code);
    const wxUint32 offset = code - 0x10000;
    return wxString::Format("\\u%04x\\u%04x", 0xd800 + (offset >> 10), 0xdc00 + (offset & 0x3ff));
}

} // namespace

wxString JsonString(const wxString& text)
{
    wxString quoted = "\"";
    for (wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        if (c == '"')
            quoted += "\\\"";
        else if (c == '\\')
            quoted += "\\\\";
        else if (c == '\n')
            quoted += "\\n";
        else if (c == '\r')
            quoted += "\\r";
        else if (c == '\t')
            quoted += "\\t";
        else if (code < 0x20 || code >= 0x7f)
            quoted += JsonEscape(code);
        else
            quoted += c;
    }
    return quoted + "\"";
}

wxString CsvField(const wxString& text)
{
    // A field that holds none of comma, quote, CR or LF is returned as it is. Otherwise it is
    // quoted with its quotes doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == wxString::npos)
        return text;
    wxString doubled = text;
    doubled.Replace("\"", "\"\"");
    return "\"" + doubled + "\"";
}

size_t ShownWidth(const wxString& text)
{
    const wxString codeset = UserCodeset();
    if (!IsUtf8(codeset))
        return EncodeForCharset(text, codeset).size();
    size_t width = 0;
    for (const wxUniChar c : text) {
        const int columns = wcwidth(static_cast<wchar_t>(c.GetValue()));
        // wcwidth returns -1 for characters it deems non-printable; these are counted as one
        // column instead of being subtracted.
        width += columns < 0 ? 1 : static_cast<size_t>(columns);
    }
    return width;
}

wxString OneLine(const wxString& text)
{
    wxString line;
    // C0 controls and the range from DEL through the C1 controls become blanks one for one, so the
    // length of the line does not change.
    for (wxUniChar c : text)
        line += c.GetValue() < 0x20 || (c.GetValue() >= 0x7f && c.GetValue() <= 0x9f) ? wxUniChar(' ') : c;
    return line;
}

wxString CsvRow(std::initializer_list<wxString> fields)
{
    wxString row;
    bool first = true;
    for (const wxString& field : fields) {
        // A comma goes before every field except the first; an empty list gives an empty row.
        row += (first ? "" : ",") + CsvField(field);
        first = false;
    }
    return row;
}
