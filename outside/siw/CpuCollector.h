#pragma once

#include "ReportItem.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// Processors from /proc/cpuinfo (and cpufreq in /sys for the rated clock):
// one item per physical package with its name, clock and cores, and a summary
// with the numbers of physical and logical processors. The page is written
// under its current title "CPU" and, with the same content, under the older
// title "CPU Info", which readers of the earlier layouts look for.
class CpuCollector {
public:
    void AddTo(std::vector<ReportPage>& pages) const;

private:
    struct LogicalProcessor {
        int number = -1;
        int package = 0;
        std::optional<int> core;
        std::optional<int> declaredCores;
        std::string name;
        std::optional<double> megahertz;
    };
    struct Package {
        std::string name;
        std::vector<const LogicalProcessor*> processors;
    };

    static std::vector<LogicalProcessor> ReadProcessors();
    static std::map<int, Package> GroupByPackage(const std::vector<LogicalProcessor>& processors);
    static ReportItem PackageItem(int ordinal, const Package& package);
    static std::optional<std::string> RatedClock(const Package& package);
    static std::optional<std::string> CurrentSpeed(const LogicalProcessor& processor);
    static std::string Megahertz(double value);
};
