/*
 * Runs one WMI query over Win32_DiskDrive and appends each disk's four properties to the parallel
 * lists in query order. The collected flag is set only when the query succeeds.
 */
#include "HardDiskInfo.h"

#include "Wmi.h"

#include <wx/log.h>

void HardDiskInfo::Get()
{
    std::vector<WmiObject> disks;
    if (!Wmi().ExecQuery("SELECT * from Win32_DiskDrive", disks)) {
        wxLogVerbose("Error while collecting HardDiskInfo via WMI");
        return;
    }
    for (WmiObject& disk : disks) {
        pnpDeviceIds.push_back(disk["PNPDeviceID"]);
        names.push_back(disk["Name"]);
        indexes.push_back(disk["Index"]);
        models.push_back(disk["Model"]);
    }
    collected = true;
}
