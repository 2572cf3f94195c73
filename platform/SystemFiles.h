#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>

// The kernel's files under /sys and /proc, whose roots tests replace with
// fixture trees (BENCHMARK_SYSFS_ROOT, BENCHMARK_PROCFS_ROOT).
class SystemFiles {
public:
    static wxString Sys(const wxString& relative);
    static wxString Proc(const wxString& relative);

    // The first line of the file without surrounding blanks; empty when the
    // file cannot be read.
    static wxString FirstLine(const wxString& path);
    // The whole file in one read loop, without any conversion; empty when it
    // cannot be read. Cheap enough to be called while a measurement runs:
    // the kernel generates these files anew on each read.
    static std::string Text(const std::string& path);
    // The names in the folder that start with the prefix, sorted; none when
    // the folder cannot be listed.
    static wxArrayString Names(const wxString& folder, const wxString& prefix = wxString());

private:
    static wxString Root(const char* variable, const char* fallback);
};
