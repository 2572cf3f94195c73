#pragma once

#include "Xml2Document.h"
#include "Xml2Node.h"
#include "Xml2NodeList.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>

// Reads the summary items of a system description (a "sysinfo" document: the
// system-information report under "report" and our own facts under
// "additional"). The report's layout changes with every release of the
// system-information library, so there is one parser class per known release,
// each deriving from the one before and changing only what its release
// changed: some XPath texts of the query table, and a few operations.
//
// A parser reads the document it is given and never owns it. Nothing a parser
// answers fails: a missing node gives the neutral result of the operation.
class SysDesParse {
public:
    // The query table. Each entry is an XPath text (Q23 is an attribute name);
    // the numbers in the comments are the slots of the table.
    enum QueryId {
        kHardwareSection,         // Q0
        kSoftwareSection,         // Q1
        kNetworkSection,          // Q2
        kCpuPage,                 // Q3
        kSystemSummaryPage,       // Q4
        kBatteryPage,             // Q5
        kBatteryLifePercent,      // Q6
        kBiosPage,                // Q7
        kPowerPolicyPage,         // Q8
        kSleepAfterPluggedIn,     // Q9
        kDisplayOffPluggedIn,     // Q10
        kActivePowerPlan,         // Q11
        kPhysicalMemory,          // Q12
        kMemoryCapacities,        // Q13
        kCpuCount,                // Q14
        kUnusedQuery15,           // Q15
        kCoreCounts,              // Q16
        kCpuNames,                // Q17
        kCpuClocks,               // Q18
        kFirstCoreSpeeds,         // Q19
        kLogicalProcessors,       // Q20
        kPhysicalProcessors,      // Q21
        kStorageDevices,          // Q22
        kDiskLabelAttribute,      // Q23
        kWriteCacheSettings,      // Q24
        kCachePowerProtection,    // Q25
        kGraphics,                // Q26
        kVideoPage,               // Q27
        kDisplayAdapters,         // Q28
        kCurrentResolution,       // Q29
        kMonitorModel,            // Q30
        kDisplaySize,             // Q31
        kBrightness,              // Q32
        kOnBatteryPercentA,       // Q33
        kOnBatteryPercentB,       // Q34
        kOnBatteryTimeout,        // Q35
        kHdVideoCapture,          // Q36
        kOperatingSystem,         // Q37
        kOsName,                  // Q38
        kKernelVersion,           // Q39
        kOsLanguage,              // Q40
        kMotherboardPage,         // Q41
        kMotherboardManufacturer, // Q42
        kMotherboardModel,        // Q43
        kAdditional,              // Q44
        kNetworkAdapters,         // Q45
        kVirtualMemory,           // Q46
        kVisualFxSetting,         // Q47
        kDesktopComposition,      // Q48
        kVolumeLevel,             // Q49
        kQueryCount
    };

    explicit SysDesParse(Xml2Document& document);
    virtual ~SysDesParse() = default;
    SysDesParse(const SysDesParse&) = delete;
    SysDesParse& operator=(const SysDesParse&) = delete;

    // The summary items, in slot order (0 to 52; slot 53 is InitQueries below).
    virtual bool HasBattery() const = 0;                                   // 0
    virtual bool HasBatteryLifePercent() const = 0;                        // 1
    virtual int GetDesignedCapacity(int index) const = 0;                  // 2, mWh
    virtual int GetFullChargedCapacity(int index) const = 0;               // 3, mWh
    virtual bool GetBatteries(wxArrayString& batteries) const = 0;         // 4
    virtual bool HasPowerPolicy() const = 0;                               // 5
    virtual int GetSleepAfter() const = 0;                                 // 6, seconds
    virtual int GetDisplayOffAfter() const = 0;                            // 7, seconds
    virtual wxString GetActivePowerScheme() const = 0;                     // 8
    virtual int GetPhysicalMemory() const = 0;                             // 9
    virtual int GetInstalledMemory() const = 0;                            // 10, MB
    virtual bool HasCpuCount() const = 0;                                  // 11
    virtual int GetCoreCount() const = 0;                                  // 12
    virtual int GetLogicalProcessorCount() const = 0;                      // 13
    virtual int GetPhysicalProcessorCount() const = 0;                     // 14
    virtual wxString GetCpuName() const = 0;                               // 15
    virtual wxString GetCpuClock() const = 0;                              // 16
    virtual bool HasMotherboard() const = 0;                               // 17
    virtual wxString GetMotherboardManufacturer() const = 0;               // 18
    virtual wxString GetMotherboardModel() const = 0;                      // 19
    virtual bool HasStorage() const = 0;                                   // 20
    virtual int GetDiskCount() const = 0;                                  // 21
    virtual bool GetDisks(wxArrayString& disks) const = 0;                 // 22
    virtual wxString GetWriteCacheSetting(int diskIndex) const = 0;        // 23
    virtual wxString GetCachePowerProtected(int diskIndex) const = 0;      // 24
    virtual bool HasGraphics() const = 0;                                  // 25
    virtual bool HasDiscreteGraphics() const = 0;                          // 26
    virtual bool HasOtherGraphics() const = 0;                             // 27
    virtual int GetMaxDedicatedVideoMemory() const = 0;                    // 28, MiB
    virtual int GetReserved() const = 0;                                   // 29, always -1
    virtual bool GetDisplayAdapters(wxArrayString& adapters) const = 0;    // 30
    virtual bool GetDisplayDriverVersions(wxArrayString& versions) const = 0; // 31
    virtual bool HasHdVideoCapture() const = 0;                            // 32
    virtual bool HasOperatingSystem() const = 0;                           // 33
    virtual wxString GetOsName() const = 0;                                // 34
    virtual wxString GetKernelVersion() const = 0;                         // 35
    virtual wxString GetOsLanguage() const = 0;                            // 36
    virtual wxString GetScreenResolution() const = 0;                      // 37
    virtual wxString GetDisplaySize() const = 0;                           // 38
    virtual wxString GetBrightness() const = 0;                            // 39
    virtual wxString GetMonitorModel() const = 0;                          // 40
    virtual wxString GetOnBatteryPercentA() const = 0;                     // 41
    virtual wxString GetOnBatteryPercentB() const = 0;                     // 42
    virtual wxString GetOnBatteryTimeout() const = 0;                      // 43
    virtual bool HasBios() const = 0;                                      // 44
    virtual wxString GetBios() const = 0;                                  // 45
    virtual bool GetNetworkAdapters(wxArrayString& names, wxArrayString& addresses) const = 0; // 46
    virtual wxString GetVirtualMemory() const = 0;                         // 47
    virtual wxString GetVisualFxSetting() const = 0;                       // 48
    virtual wxString GetDesktopComposition() const = 0;                    // 49
    virtual bool HasVolumeLevel() const = 0;                               // 50
    virtual int GetVolumeLevel() const = 0;                                // 51
    // Builds "additional/graphics" from the report; called only while the
    // description is being collected and no adapter could be read otherwise.
    virtual void AddGraphicsFromReport() = 0;                              // 52

    // The memory size people mean: the sum of the installed modules when the
    // firmware lists them, else the physical memory the system sees (virtual
    // machines list no modules); -1 or 0 when neither is known.
    int GetMemorySize() const;
    // A fact of "additional/LinuxSystem" by its element name; empty for a
    // description made without them (older files, other systems).
    wxString GetLinuxFact(const wxString& element) const;
    bool HasLinuxFacts() const;

    // The query text in the table (empty unless this version sets it).
    const wxString& Query(QueryId id) const { return m_queries[id]; }

protected:
    // Sets the query texts that this version changes (slot 53). Every
    // constructor calls its own class's version once, oldest class first, so
    // a text may build on the text an older version left.
    virtual void InitQueries() = 0;

    void SetQuery(QueryId id, const wxString& text) { m_queries[id] = text; }
    Xml2Document& Document() const { return *m_document; }

    // Document lookups; an unusable document or a missing node gives an empty
    // node or list.
    Xml2Node FindNode(const wxString& path) const;
    Xml2Node FindNode(QueryId id) const { return FindNode(Query(id)); }
    bool Exists(QueryId id) const { return FindNode(id).IsOk(); }
    Xml2NodeList SelectNodes(QueryId id) const;
    Xml2Node FindRelative(const Xml2Node& context, const wxString& expression) const;
    Xml2NodeList SelectRelative(const Xml2Node& context, const wxString& expression) const;

    // The attribute "Value" of the node at the query, or the fallback when the
    // node is missing.
    wxString ValueAt(QueryId id, const wxString& missing = wxString()) const;

    // The element children of a node, skipping text and comments.
    static Xml2NodeList ElementChildren(const Xml2Node& node);
    // The nearest earlier sibling element named "item" (the XPath step
    // preceding-sibling::item[position()=1], walked directly so that it works
    // whatever namespace the document carries).
    static Xml2Node PrecedingItem(const Xml2Node& node);

private:
    Xml2Document* m_document;
    std::array<wxString, kQueryCount> m_queries;
};
