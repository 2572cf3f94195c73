/*
 * Builds the "Video" page. It adds one adapter item per DRM card folder and one monitor item per
 * connected connector, described from its EDID when that parses. A current resolution is taken
 * from Wayland outputs, else the X screen, else the console framebuffer. Items for the Wayland
 * outputs come last. Queries of the live session are skipped when the roots are redirected. Item
 * order on the page is adapters, then monitors, then outputs.
 */
#include "VideoCollector.h"

#include "EdidInfo.h"
#include "FileReader.h"
#include "SystemRoots.h"
#include "WaylandSession.h"
#include "XDisplayInfo.h"

#include <cctype>

namespace {

bool IsCard(const std::string& name)
{
    // "card0" passes, while "card" and "card0-HDMI-A-1" fail (the hyphen is not a digit), so
    // connector folders are never taken for adapters.
    if (name.rfind("card", 0) != 0 || name.size() == 4)
        return false;
    for (size_t i = 4; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

std::string HexId(const std::optional<std::string>& text)
{
    if (!text)
        return std::string();
    // "0x1a2b" becomes "1A2B"; a missing file gives an empty id.
    std::string id = text->rfind("0x", 0) == 0 ? text->substr(2) : *text;
    for (char& c : id)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return id;
}

} // namespace

std::string VideoCollector::MemoryText(uint64_t bytes)
{
    // The MB figure truncates whole mebibytes, e.g. 8589934592 gives "8192 MB (8589934592 bytes)".
    return std::to_string(bytes >> 20) + " MB (" + std::to_string(bytes) + " bytes)";
}

ReportItem VideoCollector::Adapter(const std::string& card)
{
    const std::string device = SystemRoots::Sys("class/drm/" + card + "/device");
    const std::optional<std::string> driver = FileReader::LinkTargetName(device + "/driver");
    const std::string vendorId = HexId(FileReader::ReadLine(device + "/vendor"));
    const std::string deviceId = HexId(FileReader::ReadLine(device + "/device"));
    std::string name = driver.value_or("");
    // Example: driver "drv" with ids 1A2B and 3C4D gives "drv (PCI 1A2B:3C4D)"; with no driver
    // only "(PCI 1A2B:3C4D)"; if either id is missing only the driver name is left.
    if (!vendorId.empty() && !deviceId.empty())
        name += (name.empty() ? "" : " ") + std::string("(PCI ") + vendorId + ":" + deviceId + ")";

    ReportItem adapter("Video Adapter");
    if (!name.empty()) {
        adapter.value = name;
        adapter.Add("Name [SIW]", name);
    }
    adapter.AddIfKnown("Driver", driver);
    // The module version is looked up only when the driver link resolves to a name.
    if (driver)
        adapter.AddIfKnown("Driver Version", FileReader::ReadLine(SystemRoots::Sys("module/" + *driver + "/version")));
    adapter.Add("Device", "/dev/dri/" + card);
    ReportItem memory("Memory");
    if (const std::optional<uint64_t> vram = FileReader::ReadNumber(device + "/mem_info_vram_total"))
        memory.Add("Dedicated Video Memory", MemoryText(*vram));
    if (const std::optional<uint64_t> gtt = FileReader::ReadNumber(device + "/mem_info_gtt_total"))
        memory.Add("Shared System Memory", MemoryText(*gtt));
    // The "Memory" group is attached only when at least one of the two totals was readable.
    if (!memory.items.empty())
        adapter.items.push_back(std::move(memory));
    return adapter;
}

std::vector<ReportItem> VideoCollector::Adapters()
{
    std::vector<ReportItem> adapters;
    for (const std::string& entry : FileReader::ListFolder(SystemRoots::Sys("class/drm"))) {
        if (IsCard(entry))
            adapters.push_back(Adapter(entry));
    }
    return adapters;
}

std::vector<ReportItem> VideoCollector::Monitors()
{
    std::vector<ReportItem> monitors;
    for (const std::string& entry : FileReader::ListFolder(SystemRoots::Sys("class/drm"))) {
        // Connector folders are card names that contain a hyphen, and their status must read
        // exactly "connected".
        if (entry.rfind("card", 0) != 0 || entry.find('-') == std::string::npos)
            continue;
        const std::string connector = SystemRoots::Sys("class/drm/" + entry);
        if (FileReader::ReadLine(connector + "/status").value_or("") != "connected")
            continue;
        ReportItem monitor("Monitor");
        // "card0-HDMI-A-1" gives "HDMI-A-1".
        monitor.Add("Connector", entry.substr(entry.find('-') + 1));
        const std::optional<std::string> edid = FileReader::ReadAll(connector + "/edid");
        if (const std::optional<EdidInfo> info = edid ? EdidInfo::Parse(*edid) : std::nullopt) {
            monitor.value = info->ModelText();
            monitor.AddIfKnown("Model", info->ModelText());
            monitor.AddIfKnown("Manufacturer", info->maker);
            monitor.AddIfKnown("Display Size", info->SizeText());
            if (info->nativeWidth > 0 && info->nativeHeight > 0)
                monitor.Add("Native Resolution",
                            std::to_string(info->nativeWidth) + " x " + std::to_string(info->nativeHeight));
        }
        // A monitor is kept even without a parsable EDID, with just its Connector line.
        monitors.push_back(std::move(monitor));
    }
    return monitors;
}

std::vector<DisplayOutput> VideoCollector::WaylandOutputs()
{
    // A fixture tree is being described: the live compositor is not part of it.
    if (SystemRoots::IsRedirected())
        return {};
    const std::optional<WaylandSession> session = WaylandSession::Query();
    // With no Wayland session the list is empty, which makes CurrentResolution fall through to X.
    return session ? session->outputs : std::vector<DisplayOutput>();
}

std::vector<ReportItem> VideoCollector::OutputItems(const std::vector<DisplayOutput>& outputs)
{
    std::vector<ReportItem> items;
    for (const DisplayOutput& output : outputs) {
        ReportItem item("Display Output");
        item.value = output.Describe();
        item.Add("Name", output.name);
        item.Add("Resolution", output.ResolutionText());
        item.Add("Scale", std::to_string(output.scale));
        // A zero refresh rate is omitted; otherwise it is printed in millihertz as stored.
        if (output.refreshMilliHz > 0)
            item.Add("Refresh Rate", std::to_string(output.refreshMilliHz) + " mHz");
        items.push_back(std::move(item));
    }
    return items;
}

std::optional<std::string> VideoCollector::CurrentResolution(const std::vector<DisplayOutput>& waylandOutputs)
{
    // On a Wayland session the compositor's modes are the physical pixels;
    // XWayland's X screen has only the logical size.
    if (!waylandOutputs.empty()) {
        int width = 0;
        int height = 0;
        PhysicalScreenSize(waylandOutputs, width, height);
        return std::to_string(width) + " x " + std::to_string(height);
    }
    if (std::optional<std::string> screen = XDisplayInfo::ScreenResolution())
        return screen;
    // The console framebuffer's size, "1024,768".
    const std::optional<std::string> size = FileReader::ReadLine(SystemRoots::Sys("class/graphics/fb0/virtual_size"));
    const size_t comma = size ? size->find(',') : std::string::npos;
    // "1024,768" gives "1024 x 768"; a missing, leading or trailing comma gives nothing.
    if (comma == std::string::npos || comma == 0 || comma + 1 >= size->size())
        return std::nullopt;
    return size->substr(0, comma) + " x " + size->substr(comma + 1);
}

void VideoCollector::AddTo(std::vector<ReportPage>& pages) const
{
    ReportPage page("Video");
    page.items = Adapters();
    std::vector<ReportItem> monitors = Monitors();
    const std::vector<DisplayOutput> outputs = WaylandOutputs();
    if (const std::optional<std::string> resolution = CurrentResolution(outputs)) {
        // A bare "Monitor" item is created so the resolution is reported even when no connector is
        // connected.
        if (monitors.empty())
            monitors.emplace_back("Monitor");
        // The screen as a whole; the readers take the first monitor's.
        auto& items = monitors.front().items;
        // Inserted first among the first monitor's children, ahead of its Connector line.
        items.insert(items.begin(), ReportItem("Current Resolution", *resolution));
    }
    for (ReportItem& monitor : monitors)
        page.items.push_back(std::move(monitor));
    for (ReportItem& output : OutputItems(outputs))
        page.items.push_back(std::move(output));
    if (!page.empty())
        pages.push_back(std::move(page));
}
