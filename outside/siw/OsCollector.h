#pragma once

#include "ReportItem.h"

#include <optional>
#include <string>
#include <vector>

// The operating system: its name from os-release, the kernel release from
// /proc/sys/kernel and the language of the user's locale (LC_ALL, LC_MESSAGES,
// LANG, else the system default in /etc/default/locale).
class OsCollector {
public:
    void AddTo(std::vector<ReportPage>& pages) const;

    // The value of KEY= in an os-release or locale file, unquoted.
    static std::optional<std::string> ShellValue(const std::string& text, const std::string& key);
    // "de_DE.UTF-8@euro" -> "de_DE"; nothing for an empty name.
    static std::optional<std::string> LanguageOfLocale(const std::string& locale);

private:
    static std::optional<std::string> Language();
};
