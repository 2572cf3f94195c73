#pragma once

#include <wx/string.h>

#include <vector>

// The words of a script line, split the way a POSIX shell splits words and
// removes quotes, but with nothing else a shell would do: no expansion, no
// globbing, no operators (a ';' or '|' is an ordinary character). Blanks and
// line feeds separate words, so a script element written over several lines
// is one command. Single quotes keep everything literally; inside double
// quotes a backslash escapes only $ ` " \ and a line feed; outside quotes a
// backslash keeps the next character literally (and a backslash-newline joins
// lines). Quoted empty strings are empty words.
class ScriptWords {
public:
    explicit ScriptWords(const wxString& line);

    // False when a quote is not closed; the words are then empty.
    bool IsValid() const { return m_error.empty(); }
    // What is wrong with the line, for a log line; empty when it is valid.
    const wxString& GetError() const { return m_error; }
    const std::vector<wxString>& GetWords() const { return m_words; }

private:
    void Split(const wxString& line);

    std::vector<wxString> m_words;
    wxString m_error;
};
