#pragma once

#include <wx/string.h>

// The harness key of a user who set none: 32 random bytes as hexadecimal
// digits, made on first use and kept in a file only that user may read, so
// that a harness server and a runner of the same user on this machine share
// it and nobody else knows it. A runner on another machine is given the key
// through BENCHMARK_HARNESS_KEY as before.
class UserHarnessKey {
public:
    // $XDG_CONFIG_HOME/velmora/harness.key (~/.config when the variable is unset).
    static wxString FileName();

    // The key, made when there is none yet; empty (with the reason logged)
    // when the file cannot be made, is not this user's own, or may be read
    // by others.
    static wxString Get();

    // A key given as a file (BENCHMARK_HARNESS_KEY_FILE): its first line, any
    // text; empty (with the reason logged) when the file is not this user's
    // own, may be read by others, or holds no key. A fleet host gets its key
    // this way, so that it never stands in a command line or an environment.
    static wxString ReadGiven(const std::string& path);

private:
    static wxString Read(const std::string& path);
    // The file's text when it is a regular file of this user that nobody
    // else may read or change; false (with the reason logged) otherwise.
    static bool ReadOwnFile(const std::string& path, std::string& text);
    static bool Create(const std::string& path);
};
