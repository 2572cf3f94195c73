#pragma once

#include <string>

// Where the collectors look for the system's pseudo files. Each root can be
// moved by an environment variable, so that tests can describe a fixture tree
// instead of the machine they run on:
//   BENCHMARK_SYSFS_ROOT  (default /sys)
//   BENCHMARK_PROCFS_ROOT (default /proc)
//   BENCHMARK_ETC_ROOT    (default /etc), for os-release and the system locale
class SystemRoots {
public:
    static std::string Sys(const std::string& relative);
    static std::string Proc(const std::string& relative);
    static std::string Etc(const std::string& relative);
    // Whether any root is moved; facts that cannot be redirected (addresses,
    // the X display) are then left out so that a report stays about one tree.
    static bool IsRedirected();

private:
    static std::string Join(const char* variable, const char* fallback, const std::string& relative);
};
