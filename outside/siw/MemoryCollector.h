#pragma once

#include "ReportItem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Memory: totals from /proc/meminfo (the "System Summary" page) and the
// installed modules from the firmware's memory device tables
// (/sys/firmware/dmi/entries/17-*/raw, usually readable by root only; without
// them the "Memory" page is left out).
class MemoryCollector {
public:
    void AddTo(std::vector<ReportPage>& pages) const;

    struct Module {
        std::string locator;
        std::string bankLocator;
        std::string manufacturer;
        std::string partNumber;
        uint64_t megabytes = 0;
        unsigned speed = 0;
    };
    // A memory device table entry (type 17); nothing for an empty slot or a
    // table that is too short.
    static std::optional<Module> ParseMemoryDevice(const std::string& raw);

private:
    static std::optional<uint64_t> MeminfoKilobytes(const std::string& text, const std::string& key);
    static ReportPage SummaryPage();
    static ReportPage ModulesPage();
};
