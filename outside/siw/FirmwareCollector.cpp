/*
 * Reads the DMI names in /sys/class/dmi/id into a "BIOS" page of plain fields and a "Motherboard"
 * page of "Summary" and "System" groups; a field, group or page appears only when something is
 * known.
 */
#include "FirmwareCollector.h"

#include "FileReader.h"
#include "SystemRoots.h"

#include <string>

namespace {

std::optional<std::string> Dmi(const char* name)
{
    return FileReader::ReadLine(SystemRoots::Sys(std::string("class/dmi/id/") + name));
}

} // namespace

void FirmwareCollector::AddTo(std::vector<ReportPage>& pages) const
{
    ReportPage bios("BIOS");
    // A nameless item serves only to collect fields through AddIfKnown; its fields then become the
    // page's items.
    ReportItem holder;
    holder.AddIfKnown("BIOS Vendor", Dmi("bios_vendor"));
    holder.AddIfKnown("BIOS Version", Dmi("bios_version"));
    holder.AddIfKnown("BIOS Date", Dmi("bios_date"));
    bios.items = std::move(holder.items);
    if (!bios.empty())
        pages.push_back(std::move(bios));

    ReportItem summary("Summary");
    summary.AddIfKnown("Manufacturer", Dmi("board_vendor"));
    summary.AddIfKnown("Model", Dmi("board_name"));
    summary.AddIfKnown("Version", Dmi("board_version"));
    ReportItem system("System");
    system.AddIfKnown("Manufacturer", Dmi("sys_vendor"));
    system.AddIfKnown("Product", Dmi("product_name"));
    ReportPage board("Motherboard");
    if (!summary.items.empty())
        board.items.push_back(std::move(summary));
    if (!system.items.empty())
        board.items.push_back(std::move(system));
    if (!board.empty())
        pages.push_back(std::move(board));
}
