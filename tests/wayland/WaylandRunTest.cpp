// Whole runs on Wayland desktops: unattended on Wayland alone, and with a
// failing script on Wayland with XWayland, where the screen capture that an
// error asks for cannot be had and must not end the runner.

#include "ResultsFile.h"
#include "RunnerSession.h"
#include "TinyInstallation.h"
#include "WestonSession.h"

#include <gtest/gtest.h>

#include <wx/string.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const char* const kScenarioStep =
    "      <scenario group=\"T1\" section=\"scripts\">%BENCHMARK_DIR%/Config/Scenarios/T1.xml</scenario>\n";

void PutOnWeston(RunnerSession& session, const WestonSession& weston)
{
    session.SetSetting("WAYLAND_DISPLAY", weston.WaylandDisplay());
    session.SetSetting("XDG_SESSION_TYPE", "wayland");
    if (weston.XDisplay().empty())
        session.RemoveSetting("DISPLAY");
    else
        session.SetSetting("DISPLAY", weston.XDisplay());
}

// Every file's text below the folder, one after the other.
std::string TextsBelow(const fs::path& folder)
{
    std::string texts;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(folder, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        if (!it->is_regular_file())
            continue;
        std::ifstream in(it->path());
        std::ostringstream text;
        text << in.rdbuf();
        texts += text.str();
    }
    return texts;
}

TEST(WaylandRun, AnUnattendedRunOnWaylandAloneCompletesWithARatingAndTheScreensResolution)
{
    WestonSession weston({2560, 1600, 2, false});
    ASSERT_TRUE(weston.Ready()) << weston.Problem();
    TinyInstallation installation(std::string("      <systeminfo/>\n      <verifysettings/>\n") + kScenarioStep);
    ASSERT_TRUE(installation.Built()) << installation.BuildLog();
    RunnerSession session(installation);
    PutOnWeston(session, weston);

    const CommandOutcome run = session.Run("-p wl -n -t -i 1 -nc");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    const fs::path results = installation.FindResultsFile();
    ASSERT_FALSE(results.empty()) << run.out << run.err;
    const CommandOutcome show = RunTool("results show " + ShellQuote(results.string()));
    EXPECT_NE(show.out.find("Overall rating:"), std::string::npos) << show.out;
    const size_t error = show.out.find("Error:");
    ASSERT_NE(error, std::string::npos) << show.out;
    EXPECT_NE(show.out.substr(error, show.out.find('\n', error) - error).find("none"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("5120 x 3200"), std::string::npos) << show.out;
}

TEST(WaylandRun, AFailingScriptOnXWaylandEndsWithItsErrorAsOnX11AndLeavesNothingBehind)
{
    // The third kind keeps the windows on Wayland (a GDK_BACKEND the person
    // chose), so that no X call of the runner finds its own windows there.
    const struct {
        const char* kind;
        bool weston;
        const char* toolkitBackend;
    } kinds[] = {{"X11 (the suites' virtual X server)", false, nullptr},
                 {"Wayland with XWayland", true, nullptr},
                 {"Wayland with XWayland, windows on Wayland", true, "wayland"}};
    std::vector<int> exitCodes;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        std::unique_ptr<WestonSession> weston;
        if (kind.weston) {
            weston = std::make_unique<WestonSession>(WestonSession::Options{1280, 800, 1, true});
            ASSERT_TRUE(weston->Ready()) << weston->Problem();
        }
        // No checkpoint before the workload: the script error ends the run.
        TinyInstallation installation(kScenarioStep);
        ASSERT_TRUE(installation.Built()) << installation.BuildLog();
        RunnerSession session(installation);
        session.SetSetting("TARVIK_TEST_FAIL", "1");
        if (weston)
            PutOnWeston(session, *weston);
        if (kind.toolkitBackend != nullptr)
            session.SetSetting("GDK_BACKEND", kind.toolkitBackend);

        // The failed run restarts the machine once; at the next logon the
        // restarted runner records the error and cleans up.
        const CommandOutcome run = session.Run("-p fail -nc -np -i 1");
        EXPECT_EQ(session.RebootRequests(), 1) << run.out << run.err;
        CommandOutcome resumed;
        for (int logon = 0; logon < 3 && fs::exists(session.AutostartFile()); ++logon)
            resumed = session.RunAutostartEntry();
        EXPECT_EQ(session.RebootRequests(), 1) << resumed.out << resumed.err;
        exitCodes.push_back(run.exitCode);
        exitCodes.push_back(resumed.exitCode);
        const fs::path results = installation.FindResultsFile();
        ASSERT_FALSE(results.empty()) << run.out << run.err;
        ResultsFile file;
        ASSERT_TRUE(file.Read(wxString(results.string()), true));
        EXPECT_GE(file.GetErrorCode(), 3000) << "the script's error, not none\n" << run.out << run.err << resumed.out
                                             << resumed.err;
        EXPECT_FALSE(file.GetErrorMessage().empty());
        EXPECT_FALSE(fs::exists(session.AutostartFile()));
        EXPECT_FALSE(fs::exists(session.StateFile()));
        EXPECT_FALSE(fs::exists(installation.Bin() / "harstate.xml"));
        if (weston) {
            EXPECT_NE(TextsBelow(installation.ResultsFolder()).find("not available on this desktop"), std::string::npos)
                << run.out << run.err;
        }
    }
    ASSERT_EQ(exitCodes.size(), 6u);
    for (size_t kind = 1; kind < 3; ++kind) {
        EXPECT_EQ(exitCodes[2 * kind], exitCodes[0]) << kinds[kind].kind << ": the failed run's exit status as on X11";
        EXPECT_EQ(exitCodes[2 * kind + 1], exitCodes[1])
            << kinds[kind].kind << ": the restarted runner's exit status as on X11";
    }
}

} // namespace
