#pragma once

#include <wx/string.h>

#include <cstddef>

// The widest line that fits a terminal of 80 columns (a character in the last
// column makes some terminals wrap).
constexpr size_t kTerminalLineWidth = 79;

// The text broken at blanks into lines of at most width characters, the first
// starting with firstIndent blanks and the others with restIndent (a word
// longer than a line stands alone); each line ends with a line feed.
wxString WrapWords(const wxString& text, size_t width, size_t firstIndent, size_t restIndent);
