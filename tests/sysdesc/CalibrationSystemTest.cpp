// The calibration machine's description goes out with every installation:
// what identifies that one machine stays out of it.

#include "CalibrationSystem.h"

#include "Xml2Document.h"

#include "TempDir.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// A collected description that puts a serial number, a unique id, a MAC address and a system UUID
// next to the facts that must survive.
constexpr char kDescription[] = R"(<sysinfo>
  <report Title="SIW SDK 2015 v5.5.1208">
    <hardware>
      <page Title="CPU">
        <item Property="Processor 1" Value="Fixture CPU">
          <item Property="CPU Name" Value="Fixture CPU"/>
        </item>
      </page>
      <page Title="Motherboard">
        <item Property="Motherboard">
          <item Property="Model" Value="B450"/>
          <item Property="Serial Number" Value="BOARD-4711"/>
        </item>
      </page>
      <page Title="Memory">
        <item Property="DIMM 1">
          <item Property="Part Number" Value="KHX2666C16/8G"/>
          <item Property="Serial Number" Value="MODULE-4712"/>
        </item>
      </page>
      <page Title="Storage Devices">
        <item Property="Disk 0">
          <item Property="Size" Value="275 GB"/>
          <item Property="Serial Number" Value="1026638672099468"/>
        </item>
      </page>
      <page Title="Battery">
        <item Property="Battery 1">
          <item Property="Unique ID" Value="BAT-4713"/>
        </item>
      </page>
    </hardware>
    <network>
      <item Property="eth0"><item Property="MAC Address" Value="52:54:00:12:34:56"/></item>
    </network>
  </report>
  <additional>
    <DiskDrivePolicies><Disk Name="/dev/vda" Index="0" Model=""/></DiskDrivePolicies>
    <SystemUUID>4c4c4544-0042</SystemUUID>
  </additional>
</sysinfo>)";

// Writes the description as the calibration system and checks the text both ways: no identifier
// and no identifying property name may remain, and every hardware fact must stay.
TEST(CalibrationSystemTest, TheWrittenDescriptionLeavesOutEveryIdentifyingNumber)
{
    Xml2Document collected;
    ASSERT_TRUE(collected.ParseText(kDescription, false));
    const SysDesController description(collected.GetRoot());
    TempDir folder;
    wxString error;
    ASSERT_TRUE(CalibrationSystem::Write(folder.File("CalibrationSystem.xml"), description, "2026-02-28", error))
        << error;

    const std::string text = folder.Read("CalibrationSystem.xml");
    // Only the MAC's and the UUID's leading parts are searched for, so any remnant of either
    // counts as left in.
    for (const char* left : {"BOARD-4711", "MODULE-4712", "1026638672099468", "BAT-4713", "52:54:00", "4c4c4544",
                             "Serial Number", "Unique ID"})
        EXPECT_EQ(text.find(left), std::string::npos) << left << "\n" << text;
    for (const char* kept : {"Fixture CPU", "KHX2666C16/8G", "275 GB", "B450", "/dev/vda"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;

    // The written file must be readable by the same class that reads installations.
    CalibrationSystem written;
    EXPECT_TRUE(written.Read(folder.File("CalibrationSystem.xml"), error)) << error;
}

// The description the sample installation ships.
TEST(CalibrationSystemTest, TheShippedDescriptionCarriesNoIdentifyingNumber)
{
    // A missing file gives an empty text, which the assertion below then rejects.
    std::ifstream in(SourceDir() + "/installation/Config/CalibrationSystem.xml");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(text.find("<calibrationsystem>"), std::string::npos);
    // Property names alone count here, since the shipped file has no known values to search for.
    for (const char* left : {"Serial", "Unique ID", "UUID", "MAC Address", "IPv4", "IPv6"})
        EXPECT_EQ(text.find(left), std::string::npos) << left;
}

} // namespace
