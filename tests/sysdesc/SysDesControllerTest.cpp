#include "SysDesController.h"

#include "RegistryStore.h"
#include "Xml2Document.h"

#include "LogCapture.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <libxml/xmlmemory.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>

namespace {

wxString LibraryPath()
{
    const char* buildDir = std::getenv("TARVIK_BUILD_DIR");
    return wxString(buildDir != nullptr ? buildDir : ".") + "/outside/siw/libsiw.so";
}

void Put(const std::filesystem::path& root, const std::string& relative, const std::string& content)
{
    const std::filesystem::path file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

// Element children only, so the whitespace text between elements is not counted.
std::vector<wxString> ChildNames(const Xml2Node& node)
{
    std::vector<wxString> names;
    for (Xml2Node child = node.FirstChild(); child.IsOk(); child = child.NextSibling()) {
        if (child.IsElement())
            names.push_back(child.GetName());
    }
    return names;
}

// A controller that collects from the library of the build tree, with the
// registry in a fresh folder.
class Collection : public ::testing::Test {
protected:
    // m_registry is declared before m_registryDir and is therefore built first, so its path exists
    // when the variable is set.
    Collection() : m_registryDir("BENCHMARK_REGISTRY_DIR", m_registry.Path().string()) {}

    bool Collect()
    {
        m_controller.SetLibraryPath(LibraryPath());
        return m_controller.QuerySysDesc(true);
    }
    // Dereferences the document, so it is only valid after a query that produced one.
    wxString Content(const wxString& path) const { return m_controller.GetDocument()->GetNodeContent(path); }

    // Members are destroyed in reverse: the controller first, then the variable is restored, then
    // the folder is removed.
    TempDir m_registry;
    ScopedEnv m_registryDir;
    SysDesController m_controller;
};

} // namespace

TEST_F(Collection, WithoutCollectingTheDocumentIsAnEmptySysinfoRoot)
{
    LogCapture log;
    // False skips the library and still counts as success, leaving a bare root and an info record
    // marked "(empty)".
    ASSERT_TRUE(m_controller.QuerySysDesc(false));
    const Xml2Node root = m_controller.GetDocument()->GetRoot();
    EXPECT_EQ(root.GetName(), "sysinfo");
    EXPECT_EQ(root.ChildCount(), 0);
    EXPECT_TRUE(log.Has(wxLOG_Info, "SysDesController::QuerySysDesc: system description complete (empty)"));
}

TEST_F(Collection, FullCollectionWrapsTheReportAndAddsTheItemsInOrder)
{
    LogCapture log;
    ASSERT_TRUE(Collect()) << log.All();
    const Xml2Document& document = *m_controller.GetDocument();
    // The report comes first and the additional items after it.
    EXPECT_EQ(ChildNames(document.GetRoot()), (std::vector<wxString> {"report", "additional"}));
    EXPECT_EQ(document.FindNode("/sysinfo/report").GetAttribute("Title"), "SIW SDK 2015 v5.5.1208");
    EXPECT_EQ(m_controller.GetReportVersion(), "SIW SDK 2015 v5.5.1208");
    EXPECT_TRUE(document.FindNode("/sysinfo/report/hardware/page[@Title=\"CPU\"]").IsOk());
    // The ten additional items in the exact order the controller adds them.
    EXPECT_EQ(ChildNames(document.FindNode("/sysinfo/additional")),
              (std::vector<wxString> {"graphics", "HDVideoCapture", "keyboard", "DirectX", "DotNet", "VisualEffects",
                                      "ProcessorScheduling", "DiskDrivePolicies", "InternetProxy", "LinuxSystem"}));
    EXPECT_TRUE(log.Has(wxLOG_Info, "SysDesController::QuerySysDesc: system description complete"));
    const wxString text = m_controller.ToText();
    // ToText gives the whole document with its XML declaration, children indented by two spaces.
    EXPECT_TRUE(text.StartsWith("<?xml")) << text.Left(80);
    EXPECT_NE(text.Find("\n  <report"), wxNOT_FOUND);
}

TEST_F(Collection, LibraryFailuresEndTheQueryWithTheirMessage)
{
    // A real shared library without the entry points: libxml2's own file.
    Dl_info info {};
    // dladdr gives the path of the shared object holding xmlMemoryDump, a library that loads but
    // lacks the entry point.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&xmlMemoryDump), &info), 0);
    // One path fails at loading, the other at finding the symbol; each has its own message.
    const std::pair<wxString, const char*> cases[] = {
        {m_registry.File("missing.so"), "failed to load system description library"},
        {wxString(info.dli_fname), "failed to get the main symbol from the system description library"},
    };
    // A single controller serves both cases, so the second one also shows that a failed query
    // leaves nothing of an earlier one behind.
    for (const auto& [path, message] : cases) {
        LogCapture log;
        m_controller.SetLibraryPath(path);
        EXPECT_FALSE(m_controller.QuerySysDesc(true)) << path;
        EXPECT_TRUE(log.Has(wxLOG_Info, wxString("SysDesController::QuerySysDesc: ") + message)) << log.All();
        EXPECT_FALSE(log.Contains("system description complete"));
        // No document after a failure: the text and the screen resolution come back empty.
        EXPECT_EQ(m_controller.ToText(), "");
        EXPECT_EQ(m_controller.GetScreenResolution(), "");
    }
}

TEST_F(Collection, RegistryItemsFollowTheirTables)
{
    RegistryStore registry;
    // The DirectX table maps this version string to "DirectX 9.0c".
    registry.WriteText("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\DirectX", "Version", "4.09.00.0904");
    // Three .NET policy keys; the expected list keeps v2.0 and V4.0 with their case and leaves
    // "Standards" out.
    registry.CreateKey("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\.NETFramework\\Policy\\v2.0");
    registry.CreateKey("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\.NETFramework\\Policy\\Standards");
    registry.CreateKey("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\.NETFramework\\Policy\\V4.0");
    registry.WriteText("HKEY_CURRENT_USER\\Keyboard Layout\\Preload", "1", "00000407");
    registry.WriteText("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\MIME\\Database\\Rfc1766", "0407", "de;German (Germany)");
    // The one value 0x26 gives all three scheduling entries below.
    registry.WriteNumber("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\PriorityControl", "Win32PrioritySeparation", 0x26);
    registry.WriteNumber("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\VisualEffects", "VisualFXSetting", 2);
    registry.WriteNumber("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM", "EnableAeroPeek", 1);
    registry.WriteNumber("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM", "ColorizationOpaqueBlend", 1);
    // The mask is read as raw bytes for the visual effects below.
    registry.WriteBinary("HKEY_CURRENT_USER\\Control Panel\\Desktop", "UserPreferencesMask", {0x9E, 0x1E, 0x07, 0x80});
    registry.WriteText("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", "ThemeActive", "1");
    ASSERT_TRUE(Collect());

    const std::pair<const char*, const char*> expected[] = {
        {"/sysinfo/additional/DirectX/version", "DirectX 9.0c"},
        {"/sysinfo/additional/keyboard/language", "de;German (Germany)"},
        {"/sysinfo/additional/ProcessorScheduling/QuantumDuration", "Long"},
        {"/sysinfo/additional/ProcessorScheduling/QuantumVariation", "Variable"},
        {"/sysinfo/additional/ProcessorScheduling/ForegroundBoostPriority", "High"},
        {"/sysinfo/additional/VisualEffects/VisualFXSetting", "Adjust for best performance"},
        {"/sysinfo/additional/VisualEffects/EnableAeroPeek", "Enabled"},
        {"/sysinfo/additional/VisualEffects/EnableTransparentGlass", "Disabled"},
        {"/sysinfo/additional/VisualEffects/EnableVisualStyles", "Enabled"},
        {"/sysinfo/additional/VisualEffects/ThemeActive", "Enabled"},
    };
    for (const auto& [path, value] : expected)
        EXPECT_EQ(Content(path), value) << path;
    std::vector<wxString> versions;
    for (const Xml2Node& node : m_controller.GetDocument()->SelectNodes("/sysinfo/additional/DotNet/version"))
        versions.push_back(node.GetContent());
    // One version element for each policy key that qualifies, in key order.
    EXPECT_EQ(versions, (std::vector<wxString> {"Version: v2.0", "Version: V4.0"}));
}

TEST_F(Collection, SettingsOfAnotherSystemThatTheRegistryLacksDoNotApply)
{
    ASSERT_TRUE(Collect());
    // Every setting of another system's table reads "Not applicable" when the registry lacks its
    // key.
    for (const char* path : {"DirectX/version", "VisualEffects/VisualFXSetting", "VisualEffects/EnableAeroPeek",
                             "VisualEffects/EnableTransparentGlass", "VisualEffects/EnableVisualStyles",
                             "VisualEffects/ThemeActive", "ProcessorScheduling/QuantumDuration",
                             "ProcessorScheduling/QuantumVariation", "ProcessorScheduling/ForegroundBoostPriority"})
        EXPECT_EQ(Content(wxString("/sysinfo/additional/") + path), "Not applicable") << path;
    // No .NET policy keys give an empty DotNet element rather than a missing one.
    EXPECT_EQ(m_controller.GetDocument()->FindNode("/sysinfo/additional/DotNet").ChildCount(), 0);
}

TEST_F(Collection, DefaultsWhenTheRegistryHoldsNothing)
{
    RegistryStore registry;
    // 0x3F is a value that none of the three scheduling tables recognises, so each reads
    // "Undetermined".
    registry.WriteNumber("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\PriorityControl", "Win32PrioritySeparation", 0x3F);
    // A version string missing from the DirectX table gives "unknown", unlike the missing key's
    // "Not applicable".
    registry.WriteText("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\DirectX", "Version", "4.09.00.0905");
    registry.WriteText("HKEY_CURRENT_USER\\Keyboard Layout\\Preload", "1", "00000407");
    ASSERT_TRUE(Collect());
    EXPECT_EQ(Content("/sysinfo/additional/ProcessorScheduling/QuantumDuration"), "Undetermined");
    EXPECT_EQ(Content("/sysinfo/additional/ProcessorScheduling/QuantumVariation"), "Undetermined");
    EXPECT_EQ(Content("/sysinfo/additional/ProcessorScheduling/ForegroundBoostPriority"), "Undetermined");
    EXPECT_EQ(Content("/sysinfo/additional/DirectX/version"), "unknown");
    EXPECT_EQ(Content("/sysinfo/additional/VisualEffects/VisualFXSetting"), "Not applicable");
    EXPECT_EQ(Content("/sysinfo/additional/VisualEffects/ThemeActive"), "Not applicable");
    // The keyboard's language needs both values.
    EXPECT_FALSE(m_controller.GetDocument()->FindNode("/sysinfo/additional/keyboard/language").IsOk());
    EXPECT_EQ(m_controller.GetDocument()->FindNode("/sysinfo/additional/DotNet").ChildCount(), 0);
}

TEST_F(Collection, DiskPoliciesStopAtTheFirstDiskTheDeviceDatabaseDoesNotKnow)
{
    // The same folder serves as both sysfs and procfs root.
    TempDir sys;
    for (const char* disk : {"sda", "sdb", "sdc"})
        Put(sys.Path(), std::string("block/") + disk + "/device/model", std::string("Model ") + disk + "\n");
    ScopedEnv root("BENCHMARK_SYSFS_ROOT", sys.Path().string());
    ScopedEnv proc("BENCHMARK_PROCFS_ROOT", sys.Path().string());
    RegistryStore registry;
    // The registry knows only the first disk, under its upper-case name.
    const wxString device = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\BLOCK\\SDA\\DEVICE";
    registry.WriteNumber(device + "\\Device Parameters\\Disk", "UserWriteCacheSetting", 1);
    ASSERT_TRUE(Collect());

    // sda is listed with its settings; sdb is listed but empty and stops the list, so sdc is
    // absent.
    const Xml2NodeList disks = m_controller.GetDocument()->SelectNodes("/sysinfo/additional/DiskDrivePolicies/Disk");
    ASSERT_EQ(disks.size(), 2u);
    EXPECT_EQ(disks[0].GetAttribute("Name"), "/dev/sda");
    EXPECT_EQ(disks[0].GetAttribute("Index"), "0");
    EXPECT_EQ(disks[0].GetAttribute("Model"), "Model sda");
    EXPECT_EQ(ChildNames(disks[0]), (std::vector<wxString> {"UserWriteCacheSetting", "CacheIsPowerProtected"}));
    EXPECT_EQ(Content("/sysinfo/additional/DiskDrivePolicies/Disk/UserWriteCacheSetting"), "Enabled");
    // A value the registry lacks reads "Default" inside a known disk.
    EXPECT_EQ(Content("/sysinfo/additional/DiskDrivePolicies/Disk/CacheIsPowerProtected"), "Default");
    EXPECT_EQ(disks[1].GetAttribute("Name"), "/dev/sdb");
    EXPECT_EQ(disks[1].ChildCount(), 0);
}

TEST_F(Collection, ProxyAndTunersComeFromTheirStandIns)
{
    TempDir dev;
    // One DVB adapter folder gives one capture item, which has no name of its own.
    std::filesystem::create_directories(dev.Path() / "dvb/adapter0");
    ScopedEnv devRoot("BENCHMARK_DEV_ROOT", dev.Path().string());
    // Both https variables are unset so that http_proxy alone decides the proxy settings.
    ScopedEnv https("https_proxy", std::nullopt), httpsUpper("HTTPS_PROXY", std::nullopt);
    // .invalid is a reserved domain name, so the address never points at a real host.
    ScopedEnv http("http_proxy", "http://proxy.invalid:3128");
    ASSERT_TRUE(Collect());
    EXPECT_EQ(Content("/sysinfo/additional/HDVideoCapture/item/Name"), "UnspecifiedName");
    EXPECT_EQ(ChildNames(m_controller.GetDocument()->FindNode("/sysinfo/additional/InternetProxy")),
              (std::vector<wxString> {"AutoDetect", "AutoProxy", "ProxyServer", "ProxyServerSettings"}));
    EXPECT_EQ(Content("/sysinfo/additional/InternetProxy/ProxyServer"), "Enabled");
    EXPECT_EQ(Content("/sysinfo/additional/InternetProxy/ProxyServerSettings/Address"), "http://proxy.invalid:3128");
    EXPECT_EQ(Content("/sysinfo/additional/InternetProxy/AutoDetect"), "Disabled");
}

TEST_F(Collection, AStoredElementGivesTheSameDocumentBack)
{
    ASSERT_TRUE(Collect());
    // Stored in a results file, the description takes that file's namespace.
    Xml2Document results;
    // The results root is given a schema location before the copy goes in, so the copy sits in the
    // results document's namespace.
    Xml2Node resultsRoot = results.SetRoot(Xml2Node::NewElement("results"));
    results.SetSchemaLocation("Results.xsd");
    resultsRoot.AddCopy(m_controller.GetDocument()->GetRoot());
    const Xml2Node stored = results.FindNode("/results/sysinfo");
    ASSERT_TRUE(stored.IsOk());

    // The reader works from the stored element alone and must find the same report, hardware and
    // ten additional items.
    SysDesController reader(stored);
    EXPECT_EQ(reader.GetReportVersion(), "SIW SDK 2015 v5.5.1208");
    EXPECT_EQ(reader.GetDocument()->FindNode("/sysinfo/report/hardware").IsOk(), true);
    EXPECT_EQ(ChildNames(reader.GetDocument()->FindNode("/sysinfo/additional")).size(), 10u);
    EXPECT_NE(reader.ToText().Find("<sysinfo"), wxNOT_FOUND);
}

TEST(SysDesController, WithoutADocumentEveryAccessorIsEmpty)
{
    // A default-built controller has no document, and each accessor returns empty rather than
    // failing.
    SysDesController empty;
    EXPECT_EQ(empty.GetDocument(), nullptr);
    EXPECT_EQ(empty.ToText(), "");
    EXPECT_EQ(empty.GetScreenResolution(), "");
    EXPECT_EQ(empty.GetReportVersion(), "");

    Xml2Document other;
    other.ParseText("<sysinfo><additional/></sysinfo>", false);
    // A sysinfo without a report gives an empty version, while ToText still writes what is there.
    SysDesController noReport(other.GetRoot());
    EXPECT_EQ(noReport.GetReportVersion(), "");
    EXPECT_EQ(noReport.ToText().Find("<additional/>") != wxNOT_FOUND, true);
}
