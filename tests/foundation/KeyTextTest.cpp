/*
 * Checks GetKeyText, which returns a 32-character key text. The text is either built in or, when
 * BENCHMARK_KEY_SOURCE_FILE names a file, picked from that file at positions index + i *
 * kKeyTextStep and lowercased. If the named file is missing or too short, or holds only lower-case
 * letters, the result is empty instead of the built-in text. The indexes -1 and 32 also give an
 * empty text.
 */
#include "KeyText.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// Builds a source exactly kKeySourceLength long that cycles through upper-case A to Z, so every
// picked character can be predicted from its position.
std::string SourceOf(char fill)
{
    std::string source(kKeySourceLength, fill);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<char>('A' + (i % 26));
    return source;
}

} // namespace

TEST(KeyText, BuiltInTextsAre32LowerCaseLettersAndDigitsAndDiffer)
{
    // With the variable unset, GetKeyText falls back to its built-in texts.
    ScopedEnv noFile("BENCHMARK_KEY_SOURCE_FILE", std::nullopt);
    for (int index : {kWorkloadKeyText, kWorkloadIvText, kSigningKeyText}) {
        const wxString key = GetKeyText(index);
        ASSERT_EQ(key.length(), kKeyTextLength);
        for (wxUniChar c : key)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << key;
    }
    EXPECT_NE(GetKeyText(kWorkloadKeyText), GetKeyText(kSigningKeyText));
    // Repeated calls return the same text, so a built-in text does not change between calls.
    EXPECT_EQ(GetKeyText(kSigningKeyText), GetKeyText(kSigningKeyText));
}

TEST(KeyText, TextsArePickedFromTheSourceFileWithTheStep)
{
    TempDir dir;
    const std::string source = SourceOf('A');
    dir.Write("key.txt", source + "\n");
    ScopedEnv file("BENCHMARK_KEY_SOURCE_FILE", dir.File("key.txt"));
    std::string expected;
    for (size_t i = 0; i < kKeyTextLength; ++i)
        expected.push_back(static_cast<char>(std::tolower(source[4 + i * kKeyTextStep])));
    EXPECT_EQ(GetKeyText(4), wxString(expected));
}

TEST(KeyText, AnUnusableSourceFileGivesNoKeyRatherThanTheDefault)
{
    TempDir dir;
    dir.Write("short.txt", "ABC");
    dir.Write("lower.txt", std::string(kKeySourceLength, 'a'));
    for (const char* name : {"short.txt", "lower.txt", "missing.txt"}) {
        ScopedEnv file("BENCHMARK_KEY_SOURCE_FILE", dir.File(name));
        EXPECT_TRUE(GetKeyText(kSigningKeyText).empty()) << name;
    }
    EXPECT_TRUE(GetKeyText(-1).empty());
    EXPECT_TRUE(GetKeyText(32).empty());
}
