/*
 * Splits a line in a single left-to-right scan that tracks which quote is open, the word being
 * built, and whether a word has started even while it is still empty.
 */
#include "ScriptWords.h"

namespace {

bool IsSeparator(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// The characters a backslash escapes inside double quotes.
bool IsEscapedInDoubleQuotes(wxUniChar c)
{
    return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

}  // namespace

ScriptWords::ScriptWords(const wxString& line)
{
    Split(line);
}

void ScriptWords::Split(const wxString& line)
{
    enum class Quote { kNone, kSingle, kDouble };
    Quote quote = Quote::kNone;
    wxString word;
    bool inWord = false;
    const size_t length = line.length();
    for (size_t i = 0; i < length; ++i) {
        const wxUniChar c = line[i];
        const bool hasNext = i + 1 < length;
        const wxUniChar next = hasNext ? line[i + 1] : wxUniChar(0);
        if (quote == Quote::kSingle) {
            if (c == '\'')
                quote = Quote::kNone;
            else
                word += c;
        } else if (quote == Quote::kDouble) {
            if (c == '"') {
                quote = Quote::kNone;
            } else if (c == '\\' && hasNext && IsEscapedInDoubleQuotes(next)) {
                // Inside double quotes a backslash-newline pair vanishes, and any other escape
                // keeps only the escaped character; the increment below consumes it.
                if (next != '\n')
                    word += next;
                ++i;
            } else {
                word += c;
            }
        } else if (c == '\\') {
            // A backslash at the very end has nothing to escape and stays.
            if (!hasNext) {
                word += c;
                inWord = true;
            } else {
                if (next != '\n') {
                    word += next;
                    inWord = true;
                }
                ++i;
            }
        } else if (c == '\'' || c == '"') {
            quote = c == '\'' ? Quote::kSingle : Quote::kDouble;
            // Marking the word as started lets '' or "" give an empty word: a '' b gives three
            // words, the middle one empty.
            inWord = true;
        } else if (IsSeparator(c)) {
            // A run of blanks pushes nothing, since only a started word is pushed.
            if (inWord)
                m_words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quote != Quote::kNone) {
        // An unclosed quote discards every word already found, so callers see no words at all.
        m_words.clear();
        m_error = quote == Quote::kSingle ? "a single quote is not closed" : "a double quote is not closed";
        return;
    }
    if (inWord)
        m_words.push_back(word);
}
