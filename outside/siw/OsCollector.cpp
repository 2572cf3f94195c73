/*
 * Builds the "Operating System" page. ShellValue pulls KEY= values out of os-release style text,
 * and AddTo uses it for the name (PRETTY_NAME, else NAME) and VERSION_ID. AddTo also adds the
 * kernel release and build lines from the proc root and the language. Language checks the
 * environment variables in priority order before it reads the system default locale file. The page
 * is added only when the item has at least one child.
 */
#include "OsCollector.h"

#include "FileReader.h"
#include "SystemRoots.h"

#include <cstdlib>
#include <sstream>

std::optional<std::string> OsCollector::ShellValue(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = FileReader::Trim(line);
        // The key must start the trimmed line, so looking up "NAME" does not match a
        // "PRETTY_NAME=" line.
        if (line.compare(0, key.size() + 1, key + "=") != 0)
            continue;
        std::string value = line.substr(key.size() + 1);
        // One pair of matching quotes is stripped, e.g. PRETTY_NAME="My OS 1" gives My OS 1;
        // mismatched quotes are kept as they stand.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // The first matching line decides: an empty value returns nothing without looking at later
        // lines.
        if (value.empty())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

std::optional<std::string> OsCollector::LanguageOfLocale(const std::string& locale)
{
    // Cuts at the first '.' or '@'; with neither, the whole string is kept, e.g. "C" stays "C",
    // while ".UTF-8" leaves an empty name and gives nothing.
    const std::string language = locale.substr(0, locale.find_first_of(".@"));
    if (language.empty())
        return std::nullopt;
    return language;
}

std::optional<std::string> OsCollector::Language()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first set, non-empty variable wins outright; if its language part is empty, nothing
        // is returned and the locale file is not consulted.
        if (value != nullptr && *value != '\0')
            return LanguageOfLocale(value);
    }
    const std::optional<std::string> defaults = FileReader::ReadAll(SystemRoots::Etc("default/locale"));
    const std::optional<std::string> locale = defaults ? ShellValue(*defaults, "LANG") : std::nullopt;
    return locale ? LanguageOfLocale(*locale) : std::nullopt;
}

void OsCollector::AddTo(std::vector<ReportPage>& pages) const
{
    const std::optional<std::string> release = FileReader::ReadAll(SystemRoots::Etc("os-release"));
    std::optional<std::string> name = release ? ShellValue(*release, "PRETTY_NAME") : std::nullopt;
    if (!name && release)
        name = ShellValue(*release, "NAME");
    ReportItem system("Operating System");
    // The name is both the item's value and its "Name" child.
    system.value = name;
    system.AddIfKnown("Name", name);
    system.AddIfKnown("Kernel Version", FileReader::ReadLine(SystemRoots::Proc("sys/kernel/osrelease")));
    system.AddIfKnown("Kernel Build", FileReader::ReadLine(SystemRoots::Proc("sys/kernel/version")));
    system.AddIfKnown("Language", Language());
    if (release)
        system.AddIfKnown("Version", ShellValue(*release, "VERSION_ID"));
    // Kernel lines alone are enough to emit the page, even without os-release.
    if (system.items.empty())
        return;
    ReportPage page("Operating System");
    page.items.push_back(std::move(system));
    pages.push_back(std::move(page));
}
