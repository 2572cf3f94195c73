#pragma once

#include <cstdio>
#include <cstdlib>

// A property the input broke: the message names it, and the run ends as a
// crash so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition, message)                                                   \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "fuzz check failed: %s (%s)\n", message, #condition);  \
            std::abort();                                                                \
        }                                                                                \
    } while (false)
