/*
 * Builds the "CPU" page from /proc/cpuinfo. ReadProcessors turns each "processor" block into a
 * LogicalProcessor, GroupByPackage gathers these by physical id into Packages that point back into
 * that vector, and PackageItem writes one item per package, asking the cpufreq files in /sys for
 * clocks before falling back to cpuinfo's MHz. The vector must outlive the packages, which AddTo
 * ensures by holding both as locals.
 */
#include "CpuCollector.h"

#include "FileReader.h"
#include "SystemRoots.h"

#include <cmath>
#include <set>
#include <sstream>

namespace {

// Only text that is wholly a number counts, so "4 cores" or "" give nothing; exceptions from stoi
// on bad or out-of-range text are swallowed.
std::optional<int> ToInt(const std::string& text)
{
    try {
        size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used == text.size())
            return value;
    } catch (...) {
    }
    return std::nullopt;
}

// Same rule as ToInt, and zero or negative values are refused too, so a clock of 0 is treated as
// missing.
std::optional<double> ToDouble(const std::string& text)
{
    try {
        size_t used = 0;
        const double value = std::stod(text, &used);
        if (used == text.size() && value > 0)
            return value;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

std::vector<CpuCollector::LogicalProcessor> CpuCollector::ReadProcessors()
{
    std::vector<LogicalProcessor> processors;
    const std::optional<std::string> text = FileReader::ReadAll(SystemRoots::Proc("cpuinfo"));
    if (!text)
        return processors;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = FileReader::Trim(line.substr(0, colon));
        const std::string value = FileReader::Trim(line.substr(colon + 1));
        // A "processor" line opens a new record; when its number cannot be read, the record's
        // position in the list is used instead.
        if (key == "processor") {
            processors.emplace_back();
            processors.back().number = ToInt(value).value_or(static_cast<int>(processors.size()) - 1);
            continue;
        }
        // Fields before the first "processor" line have no record to go to.
        if (processors.empty())
            continue;
        LogicalProcessor& current = processors.back();
        // A missing or unreadable physical id leaves the processor in package 0.
        if (key == "physical id")
            current.package = ToInt(value).value_or(0);
        else if (key == "core id")
            current.core = ToInt(value);
        else if (key == "cpu cores")
            current.declaredCores = ToInt(value);
        else if (key == "model name")
            current.name = value;
        else if (key == "cpu MHz")
            current.megahertz = ToDouble(value);
    }
    return processors;
}

std::map<int, CpuCollector::Package> CpuCollector::GroupByPackage(const std::vector<LogicalProcessor>& processors)
{
    std::map<int, Package> packages;
    for (const LogicalProcessor& processor : processors) {
        // Packages come out ordered by physical id; each takes the first non-empty model name
        // among its processors and points at them rather than copying them.
        Package& package = packages[processor.package];
        if (package.name.empty())
            package.name = processor.name;
        package.processors.push_back(&processor);
    }
    return packages;
}

std::string CpuCollector::Megahertz(double value)
{
    // Rounds to the nearest whole MHz, e.g. 2893.4 gives "2893 MHz".
    return std::to_string(static_cast<long long>(std::llround(value))) + " MHz";
}

std::optional<std::string> CpuCollector::RatedClock(const Package& package)
{
    const LogicalProcessor& first = *package.processors.front();
    const std::string cpufreq = "devices/system/cpu/cpu" + std::to_string(first.number) + "/cpufreq/";
    // cpufreq gives kilohertz, so 3600000 becomes "3600 MHz"; the first processor's limit is
    // reported for the whole package.
    if (const std::optional<uint64_t> kilohertz = FileReader::ReadNumber(SystemRoots::Sys(cpufreq + "cpuinfo_max_freq")))
        return Megahertz(static_cast<double>(*kilohertz) / 1000.0);
    if (first.megahertz)
        return Megahertz(*first.megahertz);
    return std::nullopt;
}

std::optional<std::string> CpuCollector::CurrentSpeed(const LogicalProcessor& processor)
{
    const std::string path = "devices/system/cpu/cpu" + std::to_string(processor.number) + "/cpufreq/scaling_cur_freq";
    if (const std::optional<uint64_t> kilohertz = FileReader::ReadNumber(SystemRoots::Sys(path)))
        return Megahertz(static_cast<double>(*kilohertz) / 1000.0);
    if (processor.megahertz)
        return Megahertz(*processor.megahertz);
    return std::nullopt;
}

ReportItem CpuCollector::PackageItem(int ordinal, const Package& package)
{
    ReportItem item("Processor " + std::to_string(ordinal), package.name);
    item.AddIfKnown("CPU Name", package.name);
    item.AddIfKnown("CPU Clock", RatedClock(package));

    // One representative logical processor per core: the first one met.
    std::map<int, const LogicalProcessor*> cores;
    // A single processor without a core id makes every logical processor count as its own core.
    bool coreIdsKnown = true;
    for (const LogicalProcessor* processor : package.processors) {
        if (!processor->core)
            coreIdsKnown = false;
        else
            cores.emplace(*processor->core, processor);
    }
    std::vector<const LogicalProcessor*> representatives;
    if (coreIdsKnown) {
        for (const auto& [id, processor] : cores)
            representatives.push_back(processor);
    } else {
        representatives = package.processors;
    }
    const LogicalProcessor& first = *package.processors.front();
    size_t coreCount = representatives.size();
    // With core ids 0 to 3 on 8 logical processors the map gives 4 cores; without ids, a "cpu
    // cores" of 4 gives a count of 4 and lists the first 4 logical processors.
    if (!coreIdsKnown && first.declaredCores && *first.declaredCores > 0)
        coreCount = static_cast<size_t>(*first.declaredCores);

    ReportItem& coresItem = item.Add("Number of Cores", std::to_string(coreCount));
    // Stops at the shorter of the two, since the declared count may exceed the processors listed.
    for (size_t i = 0; i < representatives.size() && i < coreCount; ++i) {
        ReportItem& core = coresItem.AddGroup("Core #" + std::to_string(i + 1));
        core.AddIfKnown("Speed", CurrentSpeed(*representatives[i]));
    }
    item.Add("Number of Logical Processors", std::to_string(package.processors.size()));
    return item;
}

void CpuCollector::AddTo(std::vector<ReportPage>& pages) const
{
    const std::vector<LogicalProcessor> processors = ReadProcessors();
    if (processors.empty())
        return;
    const std::map<int, Package> packages = GroupByPackage(processors);

    ReportPage page("CPU");
    ReportItem& summary = page.items.emplace_back("Summary");
    summary.Add("Number of Physical Processors", std::to_string(packages.size()));
    summary.Add("Number of Logical Processors", std::to_string(processors.size()));
    int ordinal = 1;
    for (const auto& [id, package] : packages)
        page.items.push_back(PackageItem(ordinal++, package));

    // The copy must be taken before page is moved out.
    ReportPage olderTitle = page;
    olderTitle.title = "CPU Info";
    pages.push_back(std::move(page));
    pages.push_back(std::move(olderTitle));
}
