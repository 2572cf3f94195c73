#pragma once

#include <wx/string.h>

#include <cstdint>

// The idle timeouts of the active power scheme on mains power: until the
// system sleeps, the display turns off and the disks spin down. The harness's
// timeout actions make one, read it, and return or change one timeout.
// This system has no power schemes of that kind: Get only resets the fields
// (so every timeout reads as zero) and Set changes nothing.
class PowerScheme {
public:
    PowerScheme() = default;

    // Resets every field to empty or zero, then fills what the system offers.
    void Get();
    // Writes the sleep, monitor and disk timeouts into the active scheme.
    void Set();

    std::uint32_t GetMonitorTimeout() const { return m_monitorTimeout; }
    void SetMonitorTimeout(std::uint32_t seconds) { m_monitorTimeout = seconds; }
    std::uint32_t GetDiskTimeout() const { return m_diskTimeout; }
    void SetDiskTimeout(std::uint32_t seconds) { m_diskTimeout = seconds; }
    std::uint32_t GetSleepTimeout() const { return m_sleepTimeout; }
    void SetSleepTimeout(std::uint32_t seconds) { m_sleepTimeout = seconds; }

    const wxString& GetName() const { return m_name; }
    const wxString& GetDescription() const { return m_description; }
    std::uint8_t GetThrottlePolicy() const { return m_throttlePolicy; }
    std::uint8_t GetOptimizeForPower() const { return m_optimizeForPower; }
    std::uint32_t GetHibernateTimeout() const { return m_hibernateTimeout; }
    bool IsFilled() const { return m_filled != 0; }

private:
    void Reset();

    wxString m_name;
    wxString m_description;
    std::uint8_t m_throttlePolicy = 0;
    std::uint32_t m_monitorTimeout = 0;
    std::uint32_t m_diskTimeout = 0;
    std::uint32_t m_sleepTimeout = 0;
    std::uint8_t m_optimizeForPower = 0;
    // Counted from the start of idleness, not from the start of sleep.
    std::uint32_t m_hibernateTimeout = 0;
    std::uint8_t m_filled = 0;
};
