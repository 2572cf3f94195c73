/*
 * Chooses the reader key: a non-empty BENCHMARK_LOGGER_KEY setting wins and is checked for form,
 * otherwise the built-in key is built from kLoggerKeyText.
 */
#include "LoggerAccessKey.h"

#include "AnsiCodePage.h"
#include "KeyText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsUsableKey(const char* key)
{
    if (std::strlen(key) != kKeyTextLength)
        return false;
    for (const char* c = key; *c != '\0'; ++c) {
        if (!((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9')))
            return false;
    }
    return true;
}

} // namespace

std::string LoggerAccessKey()
{
    const char* setting = std::getenv("BENCHMARK_LOGGER_KEY");
    if (setting != nullptr && *setting != '\0') {
        if (IsUsableKey(setting))
            return setting;
        std::fprintf(stderr, "liblogserver: BENCHMARK_LOGGER_KEY must be %d lower-case letters and digits; "
                             "every reader is refused\n", static_cast<int>(kKeyTextLength));
        // An empty key makes Accepts refuse every reader, rather than falling back to the built-in
        // key.
        return std::string();
    }
    return NarrowAnsi(GetKeyText(kLoggerKeyText));
}
