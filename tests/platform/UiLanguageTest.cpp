/*
 * Tests how locale names map to the three interface languages, and which locale variable decides:
 * LC_ALL first, then LC_MESSAGES, then LANG, skipping any that are empty or unset.
 */
#include "UiLanguage.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

TEST(UiLanguage, LocaleNamesMapToTheThreeLanguages)
{
    const std::pair<const char*, int> cases[] = {
        {"zh_CN.UTF-8", kLanguageChineseSimplified}, {"zh_CN", kLanguageChineseSimplified},
        {"zh_TW.UTF-8", kLanguageEnglishUs},        {"de_DE.UTF-8", kLanguageGerman},
        {"de_AT", kLanguageGerman},                 {"en_GB.UTF-8", kLanguageEnglishUs},
        {"C", kLanguageEnglishUs},                  {"", kLanguageEnglishUs},
    };
    // Only zh_CN selects Chinese, so zh_TW falls back to English. Any de_ locale gives German, and
    // "C" or an empty name gives English.
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(LanguageIdFromLocaleName(locale), expected) << locale;
}

TEST(UiLanguage, FirstNonEmptyVariableDecides)
{
    ScopedEnv all("LC_ALL", "");
    ScopedEnv messages("LC_MESSAGES", "de_DE.UTF-8");
    ScopedEnv lang("LANG", "zh_CN.UTF-8");
    EXPECT_EQ(GetUserDefaultUILanguage(), kLanguageGerman);
    {
        ScopedEnv allSet("LC_ALL", "zh_CN.GBK");
        EXPECT_EQ(GetUserDefaultUILanguage(), kLanguageChineseSimplified);
    }
    // LC_ALL is empty again here because the inner ScopedEnv has ended; with LC_MESSAGES unset,
    // LANG decides.
    ScopedEnv noMessages("LC_MESSAGES", std::nullopt);
    EXPECT_EQ(GetUserDefaultUILanguage(), kLanguageChineseSimplified);
    ScopedEnv noLang("LANG", std::nullopt);
    // With all three variables empty or unset, the result is English.
    EXPECT_EQ(GetUserDefaultUILanguage(), kLanguageEnglishUs);
}
