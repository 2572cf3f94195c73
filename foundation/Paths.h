#pragma once

#include <wx/filename.h>
#include <wx/string.h>

// Replaces "%NAME%" references by the values of those environment variables.
// Names are looked up in upper case; expansion stops at the first reference
// that is empty or undefined, leaving the rest of the text as it stands.
wxString ExpandPath(const wxString& text);

// A file name built from the expanded full path of the given one.
wxFileName ExpandFileName(const wxFileName& fileName);

// Whether a file exists under the expanded full path of the given one.
bool ExpandedFileExists(const wxFileName& fileName);

// The picture of a program icon by its resource name ("VELMORA_ICON"):
// "%BENCHMARK_DIR%/Images/" followed by the name in lower case and ".png".
wxString GetProgramIconPath(const wxString& resource);

// Where this user's locks and sockets go: $XDG_RUNTIME_DIR when it names a
// folder, else the home folder.
wxString UserRuntimeFolder();
