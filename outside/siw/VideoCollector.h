#pragma once

#include "DisplayOutput.h"
#include "ReportItem.h"

#include <optional>
#include <string>
#include <vector>

// Graphics from /sys/class/drm (adapters, and monitors through their EDID),
// the screen's current resolution (the Wayland compositor's outputs in
// physical pixels, else the X display's, else the framebuffer's) and, on a
// Wayland session, each output's mode, scale and refresh rate.
// Memory sizes are given only where the driver publishes them (amdgpu's
// mem_info_* files); nothing is estimated.
class VideoCollector {
public:
    void AddTo(std::vector<ReportPage>& pages) const;

private:
    static std::vector<ReportItem> Adapters();
    static ReportItem Adapter(const std::string& card);
    static std::vector<ReportItem> Monitors();
    static std::vector<DisplayOutput> WaylandOutputs();
    static std::vector<ReportItem> OutputItems(const std::vector<DisplayOutput>& outputs);
    static std::optional<std::string> CurrentResolution(const std::vector<DisplayOutput>& waylandOutputs);
    static std::string MemoryText(uint64_t bytes);
};
