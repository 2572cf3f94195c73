/*
 * Builds two pages. SummaryPage reads totals in kilobytes from /proc/meminfo and shows them in MB.
 * ModulesPage reads each raw SMBIOS type 17 table under /sys/firmware/dmi/entries;
 * ParseMemoryDevice decodes its little-endian fields and TableString looks up the strings it
 * refers to by number. Each page is added only when it holds an item.
 */
#include "MemoryCollector.h"

#include "FileReader.h"
#include "SystemRoots.h"

#include <sstream>

namespace {

uint16_t Word(const std::string& raw, size_t at)
{
    // Little-endian: the bytes 0x00 then 0x40 give 0x4000, which is 16384.
    return static_cast<uint16_t>(static_cast<unsigned char>(raw[at]) | static_cast<unsigned char>(raw[at + 1]) << 8);
}

uint32_t DoubleWord(const std::string& raw, size_t at)
{
    return static_cast<uint32_t>(Word(raw, at)) | static_cast<uint32_t>(Word(raw, at + 2)) << 16;
}

// The table's strings follow its formatted part; they are numbered from 1.
std::string TableString(const std::string& raw, size_t formattedLength, unsigned char number)
{
    // String number 0 means the field has no string.
    if (number == 0)
        return std::string();
    size_t at = formattedLength;
    for (unsigned char i = 1; at < raw.size(); ++i) {
        const size_t end = raw.find('\0', at);
        // Each string ends with a NUL, and an empty one (two NULs in a row) ends the set, so a
        // number past the last string gives an empty result.
        if (end == std::string::npos || end == at)
            return std::string();
        if (i == number)
            return FileReader::Trim(raw.substr(at, end - at));
        at = end + 1;
    }
    return std::string();
}

} // namespace

std::optional<MemoryCollector::Module> MemoryCollector::ParseMemoryDevice(const std::string& raw)
{
    constexpr unsigned char kMemoryDeviceType = 17;
    // The first check covers the fields every entry reads, up to 0x11; the formatted length in
    // byte 1 must also fit inside the data, because every later read is bounded by it.
    if (raw.size() < 0x15 || static_cast<unsigned char>(raw[0]) != kMemoryDeviceType)
        return std::nullopt;
    const size_t length = static_cast<unsigned char>(raw[1]);
    if (length < 0x15 || length > raw.size())
        return std::nullopt;
    Module module;
    const uint16_t size = Word(raw, 0x0C);
    // In SMBIOS, 0 means no module in the slot and 0xFFFF means the size is unknown.
    if (size == 0 || size == 0xFFFF)
        return std::nullopt;
    // 0x7FFF means the size is in the 32-bit extended field at 0x1C, which needs a formatted
    // length of at least 0x20; a set top bit means kilobytes, e.g. 0x8000 | 2048 gives 2 MB.
    if (size == 0x7FFF) {
        if (length < 0x20)
            return std::nullopt;
        module.megabytes = DoubleWord(raw, 0x1C) & 0x7FFFFFFF;
    } else if (size & 0x8000) {
        module.megabytes = (size & 0x7FFF) / 1024;
    } else {
        module.megabytes = size;
    }
    module.locator = TableString(raw, length, static_cast<unsigned char>(raw[0x10]));
    module.bankLocator = TableString(raw, length, static_cast<unsigned char>(raw[0x11]));
    // Each later field is read only when the formatted length covers its last byte, e.g. the speed
    // at 0x15 and 0x16 needs a length of at least 0x17.
    if (length >= 0x17)
        module.speed = Word(raw, 0x15);
    if (length >= 0x18)
        module.manufacturer = TableString(raw, length, static_cast<unsigned char>(raw[0x17]));
    if (length >= 0x1B)
        module.partNumber = TableString(raw, length, static_cast<unsigned char>(raw[0x1A]));
    return module;
}

std::optional<uint64_t> MemoryCollector::MeminfoKilobytes(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The colon is part of the match, so a key is never confused with a longer key that begins
        // with it.
        if (line.compare(0, key.size() + 1, key + ":") != 0)
            continue;
        std::istringstream fields(line.substr(key.size() + 1));
        uint64_t kilobytes = 0;
        // Reading stops at the end of the number, so "MemTotal: 16318480 kB" gives 16318480, shown
        // as 15936 MB.
        if (fields >> kilobytes)
            return kilobytes;
    }
    return std::nullopt;
}

ReportPage MemoryCollector::SummaryPage()
{
    ReportPage page("System Summary");
    const std::optional<std::string> meminfo = FileReader::ReadAll(SystemRoots::Proc("meminfo"));
    if (!meminfo)
        return page;
    const std::optional<uint64_t> total = MeminfoKilobytes(*meminfo, "MemTotal");
    if (!total)
        return page;
    ReportItem& memory = page.items.emplace_back("Memory");
    memory.Add("Physical Memory", std::to_string(*total / 1024) + " MB");
    if (const std::optional<uint64_t> available = MeminfoKilobytes(*meminfo, "MemAvailable"))
        memory.Add("Available Physical Memory", std::to_string(*available / 1024) + " MB");
    // What programs may commit in all: memory and swap together.
    if (const std::optional<uint64_t> swap = MeminfoKilobytes(*meminfo, "SwapTotal"))
        memory.Add("Virtual Memory", std::to_string((*total + *swap) / 1024) + " MB");
    return page;
}

ReportPage MemoryCollector::ModulesPage()
{
    ReportPage page("Memory");
    const std::string folder = SystemRoots::Sys("firmware/dmi/entries");
    for (const std::string& entry : FileReader::ListFolder(folder)) {
        // Entry folders begin with the table type, so only those starting with "17-" hold memory
        // devices.
        if (entry.rfind("17-", 0) != 0)
            continue;
        const std::optional<std::string> raw = FileReader::ReadAll(folder + "/" + entry + "/raw");
        const std::optional<Module> module = raw ? ParseMemoryDevice(*raw) : std::nullopt;
        if (!module)
            continue;
        ReportItem& item = page.items.emplace_back("Device Locator", module->locator);
        item.Add("Capacity", std::to_string(module->megabytes) + " MBytes");
        item.AddIfKnown("Bank Locator", module->bankLocator);
        item.AddIfKnown("Manufacturer", module->manufacturer);
        item.AddIfKnown("Part Number", module->partNumber);
        if (module->speed != 0 && module->speed != 0xFFFF)
            item.Add("Speed", std::to_string(module->speed) + " MHz");
    }
    return page;
}

void MemoryCollector::AddTo(std::vector<ReportPage>& pages) const
{
    ReportPage summary = SummaryPage();
    if (!summary.empty())
        pages.push_back(std::move(summary));
    ReportPage modules = ModulesPage();
    if (!modules.empty())
        pages.push_back(std::move(modules));
}
