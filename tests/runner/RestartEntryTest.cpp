/*
 * Tests the entry that restarts the runner at logon, kept both as a Run value in the registry
 * store and as an autostart desktop file. The fixture points the config and registry folders into
 * a temporary directory. The tests check the Exec quoting, check that Set writes both places and
 * Remove takes both, and check that an entry naming another installation is neither claimed,
 * replaced nor removed; a second installation writes an autostart file of its own instead.
 */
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
    // Following the desktop entry Exec rules, an argument with a space, double quote, dollar or
    // backslash is double-quoted and those characters are escaped with a backslash. Every
    // backslash is then doubled again as the key's string escaping, so one backslash becomes four.
    // A percent becomes a double percent, and an empty argument becomes two double quotes.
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
    // Both variables below point into this folder.
    TempDir m_folder;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_folder.File("config")};
    ScopedEnv m_registry{"BENCHMARK_REGISTRY_DIR", m_folder.File("registry")};
    // Built last, once both variables point into the temporary folder, because members are
    // initialised in declaration order.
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
    // The autostart line starts the runner through env so that BENCHMARK_DIR is set, with each
    // argument quoted because of its space.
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

// Two installations with runs waiting for the logon: each entry is kept, and
// each installation sees and removes only its own.
TEST_F(RestartEntryPlaces, AnotherInstallationsEntryIsNeitherTakenNorReplacedNorRemoved)
{
    const RestartEntry other{"/srv/second/bin/tarvik2014", "/srv/second"};
    ASSERT_TRUE(m_entry.Set());
    EXPECT_TRUE(m_entry.BelongsHere());
    // Ownership follows the paths an entry names, so the second installation does not claim this
    // one.
    EXPECT_FALSE(other.BelongsHere());
    // Remove by a non-owner reports success but leaves the entry in place.
    EXPECT_TRUE(other.Remove());
    EXPECT_TRUE(m_entry.BelongsHere());

    ASSERT_TRUE(other.Set());
    EXPECT_TRUE(other.BelongsHere());
    EXPECT_TRUE(m_entry.BelongsHere());
    // The shared autostart file keeps the first entry's Exec line, and the second installation's
    // line goes to a file of its own.
    EXPECT_NE(m_folder.Read("config/autostart/tarvik2014.desktop").find(m_entry.ExecLine().utf8_string()),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(other.OwnAutostartFile().utf8_string()));

    ASSERT_TRUE(other.Remove());
    EXPECT_FALSE(other.BelongsHere());
    EXPECT_FALSE(std::filesystem::exists(other.OwnAutostartFile().utf8_string()));
    EXPECT_TRUE(m_entry.BelongsHere());
    wxString value;
    ASSERT_TRUE(RegistryStore().ReadText(RestartEntry::kRunKey, RestartEntry::kValueName, value));
    // The Run value still names the first installation.
    EXPECT_EQ(value, "/opt/tarvik 2014/bin/tarvik2014");

    ASSERT_TRUE(m_entry.Remove());
    EXPECT_FALSE(m_entry.Exists());
}

// Without an autostart entry, the Run value tells whose the entry is.
TEST_F(RestartEntryPlaces, ARunValueAloneBelongsToTheRunnerItNames)
{
    ASSERT_TRUE(RegistryStore().CreateKey(RestartEntry::kRunKey));
    ASSERT_TRUE(RegistryStore().WriteText(RestartEntry::kRunKey, RestartEntry::kValueName, "/srv/second/bin/tarvik2014"));
    // The value names another runner, so this entry does not own it and Remove leaves it in place.
    EXPECT_FALSE(m_entry.BelongsHere());
    EXPECT_TRUE(m_entry.Remove());
    EXPECT_TRUE(m_entry.Exists());
    EXPECT_TRUE(RestartEntry("/srv/second/bin/tarvik2014", "/srv/second").BelongsHere());
}

} // namespace
