/*
 * Builds the "Storage Devices" page from the block folder under the sys root. It lists one "Disk
 * N" item per block device that has a device link, with model, size, removable flag, device path,
 * serial and media type, each added when readable. SizeText formats byte counts in decimal units.
 */
#include "StorageCollector.h"

#include "FileReader.h"
#include "SystemRoots.h"

#include <cmath>
#include <cstdio>

std::string StorageCollector::SizeText(uint64_t bytes)
{
    constexpr double kGigabyte = 1e9;
    constexpr double kMegabyte = 1e6;
    // Examples: 500107862016 bytes gives "500 GB", 1500000000 gives "1.5 GB", and 256000000 gives
    // "256 MB"; only sizes from 1 to 10 GB get a decimal place.
    if (bytes >= 10 * kGigabyte)
        return std::to_string(std::llround(bytes / kGigabyte)) + " GB";
    if (bytes >= kGigabyte) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f GB", bytes / kGigabyte);
        return text;
    }
    return std::to_string(std::llround(bytes / kMegabyte)) + " MB";
}

void StorageCollector::AddTo(std::vector<ReportPage>& pages) const
{
    ReportPage page("Storage Devices");
    int index = 0;
    for (const std::string& name : FileReader::ListFolder(SystemRoots::Sys("block"))) {
        const std::string folder = SystemRoots::Sys("block/" + name);
        // Devices without a device link are skipped, and index counts only the kept disks.
        if (!FileReader::Exists(folder + "/device"))
            continue;
        std::optional<std::string> model = FileReader::ReadLine(folder + "/device/model");
        // The vendor is prefixed only when it is not "ATA", does not start with "0x" and is not
        // already the start of the model, so the vendor is never doubled.
        const std::optional<std::string> vendor = FileReader::ReadLine(folder + "/device/vendor");
        // SCSI-style devices name their maker apart; "ATA" names only the bus.
        if (model && vendor && *vendor != "ATA" && vendor->rfind("0x", 0) != 0 && model->rfind(*vendor, 0) != 0)
            model = *vendor + " " + *model;
        ReportItem& disk = page.items.emplace_back("Disk " + std::to_string(index++));
        disk.value = model;
        disk.AddIfKnown("Model", model);
        if (const std::optional<uint64_t> sectors = FileReader::ReadNumber(folder + "/size"))
            disk.Add("Size", SizeText(*sectors * 512));
        if (const std::optional<uint64_t> removable = FileReader::ReadNumber(folder + "/removable"))
            disk.Add("Removable", *removable != 0 ? "Yes" : "No");
        disk.Add("Device", "/dev/" + name);
        std::optional<std::string> serial = FileReader::ReadLine(folder + "/device/serial");
        // The serial is tried under the device folder first, then in the block folder itself.
        if (!serial)
            serial = FileReader::ReadLine(folder + "/serial");
        disk.AddIfKnown("Serial Number", serial);
        if (const std::optional<uint64_t> rotational = FileReader::ReadNumber(folder + "/queue/rotational"))
            disk.Add("Media Type", *rotational != 0 ? "Rotating disk" : "Solid state");
    }
    if (!page.empty())
        pages.push_back(std::move(page));
}
