#pragma once

#include <wx/string.h>

#include <vector>

// The disk drives as the management query lists them, in its order: four
// parallel lists and a flag telling whether the query succeeded.
class HardDiskInfo {
public:
    void Get();

    std::vector<wxString> pnpDeviceIds;
    std::vector<wxString> names;
    std::vector<wxString> indexes;
    std::vector<wxString> models;
    bool collected = false;
};
