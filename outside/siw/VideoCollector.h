#pragma once

#include "ReportItem.h"

#include <optional>
#include <string>
#include <vector>

// Graphics from /sys/class/drm (adapters, and monitors through their EDID),
// the X display's current resolution or, without one, the framebuffer's.
// Memory sizes are given only where the driver publishes them (amdgpu's
// mem_info_* files); nothing is estimated.
class VideoCollector {
public:
    void AddTo(std::vector<ReportPage>& pages) const;

private:
    static std::vector<ReportItem> Adapters();
    static ReportItem Adapter(const std::string& card);
    static std::vector<ReportItem> Monitors();
    static std::optional<std::string> CurrentResolution();
    static std::string MemoryText(uint64_t bytes);
};
