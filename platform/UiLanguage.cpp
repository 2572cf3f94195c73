/*
 * Maps the POSIX locale variables to one of the three language ids, falling back to US English.
 */
#include "UiLanguage.h"

#include <cstdlib>

int LanguageIdFromLocaleName(const std::string& localeName)
{
    // Only the prefix counts: "zh_TW.UTF-8" gives English and "de_AT" gives German.
    if (localeName.starts_with("zh_CN"))
        return kLanguageChineseSimplified;
    if (localeName.starts_with("de"))
        return kLanguageGerman;
    return kLanguageEnglishUs;
}

int GetUserDefaultUILanguage()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return LanguageIdFromLocaleName(value);
    }
    return kLanguageEnglishUs;
}
