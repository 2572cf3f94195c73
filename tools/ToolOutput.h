#pragma once

#include <wx/string.h>

#include <initializer_list>
#include <string>

// Text on stdout, one line, in the character set of the user's locale.
void PrintLine(const wxString& text);
// "tarvik2014-tool: <context>: <message>" on stderr, one line.
void PrintError(const wxString& context, const wxString& message);

// A JSON string literal of the text, quotes included; only ASCII, every other
// character as an escape, so that any locale passes it on unchanged.
wxString JsonString(const wxString& text);
// The text as one CSV field, quoted where it holds a comma, quote or line break.
wxString CsvField(const wxString& text);
// The text in the bytes of the named character set (as nl_langinfo(CODESET)
// names it): UTF-8 unchanged; in another set, each character the set lacks
// becomes an ASCII stand-in ("+/-" for the plus-minus sign, "(R)", "(TM)") or
// "?", so that nothing is lost silently or shown as stray bytes.
std::string EncodeForCharset(const wxString& text, const wxString& codeset);
// How many columns of a terminal the text takes once written (in the
// character set of the user's locale, stand-ins included): in UTF-8 wide
// characters count twice; in another set, each byte once.
size_t ShownWidth(const wxString& text);

// The text on one line: control characters (line breaks, tabs, terminal
// escapes, C1 controls) become blanks, so that a field cannot break a table.
wxString OneLine(const wxString& text);
// One CSV record of the fields, each quoted as needed.
wxString CsvRow(std::initializer_list<wxString> fields);
