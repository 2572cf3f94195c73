#pragma once

#include <wx/string.h>

#include <cstddef>
#include <vector>

// Runs a program with its argument vector (no shell ever sees the words, so
// nothing in them is interpreted) and waits for it to end. The first word is
// the program, looked up on PATH when it has no slash.
struct ProgramResult {
    bool started = false;
    // 0..255 for an exit status, -1 for an end by a signal.
    int exitCode = -1;
    // Standard output, at most the requested number of bytes, one character
    // per byte (Latin-1), when it was asked for.
    wxString output;
};

ProgramResult RunProgramAndWait(const std::vector<wxString>& arguments, bool captureOutput = false,
                                std::size_t maxOutputBytes = 4096);

// The words of a command setting such as "systemctl reboot --force", split at
// blanks; double quotes keep blanks inside one word.
std::vector<wxString> SplitCommandSetting(const wxString& command);
