/*
 * Each getter with an inline body returns a fixed value without reading the document. Tests give
 * false, counts and capacities give 0, texts give "Unknown", and the reserved figure and the
 * volume level give -1. Only the two tests defined out of line consult the document. Index and
 * array arguments are ignored, so a caller's arrays come back as they were passed.
 */
#pragma once

#include "SysDesParse.h"

// The parser for a description without a report (collection skipped or
// failed): sets no query text and answers every item with its neutral
// result. The motherboard and graphics tests still look their (empty)
// queries up, as every parser does, and so answer false.
class SysDesParseSIW_NULL : public SysDesParse {
public:
    explicit SysDesParseSIW_NULL(Xml2Document& document);

    bool HasBattery() const override { return false; }
    bool HasBatteryLifePercent() const override { return false; }
    // The battery index is ignored; every index gives 0.
    int GetDesignedCapacity(int) const override { return 0; }
    int GetFullChargedCapacity(int) const override { return 0; }
    // The array is left untouched, and false tells the caller there is nothing in it.
    bool GetBatteries(wxArrayString&) const override { return false; }
    bool HasPowerPolicy() const override { return false; }
    int GetSleepAfter() const override { return 0; }
    int GetDisplayOffAfter() const override { return 0; }
    wxString GetActivePowerScheme() const override { return kUnknown; }
    int GetPhysicalMemory() const override { return 0; }
    int GetInstalledMemory() const override { return 0; }
    bool HasCpuCount() const override { return false; }
    int GetCoreCount() const override { return 0; }
    int GetLogicalProcessorCount() const override { return 0; }
    int GetPhysicalProcessorCount() const override { return 0; }
    wxString GetCpuName() const override { return kUnknown; }
    wxString GetCpuClock() const override { return kUnknown; }
    bool HasMotherboard() const override;
    wxString GetMotherboardManufacturer() const override { return kUnknown; }
    wxString GetMotherboardModel() const override { return kUnknown; }
    bool HasStorage() const override { return false; }
    int GetDiskCount() const override { return 0; }
    // Like GetBatteries, the disk array stays as passed.
    bool GetDisks(wxArrayString&) const override { return false; }
    wxString GetWriteCacheSetting(int) const override { return kUnknown; }
    wxString GetCachePowerProtected(int) const override { return kUnknown; }
    bool HasGraphics() const override;
    bool HasDiscreteGraphics() const override { return false; }
    bool HasOtherGraphics() const override { return false; }
    int GetMaxDedicatedVideoMemory() const override { return 0; }
    // The neutral reserved figure is -1, not the 0 used for the other numbers.
    int GetReserved() const override { return -1; }
    bool GetDisplayAdapters(wxArrayString&) const override { return false; }
    bool GetDisplayDriverVersions(wxArrayString&) const override { return false; }
    bool HasHdVideoCapture() const override { return false; }
    bool HasOperatingSystem() const override { return false; }
    wxString GetOsName() const override { return kUnknown; }
    wxString GetKernelVersion() const override { return kUnknown; }
    wxString GetOsLanguage() const override { return kUnknown; }
    wxString GetScreenResolution() const override { return kUnknown; }
    wxString GetDisplaySize() const override { return kUnknown; }
    wxString GetBrightness() const override { return kUnknown; }
    wxString GetMonitorModel() const override { return kUnknown; }
    wxString GetOnBatteryPercentA() const override { return kUnknown; }
    wxString GetOnBatteryPercentB() const override { return kUnknown; }
    wxString GetOnBatteryTimeout() const override { return kUnknown; }
    bool HasBios() const override { return false; }
    wxString GetBios() const override { return kUnknown; }
    // Both arrays are left as passed.
    bool GetNetworkAdapters(wxArrayString&, wxArrayString&) const override { return false; }
    wxString GetVirtualMemory() const override { return kUnknown; }
    wxString GetVisualFxSetting() const override { return kUnknown; }
    wxString GetDesktopComposition() const override { return kUnknown; }
    bool HasVolumeLevel() const override { return false; }
    // -1 is also what the release 20111029a parser returns when the level cannot be read.
    int GetVolumeLevel() const override { return -1; }
    // No graphics entries are added.
    void AddGraphicsFromReport() override {}

protected:
    void InitQueries() override {}

private:
    // The same text the report parsers give for a missing value, as MonitorValue in release
    // 20120125 does.
    static constexpr const char* kUnknown = "Unknown";
};
