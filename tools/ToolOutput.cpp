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
