/*
 * Tests UserInstallation, which gives each user a folder built from a packaged variant. Prepare
 * links the files and folders a run only reads, copies the inputs a run rewrites, and links
 * Results to a shared folder beside the user folder. The fixture lays out a small packaged variant
 * under a temporary root. The tests cover a first start, later starts with and without a package
 * change, and a run in progress that defers renewal. They also cover a foreign folder that must be
 * left alone, two starts at once, and how the package, the data folder and BENCHMARK_DIR are
 * found.
 */
#include "UserInstallation.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Creates any missing parent folders, then writes the content as raw bytes, replacing an earlier
// file.
void Put(const fs::path& file, const std::string& content)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Returns the sorted names of one folder's entries, without recursing, so comparisons do not
// depend on directory order.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A packaged full variant as the package lays it out, in small: a helper in
// bin/, the signed files, a picture, a group's script and its input.
class UserInstallationTest : public testing::Test {
protected:
    void SetUp() override
    {
        Put(Packaged() / "bin/tarvik2014-log", "helper");
        Put(Packaged() / "Config/Tarvik2014.agt", "<aggregation/>");
        Put(Packaged() / "Images/velmora.png", "png");
        Put(Packaged() / "Scripts/OP/initialize", "#!/bin/sh\n");
        Put(Packaged() / "Scripts/OP/inputs/report.txt", "encrypted");
    }

    fs::path Packaged() const { return m_root.Path() / "usr/share/tarvik2014/full"; }
    fs::path DataFolder() const { return m_root.Path() / "home/.local/share/tarvik2014"; }
    fs::path UserFolder() const { return DataFolder() / "full"; }
    // Each call builds a new UserInstallation for the same two folders, as a fresh program start
    // would.
    UserInstallation Installation() const { return UserInstallation(Packaged(), UserFolder()); }

    TempDir m_root;
};

} // namespace

TEST_F(UserInstallationTest, FirstUseLinksWhatNeverChangesAndGivesTheUserWhatARunWrites)
{
    UserInstallation installation = Installation();
    ASSERT_TRUE(installation.Prepare()) << installation.Error();
    const fs::path user = UserFolder();

    // Shared, as links to the packaged files.
    const std::pair<const char*, fs::path> links[] = {
        {"Config", Packaged() / "Config"},
        {"Images", Packaged() / "Images"},
        {"bin/tarvik2014-log", Packaged() / "bin/tarvik2014-log"},
        {"Scripts/OP/initialize", Packaged() / "Scripts/OP/initialize"},
        {"Results", "../Results"},
    };
    for (const auto& [name, target] : links) {
        ASSERT_TRUE(fs::is_symlink(user / name)) << name;
        EXPECT_EQ(fs::read_symlink(user / name), target) << name;
    }
    // The user's own: folders a run writes into, and the inputs it decrypts.
    for (const char* folder : {"bin", "Scripts", "Scripts/OP", "Scripts/OP/inputs"})
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(user / folder))) << folder;
    EXPECT_TRUE(fs::is_directory(DataFolder() / "Results"));
    const fs::path input = user / "Scripts/OP/inputs/report.txt";
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(input)));
    // The input must be a real file that its owner can write, so a run can decrypt into it.
    EXPECT_NE(fs::status(input).permissions() & fs::perms::owner_write, fs::perms::none);

    // Writing through the user's folder must leave the package untouched.
    Put(input, "decrypted");
    Put(user / "bin/applog.txt", "log");
    EXPECT_EQ(Read(Packaged() / "Scripts/OP/inputs/report.txt"), "encrypted");
    EXPECT_FALSE(fs::exists(Packaged() / "bin/applog.txt"));
    EXPECT_EQ(Names(DataFolder()), (std::vector<std::string>{"Results", "full"})) << "no temporary folder is left";
}

TEST_F(UserInstallationTest, LaterStartsKeepItAndAChangedPackageRenewsItKeepingTheLog)
{
    ASSERT_TRUE(Installation().Prepare());
    const fs::path user = UserFolder();
    Put(user / "bin/applog.txt", "log");
    Put(user / "Scripts/OP/inputs/report.txt", "decrypted");

    UserInstallation again = Installation();
    ASSERT_TRUE(again.Prepare()) << again.Error();
    // When the package is unchanged, a second Prepare keeps the decrypted input.
    EXPECT_EQ(Read(user / "Scripts/OP/inputs/report.txt"), "decrypted") << "an unchanged package changes nothing";

    // A new packaged script counts as a package change. The renewed folder links the script and
    // restores the encrypted input, but it keeps applog.txt.
    Put(Packaged() / "Scripts/OP/slide-deck", "#!/bin/sh\n");
    UserInstallation renewed = Installation();
    ASSERT_TRUE(renewed.Prepare()) << renewed.Error();
    EXPECT_TRUE(fs::is_symlink(user / "Scripts/OP/slide-deck"));
    EXPECT_EQ(Read(user / "Scripts/OP/inputs/report.txt"), "encrypted");
    EXPECT_EQ(Read(user / "bin/applog.txt"), "log");
    EXPECT_EQ(Names(DataFolder()), (std::vector<std::string>{"Results", "full"}));
}

TEST_F(UserInstallationTest, ARunInProgressKeepsItsFilesUntilItIsOver)
{
    ASSERT_TRUE(Installation().Prepare());
    // bin/ctrstate.xml marks a run in progress. While it exists, Prepare succeeds without
    // renewing, so the new script gets no entry, not even a dangling link.
    Put(UserFolder() / "bin/ctrstate.xml", "<state/>");
    Put(Packaged() / "Scripts/OP/slide-deck", "#!/bin/sh\n");

    ASSERT_TRUE(Installation().Prepare());
    EXPECT_FALSE(fs::exists(fs::symlink_status(UserFolder() / "Scripts/OP/slide-deck")));
    EXPECT_TRUE(fs::exists(UserFolder() / "bin/ctrstate.xml"));

    // Once the state file is gone, the deferred renewal happens.
    fs::remove(UserFolder() / "bin/ctrstate.xml");
    ASSERT_TRUE(Installation().Prepare());
    EXPECT_TRUE(fs::is_symlink(UserFolder() / "Scripts/OP/slide-deck"));
}

TEST_F(UserInstallationTest, AFolderItDidNotMakeIsNeverReplaced)
{
    // A user folder that Prepare did not make causes it to fail and name the folder in Error. The
    // folder's contents must stay exactly as they were.
    Put(UserFolder() / "mine.txt", "the user's");
    UserInstallation installation = Installation();
    EXPECT_FALSE(installation.Prepare());
    EXPECT_NE(installation.Error().find(UserFolder().string()), wxString::npos) << installation.Error();
    EXPECT_EQ(Read(UserFolder() / "mine.txt"), "the user's");
    EXPECT_EQ(Names(UserFolder()), (std::vector<std::string>{"mine.txt"}));
}

TEST_F(UserInstallationTest, TwoStartsAtOnceLeaveOneWholeInstallation)
{
    UserInstallation first = Installation();
    UserInstallation second = Installation();
    bool firstReady = false;
    bool secondReady = false;
    // Both Prepare calls run at once on the same folders. Each must succeed and leave a single
    // complete installation with nothing extra in the data folder.
    std::thread other([&] { secondReady = second.Prepare(); });
    firstReady = first.Prepare();
    other.join();
    EXPECT_TRUE(firstReady) << first.Error();
    EXPECT_TRUE(secondReady) << second.Error();
    EXPECT_EQ(Read(UserFolder() / "Scripts/OP/inputs/report.txt"), "encrypted");
    EXPECT_EQ(Names(DataFolder()), (std::vector<std::string>{"Results", "full"}));
}

TEST_F(UserInstallationTest, ThePackagedVariantIsFoundBesideTheProgram)
{
    const fs::path program = m_root.Path() / "usr/bin/tarvik2014";
    Put(program, "");
    // The package is found relative to the program's own location, here usr/bin next to usr/share,
    // and is returned canonical. A variant that is not packaged, or a program that lives
    // elsewhere, gives an empty path.
    EXPECT_EQ(UserInstallation::FindPackaged(program, UserInstallation::kFull), fs::canonical(Packaged()));
    EXPECT_TRUE(UserInstallation::FindPackaged(program, UserInstallation::kQuick).empty());
    Put(m_root.Path() / "build/runner/tarvik2014", "");
    EXPECT_TRUE(UserInstallation::FindPackaged(m_root.Path() / "build/runner/tarvik2014", UserInstallation::kFull)
                    .empty());
}

TEST(UserInstallation, TheDataFolderFollowsXdgDataHome)
{
    ScopedEnv home("HOME", "/home/someone");
    // XDG_DATA_HOME is used only when it is absolute. Otherwise the folder falls back to
    // HOME/.local/share.
    const std::pair<std::optional<std::string>, fs::path> cases[] = {
        {"/data/home", "/data/home/tarvik2014"},
        {"relative/path", "/home/someone/.local/share/tarvik2014"},  // not absolute: ignored
        {std::nullopt, "/home/someone/.local/share/tarvik2014"},
    };
    for (const auto& [setting, expected] : cases) {
        ScopedEnv dataHome("XDG_DATA_HOME", setting);
        EXPECT_EQ(UserInstallation::UserDataFolder(), expected) << setting.value_or("(unset)");
    }
}

TEST(UserInstallation, AProgramOutsideThePackageKeepsToBenchmarkDir)
{
    // With BENCHMARK_DIR set, the process keeps it (kGiven). With it unset and the test program
    // outside any package, the result is kNotPackaged and BENCHMARK_DIR stays unset.
    wxString error;
    {
        ScopedEnv named("BENCHMARK_DIR", "/somewhere");
        EXPECT_EQ(UserInstallation::UseForThisProcess(UserInstallation::kFull, error),
                  UserInstallation::Outcome::kGiven);
    }
    ScopedEnv unset("BENCHMARK_DIR", std::nullopt);
    EXPECT_EQ(UserInstallation::UseForThisProcess(UserInstallation::kFull, error),
              UserInstallation::Outcome::kNotPackaged);
    EXPECT_FALSE(wxGetEnv("BENCHMARK_DIR", nullptr));
}
