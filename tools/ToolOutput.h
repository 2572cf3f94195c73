#pragma once

#include <wx/string.h>

#include <initializer_list>

// Text on stdout, one line.
void PrintLine(const wxString& text);
// "tarvik2014-tool: <context>: <message>" on stderr, one line.
void PrintError(const wxString& context, const wxString& message);

// A JSON string literal of the text, quotes included.
wxString JsonString(const wxString& text);
// The text as one CSV field, quoted where it holds a comma, quote or line break.
wxString CsvField(const wxString& text);
// The text on one line: control characters (line breaks, tabs, terminal
// escapes) become blanks, so that a field cannot break a table.
wxString OneLine(const wxString& text);
// One CSV record of the fields, each quoted as needed.
wxString CsvRow(std::initializer_list<wxString> fields);
