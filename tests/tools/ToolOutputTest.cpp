// What the tool writes: text in the character set the locale can show, and
// fields that cannot break a table or a JSON document.

#include "ToolOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ToolOutputTest, TextIsWrittenInTheLocalesCharacterSetWithAsciiStandIns)
{
    const wxString text = wxString::FromUTF8("Intel\u00ae Core\u2122 \u00b1 1.4 % \u00e4 \u4e2d");
    const struct {
        const char* codeset;
        std::string bytes;
    } cases[] = {
        {"UTF-8", "Intel\u00ae Core\u2122 \u00b1 1.4 % \u00e4 \u4e2d"},
        {"utf8", "Intel\u00ae Core\u2122 \u00b1 1.4 % \u00e4 \u4e2d"},
        {"ANSI_X3.4-1968", "Intel(R) Core(TM) +/- 1.4 % ? ?"},
        {"ISO-8859-1", "Intel\xae Core(TM) \xb1 1.4 % \xe4 ?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeForCharset(text, c.codeset), c.bytes) << c.codeset;
}

TEST(ToolOutputTest, ControlCharactersOfBothRangesBecomeBlanks)
{
    const wxString text = wxString::FromUTF8("a\tb\nc\x1b[2Jd\u009b2Je\u0085f\u007fg\u00a0h");
    EXPECT_EQ(OneLine(text), wxString::FromUTF8("a b c [2Jd 2Je f g\u00a0h"));
}

TEST(ToolOutputTest, JsonStringsAreAsciiWithEscapes)
{
    const wxString text = wxString::FromUTF8("\u00b1 \"q\" \u009b \u2028 \U0001F600");
    EXPECT_EQ(JsonString(text), "\"\\u00b1 \\\"q\\\" \\u009b \\u2028 \\ud83d\\ude00\"");
}

} // namespace
