#pragma once

#include <wx/string.h>

// A text as one word of a POSIX shell, so that a printed path can be pasted
// into a terminal: as it is when it holds only characters no shell treats
// specially, else in single quotes (a quote inside is written '\'').
wxString ShellWord(const wxString& text);
