// Script lines split into words the way a POSIX shell splits them, and
// nothing more.

#include "ScriptWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Converts each word back to UTF-8, so cases can be written as std::string literals and non-ASCII
// text stays intact.
std::vector<std::string> Words(const std::string& line)
{
    const ScriptWords split(wxString::FromUTF8(line));
    std::vector<std::string> words;
    for (const wxString& word : split.GetWords())
        words.push_back(word.utf8_string());
    return words;
}

TEST(ScriptWordsTest, QuotesAndBackslashesAreTakenAsAShellTakesThem)
{
    // Inside single quotes a backslash is literal. Inside double quotes it escapes only a quote,
    // dollar, backslash, backquote or newline, and is otherwise kept, so "x\y" gives x\y. Outside
    // quotes it escapes any one character. A backslash-newline disappears, and a backslash at the
    // very end stays.
    const struct {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"prog 'a\\d+b'", {"prog", "a\\d+b"}},
        {"prog \"x\\y\"", {"prog", "x\\y"}},
        {"prog \"a\\\"b\" \"\\$x\" \"\\\\\" \"\\`\"", {"prog", "a\"b", "$x", "\\", "`"}},
        {"prog a\\ b \\' \\\\", {"prog", "a b", "'", "\\"}},
        {"prog a'b'\"c\"d 'it''s'", {"prog", "abcd", "its"}},
        {"prog '' \"\" x", {"prog", "", "", "x"}},
        {"prog 'two\nlines' \"in\\\none\" a\\\nb", {"prog", "two\nlines", "inone", "ab"}},
        // Nothing a shell would expand, glob or run is special.
        {"prog *.txt $HOME ~ ; | $(true) `x` #c", {"prog", "*.txt", "$HOME", "~", ";", "|", "$(true)", "`x`", "#c"}},
        {"prog %BENCHMARK_DIR%/out $IPADDRESS", {"prog", "%BENCHMARK_DIR%/out", "$IPADDRESS"}},
        // A script element written over several lines.
        {"\n    %BENCHMARK_DIR%/Scripts/run\n    --fast\n  ", {"%BENCHMARK_DIR%/Scripts/run", "--fast"}},
        {"\t prog \t x\t", {"prog", "x"}},
        {"prog end\\", {"prog", "end\\"}},
        {"   \n ", {}},
    };
    for (const auto& c : cases) {
        const ScriptWords words(wxString::FromUTF8(c.line));
        // A line of blanks only is valid and gives an empty list, not an error.
        EXPECT_TRUE(words.IsValid()) << c.line;
        EXPECT_EQ(Words(c.line), c.words) << c.line;
    }
}

TEST(ScriptWordsTest, AnUnclosedQuoteIsAnError)
{
    // In "a\" the escaped quote is content, so the string stays open. In the last case the double
    // quote inside single quotes is literal, so the one left open is the second word's.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"prog 'open", "a single quote is not closed"},
        {"prog \"open", "a double quote is not closed"},
        {"prog \"a\\\"", "a double quote is not closed"},
        {"prog 'a\"' \"b'", "a double quote is not closed"},
    };
    for (const auto& c : cases) {
        const ScriptWords words(wxString::FromUTF8(c.line));
        EXPECT_FALSE(words.IsValid()) << c.line;
        EXPECT_EQ(words.GetError(), c.error) << c.line;
        // On error no partial list of words is kept.
        EXPECT_TRUE(words.GetWords().empty()) << c.line;
    }
}

} // namespace
