#pragma once

#include <wx/string.h>

// Text on stdout, one line.
void PrintLine(const wxString& text);
// "tarvik2014-tool: <context>: <message>" on stderr, one line.
void PrintError(const wxString& context, const wxString& message);
