#include "RestartEntry.h"

#include "RegistryStore.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct QuoteCase {
    const char* argument;
    const char* quoted;
};

TEST(RestartEntryTest, ExecArgumentsAreQuotedAsDesktopEntriesRequire)
{
    const QuoteCase cases[] = {
        {"/opt/tarvik/bin/tarvik2014", "/opt/tarvik/bin/tarvik2014"},
        {"/home/a b/bin/tarvik2014", "\"/home/a b/bin/tarvik2014\""},
        {"BENCHMARK_DIR=/srv/$HOME", "\"BENCHMARK_DIR=/srv/\\\\$HOME\""},
        {"/x/say \"hi\"", "\"/x/say \\\\\"hi\\\\\"\""},
        {"/x/50%", "/x/50%%"},
        {"/x/back\\slash", "\"/x/back\\\\\\\\slash\""},
        {"", "\"\""},
    };
    for (const QuoteCase& c : cases)
        EXPECT_EQ(RestartEntry::QuoteExecArgument(c.argument), wxString(c.quoted)) << c.argument;
}

class RestartEntryPlaces : public ::testing::Test {
protected:
    TempDir m_folder;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_folder.File("config")};
    ScopedEnv m_registry{"BENCHMARK_REGISTRY_DIR", m_folder.File("registry")};
    RestartEntry m_entry{"/opt/tarvik 2014/bin/tarvik2014", "/opt/tarvik 2014"};
};

TEST_F(RestartEntryPlaces, SetWritesTheRunValueAndTheAutostartEntryAndRemoveTakesBoth)
{
    EXPECT_FALSE(m_entry.Exists());
    ASSERT_TRUE(m_entry.Set());

    wxString value;
    ASSERT_TRUE(RegistryStore().ReadText(RestartEntry::kRunKey, RestartEntry::kValueName, value));
    EXPECT_EQ(value, "/opt/tarvik 2014/bin/tarvik2014");
    const std::string desktop = m_folder.Read("config/autostart/tarvik2014.desktop");
    EXPECT_NE(desktop.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(desktop.find("Exec=env \"BENCHMARK_DIR=/opt/tarvik 2014\" \"/opt/tarvik 2014/bin/tarvik2014\"\n"),
              std::string::npos);
    EXPECT_TRUE(m_entry.Exists());

    ASSERT_TRUE(m_entry.Remove());
    EXPECT_FALSE(m_entry.Exists());
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("config/autostart/tarvik2014.desktop")));
    EXPECT_FALSE(RegistryStore().ReadText(RestartEntry::kRunKey, RestartEntry::kValueName, value));
    // Removing what is not there is no failure.
    EXPECT_TRUE(m_entry.Remove());
}

} // namespace
