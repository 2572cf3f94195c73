#include "RegistryStore.h"

#include "LogCapture.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const wxString kKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\DirectX";

} // namespace

TEST(RegistryStore, ValuesOfEveryKindSurviveANewStoreObject)
{
    TempDir dir;
    {
        RegistryStore store(dir.Path().string());
        ASSERT_TRUE(store.WriteText(kKey, "Version", "4.09.00.0904"));
        ASSERT_TRUE(store.WriteNumber("HKLM\\SYSTEM\\PriorityControl", "Win32PrioritySeparation", 0x26));
        ASSERT_TRUE(store.WriteBinary("HKCU\\Control Panel\\Desktop", "UserPreferencesMask", {0x9E, 0x1E, 0x07, 0x80, 0x12}));
        ASSERT_TRUE(store.WriteText(kKey, "Odd=Name[1]", wxString::FromUTF8("line\none %41 \xC3\xA9")));
    }
    RegistryStore store(dir.Path().string());
    wxString text;
    ASSERT_TRUE(store.ReadText("hkey_local_machine\\software\\MICROSOFT\\directx", "version", text));
    EXPECT_EQ(text, "4.09.00.0904");
    ASSERT_TRUE(store.ReadText(kKey, "Odd=Name[1]", text));
    EXPECT_EQ(text, wxString::FromUTF8("line\none %41 \xC3\xA9"));
    uint64_t number = 0;
    ASSERT_TRUE(store.ReadNumber("HKEY_LOCAL_MACHINE\\SYSTEM\\PriorityControl", "Win32PrioritySeparation", number));
    EXPECT_EQ(number, 0x26u);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(store.ReadBinary("HKEY_CURRENT_USER\\Control Panel\\Desktop", "UserPreferencesMask", bytes));
    EXPECT_EQ(bytes, (std::vector<unsigned char> {0x9E, 0x1E, 0x07, 0x80, 0x12}));
    // One file per hive.
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "HKEY_LOCAL_MACHINE.reg"));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "HKEY_CURRENT_USER.reg"));
}

TEST(RegistryStore, MissingKeysValuesAndWrongKindsReadAsAbsent)
{
    TempDir dir;
    RegistryStore store(dir.Path().string());
    ASSERT_TRUE(store.WriteText(kKey, "Version", "x"));
    wxString text;
    uint64_t number = 0;
    EXPECT_FALSE(store.ReadText(kKey, "Other", text));
    EXPECT_FALSE(store.ReadText(kKey + "\\Sub", "Version", text));
    EXPECT_FALSE(store.ReadNumber(kKey, "Version", number));
    EXPECT_FALSE(store.ReadText("HKEY_USERS\\x", "y", text));
    EXPECT_FALSE(store.ReadText("NOHIVE\\x", "y", text));
    EXPECT_FALSE(store.WriteText("NOHIVE\\x", "y", "z"));
    EXPECT_FALSE(store.KeyExists(kKey + "\\Sub"));
    // Parents of a written key exist, as they do in the system's registry.
    EXPECT_TRUE(store.KeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft"));
}

TEST(RegistryStore, SubKeysDeletionAndKeyCreation)
{
    TempDir dir;
    RegistryStore store(dir.Path().string());
    const wxString policy = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\.NETFramework\\Policy";
    ASSERT_TRUE(store.CreateKey(policy + "\\v2.0"));
    ASSERT_TRUE(store.CreateKey(policy + "\\v4.0\\Deeper"));
    ASSERT_TRUE(store.CreateKey(policy + "\\Standards"));
    EXPECT_EQ(store.SubKeys(policy), (std::vector<wxString> {"Standards", "v2.0", "v4.0"}));
    ASSERT_TRUE(store.WriteNumber(policy + "\\v4.0", "n", 1));
    EXPECT_TRUE(store.DeleteValue(policy + "\\v4.0", "N"));
    EXPECT_FALSE(store.DeleteValue(policy + "\\v4.0", "N"));
    EXPECT_TRUE(store.DeleteKey(policy + "\\v4.0"));
    EXPECT_FALSE(store.KeyExists(policy + "\\v4.0\\Deeper"));
    EXPECT_EQ(store.SubKeys(policy), (std::vector<wxString> {"Standards", "v2.0"}));
}

TEST(RegistryStore, FolderComesFromTheSettingThenTheUsersConfigFolder)
{
    {
        ScopedEnv folder("BENCHMARK_REGISTRY_DIR", "/tmp/somewhere");
        EXPECT_EQ(RegistryStore::DefaultFolder(), "/tmp/somewhere");
    }
    ScopedEnv unset("BENCHMARK_REGISTRY_DIR", std::nullopt);
    ScopedEnv config("XDG_CONFIG_HOME", "/home/u/.cfg");
    EXPECT_EQ(RegistryStore::DefaultFolder(), "/home/u/.cfg/velmora/registry");
}

TEST(RegistryStore, ADamagedLineIsSkippedAndTheRestStillReads)
{
    TempDir dir;
    dir.Write("HKEY_CURRENT_USER.reg", "[Keyboard Layout\\Preload]\n1=sz:00000409\n2=number:12x\ngarbage\n3=binary:0\n");
    RegistryStore store(dir.Path().string());
    LogCapture log;
    wxString text;
    ASSERT_TRUE(store.ReadText("HKEY_CURRENT_USER\\Keyboard Layout\\Preload", "1", text));
    EXPECT_EQ(text, "00000409");
    uint64_t number = 0;
    EXPECT_FALSE(store.ReadNumber("HKEY_CURRENT_USER\\Keyboard Layout\\Preload", "2", number));
    EXPECT_TRUE(log.Has(wxLOG_Warning, "line 3 cannot be read"));
}

TEST(RegistryStore, AFailedWriteLeavesTheHiveFileAsItWas)
{
    TempDir dir;
    RegistryStore store(dir.Path().string());
    ASSERT_TRUE(store.WriteText(kKey, "Version", "old"));
    const std::string before = dir.Read("HKEY_LOCAL_MACHINE.reg");
    // The temporary file cannot be created where a folder of its name stands.
    std::filesystem::create_directory(dir.Path() / "HKEY_LOCAL_MACHINE.reg.tmp");
    LogCapture log;
    EXPECT_FALSE(store.WriteText(kKey, "Version", "new"));
    EXPECT_EQ(dir.Read("HKEY_LOCAL_MACHINE.reg"), before);
    EXPECT_TRUE(log.Has(wxLOG_Error, "RegistryStore::SaveHive"));
}
