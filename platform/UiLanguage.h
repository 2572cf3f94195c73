#pragma once

#include <string>

// Language ids of the three user-interface languages the programs ship with.
constexpr int kLanguageEnglishUs = 1033;
constexpr int kLanguageGerman = 1031;
constexpr int kLanguageChineseSimplified = 2052;

// The language id of a POSIX locale name such as "de_DE.UTF-8" or "zh_CN.GB2312".
int LanguageIdFromLocaleName(const std::string& localeName);

// The user's default UI language: taken from LC_ALL, else LC_MESSAGES, else LANG
// (the first of them that is set and not empty).
int GetUserDefaultUILanguage();
