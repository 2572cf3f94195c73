/*
 * Checks that WidenAnsi turns each byte into the character of the same code, 0 to 255, that
 * NarrowAnsi turns them back unchanged, and that a character above 255 narrows to '?'.
 */
#include "AnsiCodePage.h"

#include <gtest/gtest.h>

TEST(AnsiCodePage, EveryByteWidensToItsOwnCodeAndBack)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const wxString wide = WidenAnsi(all);
    ASSERT_EQ(wide.length(), 256u);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(wide[b].GetValue(), static_cast<wxUint32>(b));
    EXPECT_EQ(NarrowAnsi(wide), all);
}

TEST(AnsiCodePage, Utf8BytesWidenOneByOne)
{
    // "é" is C3 A9 in UTF-8: two characters once widened.
    EXPECT_EQ(WidenAnsi("caf\xC3\xA9"), wxString(L"caf\u00C3\u00A9"));
}

TEST(AnsiCodePage, CharactersBeyondLatin1NarrowToQuestionMarks)
{
    // U+4E2D is above 255, so only it becomes '?' and the letters round it keep their places.
    EXPECT_EQ(NarrowAnsi(wxString(L"a\u4E2Db")), "a?b");
}
