#pragma once

#include <cstdlib>
#include <string>

// The source tree and the build tree of the tests being run. The environment
// (TARVIK_SOURCE_DIR, TARVIK_BUILD_DIR) wins, so that a test program can be
// pointed at another tree; otherwise the trees it was built from.
inline std::string SourceDir()
{
    const char* dir = std::getenv("TARVIK_SOURCE_DIR");
    return dir != nullptr ? dir : TARVIK_TEST_SOURCE_DIR;
}

inline std::string BuildDir()
{
    const char* dir = std::getenv("TARVIK_BUILD_DIR");
    return dir != nullptr ? dir : TARVIK_TEST_BUILD_DIR;
}
