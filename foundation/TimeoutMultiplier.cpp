#include "TimeoutMultiplier.h"

#include <wx/log.h>

#include <cstdlib>

double GetTimeoutMultiplier()
{
    const char* text = std::getenv("BENCHMARK_TIMEOUT_MULT");
    if (text == nullptr)
        return 1.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text) {
        // A multiplier of 0 would time every scenario out at once.
        wxLogWarning("%s: BENCHMARK_TIMEOUT_MULT '%s' is not a number, using 1.0",
                     "GetTimeoutMultiplier", text);
        return 1.0;
    }
    return value;
}
