#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

// The "ANSI code page" of this platform is Latin-1: every byte stands for the
// character with the same code and back. The mapping is fixed on purpose:
// signatures are computed over widened text, so it must never depend on the
// user's locale.

// Each byte becomes one character (0..255).
wxString WidenAnsi(std::string_view bytes);
wxString WidenAnsi(const char* bytes);

// Each character becomes one byte; characters beyond Latin-1 become '?'.
std::string NarrowAnsi(const wxString& text);

// A file name in the locale's file-name encoding, for C library calls.
std::string NativeFileName(const wxString& fileName);
