#include "ToolOutput.h"

#include <cstdio>

namespace {

void Write(std::FILE* stream, const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    std::fwrite(bytes.data(), 1, bytes.length(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

void PrintLine(const wxString& text)
{
    Write(stdout, text);
}

void PrintError(const wxString& context, const wxString& message)
{
    Write(stderr, wxString::Format("tarvik2014-tool: %s: %s", context, message));
}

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
        else if (code < 0x20 || code == 0x7f || code == 0x2028 || code == 0x2029)
            quoted += wxString::Format("\\u%04x", code);
        else
            quoted += c;
    }
    return quoted + "\"";
}

wxString CsvField(const wxString& text)
{
    if (text.find_first_of(",\"\r\n") == wxString::npos)
        return text;
    wxString doubled = text;
    doubled.Replace("\"", "\"\"");
    return "\"" + doubled + "\"";
}

wxString OneLine(const wxString& text)
{
    wxString line;
    for (wxUniChar c : text)
        line += c.GetValue() < 0x20 || c.GetValue() == 0x7f ? wxUniChar(' ') : c;
    return line;
}

wxString CsvRow(std::initializer_list<wxString> fields)
{
    wxString row;
    bool first = true;
    for (const wxString& field : fields) {
        row += (first ? "" : ",") + CsvField(field);
        first = false;
    }
    return row;
}
