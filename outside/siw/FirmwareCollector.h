#pragma once

#include "ReportItem.h"

#include <vector>

// BIOS and board from /sys/class/dmi/id: the "BIOS" and "Motherboard" pages,
// each only when the firmware names something.
class FirmwareCollector {
public:
    void AddTo(std::vector<ReportPage>& pages) const;
};
