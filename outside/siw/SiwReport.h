#pragma once

#include "ReportItem.h"

#include <cstdint>
#include <string>

// Builds the report from the collectors that the option bits select.
// Software bits: 0x1 operating system. Hardware bits: 0x1 system summary,
// 0x2 processors, 0x4 memory modules, 0x8 BIOS, 0x10 motherboard, 0x20 storage,
// 0x40 video, 0x80 batteries, 0x100 power policy, 0x200 sound.
// Network bits: 0x1 network interfaces. Other bits are accepted and ignored.
class SiwReport {
public:
    static constexpr const char* kTitle = "SIW SDK 2015 v5.5.1208";

    enum SoftwareSection : uint32_t { kOperatingSystem = 0x1 };
    enum HardwareSection : uint32_t {
        kSystemSummary = 0x1,
        kProcessors = 0x2,
        kMemoryModules = 0x4,
        kBios = 0x8,
        kMotherboard = 0x10,
        kStorage = 0x20,
        kVideo = 0x40,
        kBatteries = 0x80,
        kPowerPolicy = 0x100,
        kSound = 0x200,
    };
    enum NetworkSection : uint32_t { kInterfaces = 0x1 };

    SiwReport(uint32_t software, uint32_t hardware, uint32_t network);
    Report Collect() const;
    std::string ToXml() const;

private:
    void CollectHardware(Report& report) const;

    uint32_t m_software;
    uint32_t m_hardware;
    uint32_t m_network;
};
