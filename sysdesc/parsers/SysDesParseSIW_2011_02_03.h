#pragma once

#include "SysDesParseSIW_2009_10_02.h"

#include <utility>
#include <vector>

// Reports of library release "SIW 1.1.20110203": the CPU page lists one item
// per processor package with its own counts, names and clocks; storage
// devices, memory modules and video adapters are plain items; the adapters
// carry their memory sizes and driver versions; network adapters appear as a
// run of items starting at each "Description".
class SysDesParseSIW_2011_02_03 : public SysDesParseSIW_2009_10_02 {
public:
    explicit SysDesParseSIW_2011_02_03(Xml2Document& document);

    int GetCoreCount() const override;
    int GetLogicalProcessorCount() const override;
    int GetPhysicalProcessorCount() const override;
    wxString GetCpuName() const override;
    wxString GetCpuClock() const override;
    bool GetDisplayAdapters(wxArrayString& adapters) const override;
    bool GetDisplayDriverVersions(wxArrayString& versions) const override;
    bool GetNetworkAdapters(wxArrayString& names, wxArrayString& addresses) const override;
    void AddGraphicsFromReport() override;

protected:
    void InitQueries() override;

private:
    using NamedAdapter = std::pair<wxString, Xml2Node>;
    // Each adapter name once, with the first report item that gave it; false
    // when an adapter has neither a name nor items to take it from.
    bool DistinctAdapters(std::vector<NamedAdapter>& adapters) const;
    int DecimalValueAt(QueryId id) const;
};
