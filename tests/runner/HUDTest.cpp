/*
 * Tests the heads-up window through a fixture that builds one HUD per test under a chosen LC_ALL,
 * with BENCHMARK_DIR pointed at the source installation folder for the whole test. The progress
 * test draws the bar into a memory bitmap and reads pixels along its middle row. The text tests
 * read back what the clipped value control and the getters show. The slide tests call the step
 * methods by hand to count pixels, and the last one lets the timers drive the slide through the
 * event loop.
 */
#include "HUD.h"
#include "ProgressBar.h"
#include "wxStaticTextClipped.h"

#include "ScopedEnv.h"
#include "TestPaths.h"
#include "WindowTestHelpers.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/display.h>

#include <string>
#include <vector>

namespace {

class HUDTest : public testing::Test {
protected:
    void SetUp() override { REQUIRE_WINDOW_DISPLAY(); }
    void TearDown() override { DestroyNow(m_hud); }

    // Only construction runs under the given LC_ALL. The variable is restored when this returns,
    // so locale-dependent text checked later comes from what the HUD took while it was being
    // built.
    HUD& Open(const char* locale = "C")
    {
        ScopedEnv language("LC_ALL", std::string(locale));
        m_hud = new HUD;
        return *m_hud;
    }

    // Members are set up before SetUp runs, so this variable is already in place whenever Open
    // builds a HUD.
    ScopedEnv m_dir{"BENCHMARK_DIR", SourceDir() + "/installation"};
    HUD* m_hud = nullptr;
};

TEST_F(HUDTest, ProgressPaintsAFillProportionalToTheValue)
{
    HUD& hud = Open();
    ProgressBar* bar = hud.GetProgressBar();
    struct Case {
        int percent;
        int fill;  // width of the bar inside the 2-pixel margin
    };
    // A 327-pixel control leaves 323 pixels; 99 of a range of 100 fills them.
    const Case cases[] = {{100, 323}, {150, 323}, {99, 323}, {-5, 0}, {0, 0}, {50, 163}, {1, 3}};
    const wxSize size(327, 14);
    const wxColour foreground(125, 125, 255);
    // Fills scale to 323 as percent over 99, truncated and clamped: 50 gives 16150 / 99 = 163, 1
    // gives 3, 150 stays at 323 and -5 at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        hud.SetProgress(c.percent);
        wxBitmap picture(size, 24);
        {
            // The DC lives in its own block so the bitmap is released from it before
            // ConvertToImage reads it.
            wxMemoryDC dc(picture);
            bar->Draw(dc, size);
        }
        const wxImage image = picture.ConvertToImage();
        // Row 7 lies halfway down the 14-pixel control.
        auto colourAt = [&](int x) { return wxColour(image.GetRed(x, 7), image.GetGreen(x, 7), image.GetBlue(x, 7)); };
        EXPECT_EQ(colourAt(0), ProgressBar::FrameColour());
        EXPECT_EQ(colourAt(size.x - 1), ProgressBar::FrameColour());
        if (c.fill > 0) {
            // The last filled pixel is at 2 + fill - 1 and the first empty one at 2 + fill, so
            // each case pins the exact edge of the fill.
            EXPECT_EQ(colourAt(2 + c.fill - 1), foreground);
        }
        if (c.fill < 323) {
            EXPECT_EQ(colourAt(2 + c.fill), *wxWHITE);
        }
    }
}

TEST_F(HUDTest, LongValuesShowOnlyTheirBeginningWithoutEllipsis)
{
    HUD& hud = Open();
    hud.Show();
    const wxString longName = "Quarterly workstation comparison for the engineering department, second floor";
    for (const wxString& name : {wxString("Short"), longName}) {
        SCOPED_TRACE(name);
        hud.SetProject(name);
        wxStaticTextClipped* value = hud.GetProjectValue();
        EXPECT_EQ(hud.GetProject(), name);
        const wxString shown = value->GetShownText();
        ASSERT_FALSE(shown.empty());
        // Taken together, these checks say the shown text is the longest prefix of the value that
        // fits: it fits, and one more character would not.
        EXPECT_TRUE(name.StartsWith(shown));
        EXPECT_LE(value->GetTextExtent(shown).x, value->GetAvailableWidth());
        if (shown != name) {
            EXPECT_GT(value->GetTextExtent(name.Left(shown.length() + 1)).x, value->GetAvailableWidth());
        }
    }
    // Confirms that the long name really was clipped; otherwise the branch above would have gone
    // untested.
    EXPECT_NE(hud.GetProjectValue()->GetShownText(), longName);
}

TEST_F(HUDTest, IterationAndScenarioFollowTheLanguage)
{
    struct Step {
        const char* scenario;
        const char* shown;
    };
    struct Case {
        const char* locale;
        int current;
        bool debug;
        const char* iteration;
        std::vector<Step> scenarios;
    };
    // In the German and Chinese cases the scenario is translated and a retry suffix is dropped.
    // There a name with no translation, such as a blank or a different letter case, leaves the
    // previous text, or empty text when there is none yet. The debug marker follows the language
    // too.
    const Case cases[] = {
        {"C", 0, false, "0/3",
         {{"Media Creation", "Media Creation"},
          {"Media Creation (1 retry)", "Media Creation (1 retry)"},
          {" ", " "}}},
        {"en_GB.UTF-8", 2, true, "2/3 (debug)", {{"Something else", "Something else"}}},
        {"de_DE.UTF-8", 0, true, "0/3 (d)",
         {{"Media Creation", "Medienerstellung"},
          {"Media Creation (1 retry)", "Medienerstellung"},
          {" ", "Medienerstellung"},
          {"Data/Financial Analysis", "Daten-/Finanzanalyse"},
          {"office productivity", "Daten-/Finanzanalyse"}}},
        {"zh_CN.UTF-8", 1, true, "1/3 (调试)",
         {{" ", ""}, {"Office Productivity", "办公效率"}, {"Media Creation", "媒体制作"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        HUD& hud = Open(c.locale);
        hud.SetIteration(c.current, 3, c.debug);
        EXPECT_EQ(hud.GetIteration(), wxString::FromUTF8(c.iteration));
        for (const Step& step : c.scenarios) {
            SCOPED_TRACE(step.scenario);
            hud.SetScenario(step.scenario);
            EXPECT_EQ(hud.GetScenario(), wxString::FromUTF8(step.shown));
        }
        // Each locale needs a HUD of its own, because the language is taken only while Open builds
        // it.
        DestroyNow(m_hud);
    }
}

// Slides made step by step, as the timers make them.
TEST_F(HUDTest, SlidesIntoTheTopRightCornerOnePixelPerStepAndOutAgain)
{
    HUD& hud = Open();
    const int height = hud.GetSize().y;
    ASSERT_GT(height, 0);
    EXPECT_EQ(hud.GetSize().x, HUD::kWidth);
    // GetRight is the last pixel column, so adding one gives the screen's right edge that the HUD
    // lines up against.
    const int right = wxDisplay(0u).GetGeometry().GetRight() + 1;

    hud.Show();
    EXPECT_TRUE(hud.IsSlidingIn());
    // This is integer division: whole milliseconds per pixel of height.
    EXPECT_EQ(hud.GetStepInterval(), HUD::kSlideDurationMs / height);
    EXPECT_EQ(hud.GetPosition(), wxPoint(right - HUD::kWidth, -height));
    int steps = 0;
    // Capping the loop at height + 1 steps stops a broken slide from looping forever while still
    // allowing the expected count.
    while (hud.IsSlidingIn() && steps <= height) {
        hud.SlideInStep();
        ++steps;
    }
    // One step per pixel, and a last one that finds the window at rest.
    EXPECT_EQ(steps, height + 1);
    EXPECT_EQ(hud.GetPosition(), wxPoint(right - HUD::kWidth, 0));
    EXPECT_EQ(hud.GetStepInterval(), 0);
    // The whole slide fits in its duration.
    EXPECT_LE(height * (HUD::kSlideDurationMs / height), HUD::kSlideDurationMs);

    // Showing while sliding out stops where the window is.
    hud.SlideOut();
    EXPECT_TRUE(hud.IsSlidingOut());
    // Five steps up leave the window at y = -5.
    for (int i = 0; i < 5; ++i)
        hud.SlideOutStep();
    hud.Show();
    EXPECT_FALSE(hud.IsSlidingOut());
    EXPECT_FALSE(hud.IsSlidingIn());
    EXPECT_TRUE(hud.IsShown());
    EXPECT_EQ(hud.GetPosition().y, -5);

    // Sliding out goes on until the window is just above the screen, then hides it.
    hud.SlideOut();
    steps = 0;
    while (hud.IsSlidingOut() && steps <= height) {
        hud.SlideOutStep();
        ++steps;
    }
    // From -5 it takes height - 5 steps to reach -height, and one more to hide.
    EXPECT_EQ(steps, height - 5 + 1);
    EXPECT_EQ(hud.GetPosition().y, -height);
    EXPECT_FALSE(hud.IsShown());
}

TEST_F(HUDTest, SlideOutDuringSlideInGoesUpFromWhereTheWindowIs)
{
    HUD& hud = Open();
    const int height = hud.GetSize().y;
    hud.Show();
    for (int i = 0; i < 10; ++i)
        hud.SlideInStep();
    EXPECT_EQ(hud.GetPosition().y, -height + 10);
    hud.SlideOut();
    EXPECT_FALSE(hud.IsSlidingIn());
    int steps = 0;
    while (hud.IsSlidingOut() && steps <= height) {
        hud.SlideOutStep();
        ++steps;
    }
    // Ten pixels back up, plus the step that finds the window above the screen and hides it.
    EXPECT_EQ(steps, 10 + 1);
    EXPECT_FALSE(hud.IsShown());
    // Hidden, a slide-out has nothing to do.
    hud.SlideOut();
    EXPECT_FALSE(hud.IsSlidingOut());
}

TEST_F(HUDTest, TimersDriveTheSlideWithAShortenedDuration)
{
    HUD& hud = Open();
    // One millisecond per step.
    hud.SetSlideDuration(hud.GetSize().y);
    hud.Show();
    EXPECT_EQ(hud.GetStepInterval(), 1);
    // Sleeping and then processing pending work lets the step timer fire. The 10000-round cap
    // keeps the test from hanging if the slide never ends.
    for (int round = 0; round < 10000 && hud.IsSlidingIn(); ++round) {
        wxMilliSleep(1);
        ProcessPendingWork();
    }
    EXPECT_FALSE(hud.IsSlidingIn());
    EXPECT_EQ(hud.GetPosition().y, 0);
}

} // namespace
