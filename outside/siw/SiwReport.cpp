/*
 * Runs the collectors selected by three option masks and gathers their pages into a Report, whose
 * section order and page order follow the call order here. Collect fills hardware first, then
 * software, then network, and ToXml serialises the result. Collectors that emit several page kinds
 * are run once and their pages are filtered by title afterwards.
 */
#include "SiwReport.h"

#include "BatteryCollector.h"
#include "CpuCollector.h"
#include "FirmwareCollector.h"
#include "MemoryCollector.h"
#include "NetworkCollector.h"
#include "OsCollector.h"
#include "PowerPolicyCollector.h"
#include "ReportWriter.h"
#include "SoundCollector.h"
#include "StorageCollector.h"
#include "VideoCollector.h"

#include <algorithm>

SiwReport::SiwReport(uint32_t software, uint32_t hardware, uint32_t network)
    : m_software(software)
    , m_hardware(hardware)
    , m_network(network)
{
}

void SiwReport::CollectHardware(Report& report) const
{
    std::vector<ReportPage>& pages = report.hardware;
    // The memory collector runs once if either bit is set. A page titled "System Summary" follows
    // kSystemSummary, and every other page it emits follows kMemoryModules.
    if (m_hardware & (kSystemSummary | kMemoryModules)) {
        std::vector<ReportPage> memory;
        MemoryCollector().AddTo(memory);
        for (ReportPage& page : memory) {
            const bool wanted = page.title == "System Summary" ? (m_hardware & kSystemSummary) != 0
                                                               : (m_hardware & kMemoryModules) != 0;
            if (wanted)
                pages.push_back(std::move(page));
        }
    }
    if (m_hardware & kProcessors)
        CpuCollector().AddTo(pages);
    if (m_hardware & (kBios | kMotherboard)) {
        std::vector<ReportPage> firmware;
        FirmwareCollector().AddTo(firmware);
        for (ReportPage& page : firmware) {
            // Likewise, the "BIOS" page follows kBios and any other firmware page follows
            // kMotherboard.
            const bool wanted = page.title == "BIOS" ? (m_hardware & kBios) != 0 : (m_hardware & kMotherboard) != 0;
            if (wanted)
                pages.push_back(std::move(page));
        }
    }
    if (m_hardware & kStorage)
        StorageCollector().AddTo(pages);
    if (m_hardware & kVideo)
        VideoCollector().AddTo(pages);
    if (m_hardware & kBatteries)
        BatteryCollector().AddTo(pages);
    if (m_hardware & kPowerPolicy)
        PowerPolicyCollector().AddTo(pages);
    if (m_hardware & kSound)
        SoundCollector().AddTo(pages);
}

Report SiwReport::Collect() const
{
    Report report;
    report.title = kTitle;
    CollectHardware(report);
    // The software and network sections each consult a single bit; all other bits in those masks
    // have no effect.
    if (m_software & kOperatingSystem)
        OsCollector().AddTo(report.software);
    if (m_network & kInterfaces)
        NetworkCollector().AddTo(report.network);
    return report;
}

std::string SiwReport::ToXml() const
{
    return ReportWriter::ToXml(Collect());
}
