#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// The kernel's files under /sys and /proc, whose roots tests replace with
// fixture trees (BENCHMARK_SYSFS_ROOT, BENCHMARK_PROCFS_ROOT).
class SystemFiles {
public:
    static wxString Sys(const wxString& relative);
    static wxString Proc(const wxString& relative);

    // The first line of the file without surrounding blanks; empty when the
    // file cannot be read.
    static wxString FirstLine(const wxString& path);
    // The names in the folder that start with the prefix, sorted; none when
    // the folder cannot be listed.
    static wxArrayString Names(const wxString& folder, const wxString& prefix = wxString());

private:
    static wxString Root(const char* variable, const char* fallback);
};
