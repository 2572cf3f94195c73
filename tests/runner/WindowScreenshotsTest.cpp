#include "AboutDialog.h"
#include "Aggregation.h"
#include "ControllerState.h"
#include "HUD.h"
#include "StandAloneFrame.h"

#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "WindowTestHelpers.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>

#include <cstdlib>
#include <ostream>
#include <string>

// Pictures of the runner's windows as a user sees them, in the three
// languages: set TARVIK_SHOTS_DIR to a folder and run
//     xvfb-run -a -s "-screen 0 1600x1000x24" runner_tests --gtest_filter='WindowScreenshots*'
// (one window and language per run: under a display without window manager
// a later window of the same process may not be drawn over an earlier one).
// Without the setting there is nothing to do.

namespace {

struct ShotLanguage {
    const char* locale;
    const char* name;
    const char* status;  // as the harness reports it in that language
};

// Names the case in test listings.
void PrintTo(const ShotLanguage& language, std::ostream* out)
{
    *out << language.name;
}

const ShotLanguage kShotLanguages[] = {
    {"C", "en", "Running script 4 of 12"},
    {"de_DE.UTF-8", "de", "Skript 4 von 12 wird ausgeführt"},
    {"zh_CN.UTF-8", "zh", "正在运行脚本 4/12"},
};

// Copies the screen area of the window (with a margin) into a PNG.
void SaveScreenArea(const wxRect& area, const std::string& path)
{
    wxBitmap shot(area.GetSize(), 24);
    wxMemoryDC memory(shot);
    wxScreenDC screen;
    memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    memory.SelectObject(wxNullBitmap);
    EXPECT_TRUE(shot.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
}

void Settle()
{
    for (int i = 0; i < 20; ++i) {
        ProcessPendingWork();
        wxMilliSleep(10);
    }
}

class WindowScreenshots : public testing::TestWithParam<ShotLanguage> {
protected:
    void SetUp() override
    {
        REQUIRE_WINDOW_DISPLAY();
        const char* folder = std::getenv("TARVIK_SHOTS_DIR");
        if (folder == nullptr || *folder == '\0')
            GTEST_SKIP() << "TARVIK_SHOTS_DIR not set";
        m_folder = folder;
        wxFileName::Mkdir(m_folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        m_language.emplace("LC_ALL", std::string(GetParam().locale));
    }

    std::string Shot(const char* window) const
    {
        return m_folder + "/" + window + "-" + GetParam().name + ".png";
    }

    std::string m_folder;
    std::optional<ScopedEnv> m_language;
    ScopedEnv m_dir{"BENCHMARK_DIR", SourceDir() + "/installation"};
};

// The launcher over three groups, with the options the state gives.
void ShootLauncher(const ControllerState& state, const std::string& path)
{
    TempDir scenarios;
    const wxString directory = scenarios.Path().string();
    for (const char* name : {"op.xml", "mc.xml", "fa.xml"})
        scenarios.Write(name, "<scenario/>");
    const wxString text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<aggregation xmlns=\"http://schemas.velmora.com/tarvik2014\">"
        "<name>Tarvik 2014</name><version>1.5</version><automation>auto</automation><groups>"
        "<group id=\"OP\" displayname=\"Office Productivity\" type=\"scenario\" selected=\"true\"/>"
        "<group id=\"MC\" displayname=\"Media Creation\" type=\"scenario\" selected=\"true\"/>"
        "<group id=\"FA\" displayname=\"Data/Financial Analysis\" type=\"scenario\" selected=\"false\"/>"
        "</groups><measure><iteration>"
        "<scenario group=\"OP\">" + directory + "/op.xml</scenario>"
        "<scenario group=\"MC\">" + directory + "/mc.xml</scenario>"
        "<scenario group=\"FA\">" + directory + "/fa.xml</scenario>"
        "</iteration></measure></aggregation>";
    Aggregation aggregation;
    ASSERT_TRUE(aggregation.Load(text, "aggregation"));
    ASSERT_TRUE(aggregation.Parse());
    auto* frame = new StandAloneFrame(aggregation, "Tarvik 2014");
    frame->LoadSettings(state, aggregation);
    frame->Move(40, 40);
    frame->Show();
    frame->Raise();
    Settle();
    frame->Refresh();
    frame->Update();
    Settle();
    SaveScreenArea(wxRect(frame->GetPosition() - wxPoint(20, 20), frame->GetSize() + wxSize(40, 40)), path);
    DestroyNow(frame);
}

TEST_P(WindowScreenshots, Launcher)
{
    ControllerState state;
    state.SetProjectName("Workstation A");
    state.SetIteration(3);
    state.SetProcessIdleTask(false);
    ShootLauncher(state, Shot("launcher"));
}

TEST_P(WindowScreenshots, LauncherWithPrecisionTarget)
{
    ControllerState state;
    state.SetProjectName("Workstation A");
    state.SetPrecision(2.5);
    state.SetMaxIterations(10);
    state.SetIteration(10);
    ShootLauncher(state, Shot("launcher-precision"));
}

TEST_P(WindowScreenshots, RunStatusWindow)
{
    auto* hud = new HUD;
    hud->SetProject("Workstation A");
    hud->SetScenario("Media Creation");
    hud->SetStatusText(wxString::FromUTF8(GetParam().status));
    hud->SetProgress(42);
    hud->SetIteration(1, 3, false);
    hud->SetSlideDuration(hud->GetSize().y);
    hud->Show();
    while (hud->IsSlidingIn())
        hud->SlideInStep();
    Settle();
    const wxRect area(hud->GetPosition() - wxPoint(20, 0), hud->GetSize() + wxSize(20, 20));
    SaveScreenArea(area, Shot("status"));
    DestroyNow(hud);
}

TEST_P(WindowScreenshots, AboutBox)
{
    auto* about = new AboutDialog(nullptr);
    about->Move(40, 40);
    about->Show();
    Settle();
    SaveScreenArea(wxRect(about->GetPosition(), about->GetSize()), Shot("about"));
    DestroyNow(about);
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowScreenshots, testing::ValuesIn(kShotLanguages),
                         [](const testing::TestParamInfo<ShotLanguage>& info) { return std::string(info.param.name); });

} // namespace
