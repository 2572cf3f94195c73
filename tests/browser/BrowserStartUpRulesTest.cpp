/*
 * Checks three start-up helpers of the result browser without opening a window: splitting an IPC
 * topic into file paths, cleaning a message for the status line, and finding the folder the
 * program runs from.
 */
#include "IpcServer.h"
#include "ResultBrowserApp.h"
#include "ResultBrowserFrame.h"

#include <ScopedEnv.h>
#include <TempDir.h>

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <filesystem>
#include <vector>

namespace {

TEST(IpcServerTopics, OneTopicMayCarrySeveralPaths)
{
    // The topic is split at each "$&". A lone "$" stays inside a path, and the trailing separator
    // yields a final empty entry, so two paths give three results.
    const wxArrayString files = IpcServer::SplitTopic("/a.fdr$&/b$c.fdr$&");
    EXPECT_EQ(std::vector<wxString>(files.begin(), files.end()), (std::vector<wxString>{"/a.fdr", "/b$c.fdr", ""}));
}

TEST(ResultBrowserTexts, StatusLineDropsLineFeedsAndExceptionPrefixes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Upload\ncomplete.", "Uploadcomplete."},
        {"Exception : Invalid token", "Invalid token"},
        {"java.exception: quota & limits", "java.quota & limits"},
        {"Fine", "Fine"},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(ResultBrowserFrame::StatusText(message), shown) << message;
}

TEST(ResultBrowserTexts, AppPathComesFromTheProgramsOwnName)
{
    const TempDir dir;
    std::filesystem::create_directories(dir.Path() / "bin");
    dir.Write("bin/prog", "");
    const wxString cwd = wxGetCwd();
    wxSetWorkingDirectory(dir.Path().string());
    ScopedEnv path("PATH", dir.File("bin"));
    EXPECT_EQ(ResultBrowserApp::FindAppPath("/opt/tarvik/bin/tarvik2014-browser"), "/opt/tarvik/bin");
    // A name with a slash is resolved against the working directory. A bare name is looked up in
    // PATH, and a name found in neither gives an empty string.
    EXPECT_EQ(ResultBrowserApp::FindAppPath("bin/prog"), dir.File("bin"));
    EXPECT_EQ(ResultBrowserApp::FindAppPath("prog"), dir.File("bin"));
    EXPECT_EQ(ResultBrowserApp::FindAppPath("absent"), "");
    wxSetWorkingDirectory(cwd);
}

} // namespace
