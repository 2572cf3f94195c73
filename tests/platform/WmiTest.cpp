/*
 * Tests Wmi's answers to queries for disk drives, volumes, network adapters and their
 * configurations, read from a fake sysfs, procfs and dev tree under a temporary directory. The
 * fixture points BENCHMARK_SYSFS_ROOT, BENCHMARK_PROCFS_ROOT and BENCHMARK_DEV_ROOT at its
 * subfolders and builds the files. Each test then runs query strings through ExecQuery and reads
 * the result objects by property name. Query forms it does not support must fail, leave the
 * results empty and log the query.
 */
#include "Wmi.h"

#include "LogCapture.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Creates any missing parent folders, then writes content as raw bytes, replacing an existing
// file.
void Put(const std::filesystem::path& root, const std::string& relative, const std::string& content)
{
    const std::filesystem::path file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

class WmiOnFixtures : public ::testing::Test {
protected:
    WmiOnFixtures()
        : m_sys("BENCHMARK_SYSFS_ROOT", (m_dir.Path() / "sys").string())
        , m_proc("BENCHMARK_PROCFS_ROOT", (m_dir.Path() / "proc").string())
        , m_dev("BENCHMARK_DEV_ROOT", (m_dir.Path() / "dev").string())
    {
        const std::filesystem::path root = m_dir.Path();
        Put(root, "sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/model", "Fixture SSD\n");
        Put(root, "sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/vendor", "ATA\n");
        std::filesystem::create_directories(root / "sys/block/sda");
        // sda's device entry is a symlink into sys/devices, while nvme0n1 below has a real device
        // folder.
        std::filesystem::create_directory_symlink(root / "sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0",
                                                  root / "sys/block/sda/device");
        Put(root, "sys/block/nvme0n1/device/model", "Fast Disk\n");
        // loop0 has no device entry, which keeps it out of the disk list.
        Put(root, "sys/block/loop0/size", "8\n");
        Put(root, "dev/sdb1", "");
        std::filesystem::create_directories(root / "dev/disk/by-label");
        // The link name holds a literal backslash-x20 sequence, the escaped form of a blank;
        // queries must use the decoded "BENCH DATA".
        std::filesystem::create_symlink(root / "dev/sdb1", root / "dev/disk/by-label/BENCH\\x20DATA");
        // wl0 and wl1 differ in the lowest flags bit and in operstate, which gives the enabled and
        // the disabled adapter checked below.
        Put(root, "sys/class/net/wl0/flags", "0x1003\n");
        Put(root, "sys/class/net/wl0/operstate", "up\n");
        Put(root, "sys/class/net/wl1/flags", "0x1002\n");
        Put(root, "sys/class/net/wl1/operstate", "down\n");
        // A tab-separated route table: only wl0 has a row naming the gateway that the
        // configuration test expects, and wl1 has no row at all.
        Put(root, "proc/net/route", "Iface\tDestination\tGateway\n wl0\t0002A8C0\t00000000\nwl0\t00000000\t0102A8C0\n");
    }

    // Declared before the ScopedEnv members, because their initializers call m_dir.Path() and
    // members are built in declaration order.
    TempDir m_dir;
    ScopedEnv m_sys;
    ScopedEnv m_proc;
    ScopedEnv m_dev;
    // Built before the constructor body writes the fixture files.
    Wmi m_wmi;
};

} // namespace

TEST_F(WmiOnFixtures, DiskDrivesAreTheBlockDevicesWithABackingDeviceInNameOrder)
{
    std::vector<WmiObject> disks;
    ASSERT_TRUE(m_wmi.ExecQuery("SELECT * from Win32_DiskDrive", disks));
    // loop0 is skipped; nvme0n1 sorts before sda, so it gets index 0.
    ASSERT_EQ(disks.size(), 2u);
    EXPECT_EQ(disks[0]["Name"], "/dev/nvme0n1");
    EXPECT_EQ(disks[0]["Index"], "0");
    EXPECT_EQ(disks[0]["Model"], "Fast Disk");
    // The ID is made of upper-cased path parts joined by backslashes: block/nvme0n1/device for the
    // real folder, and the link target below devices for sda.
    EXPECT_EQ(disks[0]["PNPDeviceID"], "BLOCK\\NVME0N1\\DEVICE");
    EXPECT_EQ(disks[1]["Name"], "/dev/sda");
    EXPECT_EQ(disks[1]["Index"], "1");
    EXPECT_EQ(disks[1]["PNPDeviceID"], "PCI0000:00\\0000:00:17.0\\ATA1\\HOST0\\TARGET0:0:0\\0:0:0:0");
    EXPECT_EQ(disks[1]["Model"], "Fixture SSD");
}

TEST_F(WmiOnFixtures, VolumesAreFoundByTheirDecodedLabelOnly)
{
    std::vector<WmiObject> volumes;
    ASSERT_TRUE(m_wmi.ExecQuery("SELECT * FROM Win32_Volume WHERE Label='BENCH DATA'", volumes));
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(Wmi::FirstValue(volumes, "Label"), "BENCH DATA");
    EXPECT_TRUE(volumes[0]["Name"].EndsWith("/dev/sdb1"));
    // The raw escaped name, a wildcard and a path step all match nothing: only the exact decoded
    // label selects a volume.
    for (const char* label : {"OTHER", "BENCH\\x20DATA", "*", "../sdb1"}) {
        ASSERT_TRUE(m_wmi.ExecQuery(wxString::Format("SELECT * FROM Win32_Volume WHERE Label='%s'", label), volumes));
        // Each query replaces the earlier results, so an empty vector here means no match.
        EXPECT_TRUE(volumes.empty()) << label;
    }
}

TEST_F(WmiOnFixtures, NetworkAdapterAndConfigurationByInterfaceName)
{
    std::vector<WmiObject> adapters;
    // The GUID is the interface name in braces; a path such as "../wl0" inside the braces finds
    // nothing.
    ASSERT_TRUE(m_wmi.ExecQuery("SELECT * FROM Win32_NetWorkAdapter WHERE GUID='{wl0}'", adapters));
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(adapters[0]["Caption"], "wl0");
    EXPECT_EQ(adapters[0]["NetConnectionStatus"], "2");
    EXPECT_EQ(adapters[0]["NetEnabled"], "true");
    ASSERT_TRUE(m_wmi.ExecQuery("SELECT * FROM Win32_NetWorkAdapter WHERE GUID='{wl1}'", adapters));
    EXPECT_EQ(adapters[0]["NetConnectionStatus"], "7");
    EXPECT_EQ(adapters[0]["NetEnabled"], "false");
    ASSERT_TRUE(m_wmi.ExecQuery("SELECT * FROM Win32_NetWorkAdapter WHERE GUID='{../wl0}'", adapters));
    EXPECT_TRUE(adapters.empty());

    std::vector<WmiObject> configurations;
    ASSERT_TRUE(m_wmi.ExecQuery("SELECT * FROM Win32_NetWorkAdapterConfiguration WHERE SettingID='{wl0}'", configurations));
    ASSERT_EQ(configurations.size(), 1u);
    EXPECT_EQ(configurations[0]["DefaultIPGateway"], "192.168.2.1");
    ASSERT_TRUE(m_wmi.ExecQuery("SELECT * FROM Win32_NetWorkAdapterConfiguration WHERE SettingID='{wl1}'", configurations));
    // wl1 has no route row, so no gateway is reported and FirstValue yields an empty string.
    EXPECT_EQ(Wmi::FirstValue(configurations, "DefaultIPGateway"), "");
}

TEST_F(WmiOnFixtures, QueriesItDoesNotKnowFailWithTheQueryInTheLog)
{
    LogCapture log;
    std::vector<WmiObject> results;
    for (const char* query : {"SELECT * FROM Win32_Process", "SELECT Name from Win32_DiskDrive",
                              "SELECT * FROM Win32_Volume WHERE Label='a' OR Label='b'", ""}) {
        // An unknown class, a column list instead of *, an OR condition and an empty query all
        // fail, and results is left empty each time.
        EXPECT_FALSE(m_wmi.ExecQuery(query, results)) << query;
        EXPECT_TRUE(results.empty());
    }
    EXPECT_TRUE(log.Has(wxLOG_Info, "Failed to execute WMI Query: SELECT * FROM Win32_Process"));
    // Keywords and blanks are free, as they are for the system's own service.
    EXPECT_TRUE(m_wmi.ExecQuery("  select *   FROM   win32_diskdrive ", results));
    // Both drives come back despite the lowercase class name and the extra blanks.
    EXPECT_EQ(results.size(), 2u);
}
