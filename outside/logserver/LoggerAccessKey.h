#pragma once

#include <string>

// The key a caller must present to read the records: the setting
// BENCHMARK_LOGGER_KEY when it is set, otherwise the built-in key, built at
// run time from the installation's key source (key text kLoggerKeyText). The
// harness builds it the same way. Empty when the setting is not a usable key
// (32 lower-case letters and digits), so that nothing is handed out on a
// mistaken setting.
std::string LoggerAccessKey();

constexpr int kLoggerKeyText = 5;
