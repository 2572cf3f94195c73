#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

// The argument vector of a program to start (exec, posix_spawn): the words in
// the file-name encoding, and the null-terminated array of pointers to them,
// both owned here, so that nothing points into a temporary.
class ArgumentVector {
public:
    explicit ArgumentVector(const std::vector<wxString>& words);
    ArgumentVector(const ArgumentVector&) = delete;
    ArgumentVector& operator=(const ArgumentVector&) = delete;

    char* const* Get() { return m_pointers.data(); }
    const char* Program() const { return m_words.front().c_str(); }

private:
    void Point();

    std::vector<std::string> m_words;
    std::vector<char*> m_pointers;
};
