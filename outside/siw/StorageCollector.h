#pragma once

#include "ReportItem.h"

#include <cstdint>
#include <string>
#include <vector>

// Disks from /sys/block: every block device backed by a device (so no loop,
// RAM or mapper devices), in name order, as "Disk 0", "Disk 1" ... with model,
// size and the removable flag.
class StorageCollector {
public:
    void AddTo(std::vector<ReportPage>& pages) const;

    // "500 GB" style size in decimal units, as disk makers label them.
    static std::string SizeText(uint64_t bytes);
};
