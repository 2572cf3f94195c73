#pragma once

#include "SysDesParse.h"

// The reports of library release 1.0.20091002, and the base of every later
// release: it answers all summary items; later releases change query texts and
// override the few operations whose report layout changed.
class SysDesParseSIW_2009_10_02 : public SysDesParse {
public:
    explicit SysDesParseSIW_2009_10_02(Xml2Document& document);

    bool HasBattery() const override;
    bool HasBatteryLifePercent() const override;
    int GetDesignedCapacity(int index) const override;
    int GetFullChargedCapacity(int index) const override;
    bool GetBatteries(wxArrayString& batteries) const override;
    bool HasPowerPolicy() const override;
    int GetSleepAfter() const override;
    int GetDisplayOffAfter() const override;
    wxString GetActivePowerScheme() const override;
    int GetPhysicalMemory() const override;
    int GetInstalledMemory() const override;
    bool HasCpuCount() const override;
    int GetCoreCount() const override;
    int GetLogicalProcessorCount() const override;
    int GetPhysicalProcessorCount() const override;
    wxString GetCpuName() const override;
    wxString GetCpuClock() const override;
    bool HasMotherboard() const override;
    wxString GetMotherboardManufacturer() const override;
    wxString GetMotherboardModel() const override;
    bool HasStorage() const override;
    int GetDiskCount() const override;
    bool GetDisks(wxArrayString& disks) const override;
    wxString GetWriteCacheSetting(int diskIndex) const override;
    wxString GetCachePowerProtected(int diskIndex) const override;
    bool HasGraphics() const override;
    bool HasDiscreteGraphics() const override;
    bool HasOtherGraphics() const override;
    int GetMaxDedicatedVideoMemory() const override;
    int GetReserved() const override;
    bool GetDisplayAdapters(wxArrayString& adapters) const override;
    bool GetDisplayDriverVersions(wxArrayString& versions) const override;
    bool HasHdVideoCapture() const override;
    bool HasOperatingSystem() const override;
    wxString GetOsName() const override;
    wxString GetKernelVersion() const override;
    wxString GetOsLanguage() const override;
    wxString GetScreenResolution() const override;
    wxString GetDisplaySize() const override;
    wxString GetBrightness() const override;
    wxString GetMonitorModel() const override;
    wxString GetOnBatteryPercentA() const override;
    wxString GetOnBatteryPercentB() const override;
    wxString GetOnBatteryTimeout() const override;
    bool HasBios() const override;
    wxString GetBios() const override;
    bool GetNetworkAdapters(wxArrayString& names, wxArrayString& addresses) const override;
    wxString GetVirtualMemory() const override;
    wxString GetVisualFxSetting() const override;
    wxString GetDesktopComposition() const override;
    bool HasVolumeLevel() const override;
    int GetVolumeLevel() const override;
    void AddGraphicsFromReport() override;

protected:
    void InitQueries() override;

    // The "graphics" element appended under "additional", or an empty node
    // when there is no "additional" element to append it to.
    Xml2Node AppendGraphicsElement();
    // One adapter "item" of the graphics element, in the order its readers expect.
    static void AppendGraphicsItem(Xml2Node& graphics, const wxString& description, const wxString& discrete,
                                   const wxString& dedicatedVideoMemory, const wxString& dedicatedSystemMemory,
                                   const wxString& sharedSystemMemory);
    // A child element holding the text exactly as it came out of the document.
    static Xml2Node AddTextElement(Xml2Node& parent, const wxString& name, const wxString& text);

    // The Value of the first item of the relative query, prefixed by a blank,
    // or nothing when no item is found (the pieces of the battery and BIOS texts).
    wxString BlankAndValue(const Xml2Node& context, const wxString& expression) const;

private:
    int BatteryCapacity(const wxString& itemQuery, const char* notInMilliwattHours, int index) const;
    // The count written as a number word in the CPU count text, between the
    // last "/" before the marker and the marker.
    int CountBeforeMarker(const wxString& marker, bool afterLastSlash) const;
    // Whether an adapter of "additional/graphics" has the Discrete text, the
    // walk stopping at the first adapter that does not say.
    bool HasGraphicsWithDiscrete(const wxString& discrete) const;
    wxString PolicyForDisk(QueryId id, int diskIndex) const;
};
