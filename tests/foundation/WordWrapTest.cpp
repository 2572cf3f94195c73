/*
 * Checks WrapWords, which fills lines up to a width, indents the first line by one count and later
 * lines by another, and ends each line with a newline.
 */
#include "WordWrap.h"

#include <gtest/gtest.h>

namespace {

TEST(WordWrap, WordsWrapAtBlanksWithinTheWidth)
{
    // Runs of blanks collapse to one, a word longer than the width gets a line of its own, and
    // empty text gives no lines at all.
    const struct {
        const char* text;
        size_t width, first, rest;
        const char* wrapped;
    } cases[] = {
        {"one two three", 9, 0, 0, "one two\nthree\n"},
        {"one two three", 13, 0, 0, "one two three\n"},
        {"one  two   three", 11, 2, 4, "  one two\n    three\n"},
        {"a unbreakableword b", 6, 1, 1, " a\n unbreakableword\n b\n"},
        {"", 10, 2, 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapWords(c.text, c.width, c.first, c.rest), c.wrapped) << c.text << " in " << c.width;
}

} // namespace
