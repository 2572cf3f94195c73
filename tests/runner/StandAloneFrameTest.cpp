/*
 * Tests the stand-alone launcher window built over a parsed aggregation. It covers the scenario
 * group buttons, the project-name and iteration inputs, the precision-target choice, the run
 * button and the tray icon. The fixture writes three scenario files into a temporary folder, loads
 * and parses an aggregation text that points at them, then creates and shows the frame, which
 * TearDown destroys. Tests push settings in through LoadSettings, act by clicks and typed text,
 * and read results through ValidateInput, CollectInput and the boxes that RecordingUserMessages
 * collects. Environment guards fix the picture folder, the language and the host the offline check
 * probes.
 */
#include "Aggregation.h"
#include "ControllerState.h"
#include "LauncherLayout.h"
#include "PictureSlider.h"
#include "RunnerIds.h"
#include "StandAloneFrame.h"
#include "Taskbar.h"
#include "WindowResources.h"
#include "wxStaticBitmapTransparent.h"
#include "wxStaticTextTransparent.h"

#include "LoopbackPort.h"
#include "RecordingUserMessages.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "WindowTestHelpers.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <memory>
#include <optional>
#include <string>

namespace {

// The characters a project name may not contain, in the order the validation message lists them.
const wxString kInvalidCharacters = "\\/:*?\"|<>";

// OP required, MC selectable and selected, FA selectable but its scenario
// file is missing (unless every file exists).
wxString AggregationText(const wxString& directory, bool opRequired, bool faPresent)
{
    // Only OP's required attribute varies. MC and FA carry none, and all three are marked
    // selected.
    const wxString groups = wxString::Format(
        "<group id=\"OP\" displayname=\"Office Productivity\" type=\"scenario\" required=\"%s\" selected=\"true\"/>"
        "<group id=\"MC\" displayname=\"Media Creation\" type=\"scenario\" selected=\"true\"/>"
        "<group id=\"FA\" displayname=\"Data/Financial Analysis\" type=\"scenario\" selected=\"true\"/>",
        opRequired ? "true" : "false");
    // FA's scenario points at missing.xml unless faPresent is set, so its group can be made
    // unavailable. OP and MC use the files SetUp writes.
    const wxString measures = "<iteration>"
                              "<scenario group=\"OP\" section=\"scripts\">" + directory + "/op.xml</scenario>"
                              "<scenario group=\"MC\" section=\"scripts\">" + directory + "/mc.xml</scenario>"
                              "<scenario group=\"FA\" section=\"scripts\">" + directory +
                              (faPresent ? "/fa.xml" : "/missing.xml") + "</scenario></iteration>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<aggregation xmlns=\"http://schemas.velmora.com/tarvik2014\">"
           "<name>Tarvik 2014</name><version>1.5</version><automation>auto</automation>"
           "<groups>" + groups + "</groups><measure>" + measures + "</measure></aggregation>";
}

class StandAloneFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_WINDOW_DISPLAY();
        // All three files exist at the start; Open or a test removes some to make groups
        // unavailable.
        for (const char* name : {"op.xml", "mc.xml", "fa.xml"})
            m_scenarios.Write(name, "<scenario/>");
    }

    void TearDown() override { DestroyNow(m_frame); }

    // Builds the window over an aggregation whose first group is required or
    // not, and whose third group is available or not.
    void Open(bool opRequired = true, bool faPresent = false, bool mcPresent = true)
    {
        // Removing mc.xml before the frame is built leaves MC's scenario file missing.
        if (!mcPresent)
            std::filesystem::remove(m_scenarios.File("mc.xml"));
        const wxString text = AggregationText(wxString(m_scenarios.Path().string()), opRequired, faPresent);
        // Parse has to follow Load before the frame can read the groups.
        ASSERT_TRUE(m_aggregation.Load(text, "aggregation"));
        ASSERT_TRUE(m_aggregation.Parse());
        m_frame = new StandAloneFrame(m_aggregation, "Tarvik 2014");
        m_frame->Show();
        // Lets queued events run so the shown window is settled before a test inspects it.
        ProcessPendingWork();
    }

    // Loads the picture for language 1033 from the installation sources, for comparison with what
    // a button shows.
    wxBitmap Picture(const char* relative) const { return LoadPicture(GetPicturePath(1033, relative)); }

    // ChangeValue sets the text without sending wxEVT_TEXT, unlike SetValue, so nothing the entry
    // is wired to reacts.
    void Type(wxTextCtrl* entry, const wxString& text)
    {
        entry->ChangeValue(text);
    }

    // Pictures come from the installation sources; English texts.
    ScopedEnv m_dir{"BENCHMARK_DIR", SourceDir() + "/installation"};
    // The C locale gives English texts and a "." decimal separator.
    ScopedEnv m_language{"LC_ALL", std::string("C")};
    // The offline check finds a refused connection: no internet.
    LoopbackPort m_refusingSite{false};
    // Refers to the refusing port above, so it must be declared after it. Tests that need a
    // reachable site override this with a nested guard.
    ScopedEnv m_probe{"BENCHMARK_PROBE_HOST", m_refusingSite.HostPort()};
    TempDir m_scenarios;
    Aggregation m_aggregation;
    StandAloneFrame* m_frame = nullptr;
};

TEST_F(StandAloneFrameTest, RequiredGroupStaysOnAndMissingGroupStaysOff)
{
    Open();
    struct Case {
        int index;
        int id;
        bool flagAfterClick;
        const char* picture;
    };
    // OP is required, so its button has no id, a click leaves it on, and it keeps the selected
    // picture. MC toggles off and shows the unselected picture. FA's file is missing, so it has no
    // id and shows the not-available picture.
    const Case cases[] = {
        {0, RunnerIds::kNone, true, "/buttons/OP_button_sel.png"},
        {1, RunnerIds::kSecondGroup, false, "/buttons/MC_button_uns.png"},
        {2, RunnerIds::kNone, false, "/buttons/FA_button_na.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        wxStaticBitmapTransparent* button = m_frame->GetGroupButton(c.index);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetId(), c.id);
        ClickWindow(button);
        EXPECT_EQ(m_frame->GetGroupFlag(c.index), c.flagAfterClick);
        EXPECT_TRUE(SamePicture(button->GetNormalPicture(), Picture(c.picture)));
    }
    // A second click on MC turns it back on with the selected picture.
    ClickWindow(m_frame->GetGroupButton(1));
    EXPECT_TRUE(m_frame->GetGroupFlag(1));
    EXPECT_TRUE(SamePicture(m_frame->GetGroupButton(1)->GetNormalPicture(), Picture("/buttons/MC_button_sel.png")));
}

TEST_F(StandAloneFrameTest, ValidateInputTellsWhatIsWrongInOrder)
{
    // A 40-character installation folder leaves 90 characters for a project name.
    const std::string fortyCharacters = "/opt/velmora/tarvik2014/installation/abc";
    // The expected limit of 90 depends on this exact length.
    ASSERT_EQ(fortyCharacters.size(), 40u);
    ScopedEnv dir("BENCHMARK_DIR", fortyCharacters);
    struct Case {
        const char* label;
        wxString project;
        wxString iterations;
        bool groupsOff;
        wxString message;  // empty: accepted
    };
    // The rows show the order of the checks. Name problems come first, then the group selection:
    // the "no group" row has 0 iterations but reports no scenarios. Non-numeric iterations read as
    // 0. The 91-character preset shows that validation, not only the entry, enforces the length.
    const Case cases[] = {
        {"empty name", "", "3", false, "Invalid project name"},
        {"blank name", "   ", "3", false, "Invalid project name"},
        {"tab and return", " \t\r", "3", false, "Invalid project name"},
        {"slash", "a/b", "3", false, "Invalid Project name:\na/b\nInvalid characters include: " + kInvalidCharacters},
        {"angle bracket", "run<1>", "3", false,
         "Invalid Project name:\nrun<1>\nInvalid characters include: " + kInvalidCharacters},
        {"90 characters", wxString('p', 90), "3", false, ""},
        {"91 characters, preset", wxString('p', 91), "3", false, "Project name is too long"},
        {"no group, iterations not checked", "night", "0", true, "No Scenarios selected"},
        {"zero iterations", "night", "0", false, "Invalid iteration value (0)"},
        {"101 iterations", "night", "101", false, "Invalid iteration value (101)"},
        {"not a number", "night", "x", false, "Invalid iteration value (0)"},
        {"negative", "night", "-4", false, "Invalid iteration value (-4)"},
        {"one", "night", "1", false, ""},
        {"hundred", "night run", "100", false, ""},
    };
    // OP is not required here, so the "no group" case can switch it off.
    Open(/*opRequired=*/false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A preset name (command line, stored state) is not cut by the entry.
        ControllerState preset;
        preset.SetProjectName(c.project);
        preset.SetIteration(3);
        // Each pass starts again from the preset's name and iteration count before the entry is
        // overwritten.
        m_frame->LoadSettings(preset, m_aggregation);
        Type(m_frame->GetIterationsEntry(), c.iterations);
        // OP and MC start selected; switch them off for the "no group" case.
        for (int index : {0, 1}) {
            // A button is clicked only when its flag equals groupsOff. This leaves OP and MC on in
            // normal cases and off in the "no group" case.
            if (m_frame->GetGroupFlag(index) == c.groupsOff)
                ClickWindow(m_frame->GetGroupButton(index));
        }
        // Collects the message boxes the frame asks for while this object exists, so nothing is
        // shown on screen.
        RecordingUserMessages messages;
        // Validation succeeds exactly when no message is expected, and a failure raises exactly
        // one box.
        EXPECT_EQ(m_frame->ValidateInput(), c.message.empty());
        if (c.message.empty()) {
            EXPECT_TRUE(messages.boxes.empty());
            continue;
        }
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(messages.boxes[0].text, c.message);
        EXPECT_EQ(messages.boxes[0].title, "Tarvik 2014");
        EXPECT_EQ(messages.boxes[0].style, wxOK | wxICON_WARNING);
    }
}

TEST_F(StandAloneFrameTest, ReachableInternetRefusesEveryRun)
{
    Open();
    // This port accepts connections. The nested guard replaces the fixture's refusing host for
    // this test only.
    LoopbackPort site(true);
    ScopedEnv probe("BENCHMARK_PROBE_HOST", site.HostPort());
    Type(m_frame->GetProjectEntry(), "night");
    RecordingUserMessages messages;
    EXPECT_FALSE(m_frame->ValidateInput());
    // Each call probes again, so each refusal raises its own box.
    EXPECT_FALSE(m_frame->ValidateInput());
    ASSERT_EQ(messages.boxes.size(), 2u);
    for (const auto& box : messages.boxes)
        EXPECT_EQ(box.text, "Internet connection has been detected, please disconnect from internet.");
}

// Counts the Run commands that reach the application.
class RunCommandCounter {
public:
    // Listens on the application object for the kRun id, so it counts only Run commands that
    // propagate past the frame.
    RunCommandCounter() { wxAppConsole::GetInstance()->Bind(wxEVT_BUTTON, &RunCommandCounter::OnRun, this, RunnerIds::kRun); }
    ~RunCommandCounter() { wxAppConsole::GetInstance()->Unbind(wxEVT_BUTTON, &RunCommandCounter::OnRun, this, RunnerIds::kRun); }
    int count = 0;

private:
    void OnRun(wxCommandEvent&) { ++count; }
};

TEST_F(StandAloneFrameTest, RunReachesTheApplicationOnlyAfterTheInputIsAccepted)
{
    Open();
    RunCommandCounter application;
    RecordingUserMessages messages;
    Type(m_frame->GetProjectEntry(), "a:b");
    ClickWindow(m_frame->GetRunButton());
    // An invalid name stops the Run command at the frame, with one warning box.
    EXPECT_EQ(application.count, 0);
    EXPECT_EQ(messages.boxes.size(), 1u);

    Type(m_frame->GetProjectEntry(), "night");
    ClickWindow(m_frame->GetRunButton());
    // With a valid name the command reaches the application once, and no new box appears.
    EXPECT_EQ(application.count, 1);
    EXPECT_EQ(messages.boxes.size(), 1u);
}

TEST_F(StandAloneFrameTest, RunButtonIsInertWhenNoGroupCanRun)
{
    Open(/*opRequired=*/false, /*faPresent=*/false, /*mcPresent=*/false);
    // Removed after the frame is built, so only the following LoadSettings sees that OP cannot run
    // either.
    std::filesystem::remove(m_scenarios.File("op.xml"));
    ControllerState state;
    state.SetIteration(3);
    m_frame->LoadSettings(state, m_aggregation);
    EXPECT_FALSE(m_frame->IsRunPossible());
    // With no runnable group the run button carries no id, so a click produces no command and no
    // message.
    EXPECT_EQ(m_frame->GetRunButton()->GetId(), RunnerIds::kNone);
    RunCommandCounter application;
    RecordingUserMessages messages;
    ClickWindow(m_frame->GetRunButton());
    EXPECT_EQ(application.count, 0);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(StandAloneFrameTest, SliderSetsTheEntryButTypingLeavesTheSlider)
{
    Open();
    PictureSlider* slider = m_frame->GetIterationsSlider();
    EXPECT_EQ(slider->GetValue(), 3);
    EXPECT_EQ(m_frame->GetIterationsEntry()->GetValue(), "3");
    // The user presses the mouse where the slider shows 57.
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent press(type);
        press.SetEventObject(slider);
        // ThumbCentre gives the x position where the slider shows 57; the press is placed halfway
        // down the client area.
        press.SetPosition(wxPoint(slider->ThumbCentre(57), slider->GetClientSize().y / 2));
        slider->HandleWindowEvent(press);
    }
    EXPECT_EQ(slider->GetValue(), 57);
    EXPECT_EQ(m_frame->GetIterationsEntry()->GetValue(), "57");

    // SetValue, unlike ChangeValue, sends the text event, yet the slider keeps 57: the link goes
    // only from slider to entry.
    m_frame->GetIterationsEntry()->SetValue("12");
    EXPECT_EQ(slider->GetValue(), 57);
}

TEST_F(StandAloneFrameTest, SettingsComeInAndInputGoesOut)
{
    struct Case {
        bool debug;
        bool opSelected;
        bool opFlag;
    };
    // Without debug a required group is always on; in debug its stored choice counts.
    const Case cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    Open(/*opRequired=*/true, /*faPresent=*/true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "debug " << c.debug << ", OP selected " << c.opSelected);
        ControllerState state;
        state.SetProjectName("Night run");
        state.SetIteration(7);
        state.SetConditioningRun(false);
        state.SetProcessIdleTask(true);
        state.SetDebug(c.debug);
        state.SetNoAutoConfig(true);
        // The group references point into the aggregation. Setting selected here feeds
        // LoadSettings, and CollectInput later writes the choices back into these same objects.
        GroupRefList groups = m_aggregation.GetGroups();
        groups[0]->selected = c.opSelected;
        groups[1]->selected = false;
        groups[2]->selected = true;
        m_frame->LoadSettings(state, m_aggregation);

        EXPECT_EQ(m_frame->GetProjectEntry()->GetValue(), "Night run");
        EXPECT_EQ(m_frame->GetIterationsEntry()->GetValue(), "7");
        EXPECT_FALSE(m_frame->GetConditioningFlag());
        EXPECT_TRUE(m_frame->GetIdleTasksFlag());
        EXPECT_EQ(m_frame->GetGroupFlag(0), c.opFlag);
        EXPECT_FALSE(m_frame->GetGroupFlag(1));
        EXPECT_TRUE(m_frame->GetGroupFlag(2));
        EXPECT_FALSE(m_frame->GetConfigureTab()->IsEnabled());
        EXPECT_TRUE(SamePicture(m_frame->GetConfigureTab()->GetShownPicture(),
                                Picture("/tabs/configure_button_unk.png")));

        // The user switches conditioning on, MC on and types a new count.
        ClickWindow(m_frame->FindWindow(RunnerIds::kConditioning));
        ClickWindow(m_frame->GetGroupButton(1));
        // "12x" is collected below as 12.
        m_frame->GetIterationsEntry()->ChangeValue("12x");
        ControllerState collected;
        m_frame->CollectInput(collected, m_aggregation);
        EXPECT_EQ(collected.GetProjectName(), "Night run");
        EXPECT_EQ(collected.GetIteration(), 12);
        EXPECT_TRUE(collected.GetConditioningRun());
        EXPECT_TRUE(collected.GetProcessIdleTask());
        // OP comes back as the flag showed it, so a required group outside debug is selected even
        // though the state stored it as unselected.
        EXPECT_EQ(groups[0]->selected, c.opFlag);
        EXPECT_TRUE(groups[1]->selected);
        EXPECT_TRUE(groups[2]->selected);
    }
}

TEST_F(StandAloneFrameTest, PrecisionTargetComesFromTheStateAndGoesBackToIt)
{
    struct Case {
        const char* label;
        double precision;  // -1: none
        int maxIterations;
        int iterations;    // as the state holds them
        bool reached;
        bool flag;
        const char* percentShown;
        const char* iterationsShown;
    };
    const Case cases[] = {
        {"a fixed number of iterations", -1, 0, 7, false, false, "2.0", "7"},
        {"a target", 2.5, 12, 12, false, true, "2.5", "12"},
        // A finished run that met its target after 4 iterations: the most
        // iterations are offered again, not the 4 made.
        {"a target met", 1.25, 12, 4, true, true, "1.25", "12"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ControllerState state;
        state.SetProjectName("Night run");
        state.SetPrecision(c.precision);
        state.SetMaxIterations(c.maxIterations);
        state.SetIteration(c.iterations);
        state.SetPrecisionReached(c.reached);
        m_frame->LoadSettings(state, m_aggregation);
        EXPECT_EQ(m_frame->GetPrecisionFlag(), c.flag);
        EXPECT_TRUE(SamePicture(m_frame->GetPrecisionButton()->GetNormalPicture(),
                                Picture(c.flag ? "/buttons/checkbox_active.png" : "/buttons/checkbox_empty.png")));
        EXPECT_EQ(m_frame->GetPrecisionEntry()->GetValue(), c.percentShown);
        EXPECT_EQ(m_frame->GetPrecisionEntry()->IsEnabled(), c.flag);
        EXPECT_EQ(m_frame->GetIterationsHint()->IsShown(), c.flag);
        EXPECT_EQ(m_frame->GetIterationsEntry()->GetValue(), c.iterationsShown);

        // Starting a run clears the state before the window fills it.
        ControllerState collected;
        collected.Reset();
        m_frame->CollectInput(collected, m_aggregation);
        EXPECT_EQ(collected.HasPrecisionTarget(), c.flag);
        // ToInteger is applied to the iterations text the window showed.
        EXPECT_EQ(collected.GetIteration(), StandAloneFrame::ToInteger(c.iterationsShown));
        if (c.flag) {
            EXPECT_DOUBLE_EQ(collected.GetPrecision(), c.precision);
            EXPECT_EQ(collected.GetMaxIterations(), c.maxIterations);
        }

        // The user flips the choice; the percentage shown goes with it.
        ClickWindow(m_frame->GetPrecisionButton());
        EXPECT_EQ(m_frame->GetPrecisionFlag(), !c.flag);
        EXPECT_EQ(m_frame->GetPrecisionEntry()->IsEnabled(), !c.flag);
        EXPECT_EQ(m_frame->GetIterationsHint()->IsShown(), !c.flag);
        ControllerState flipped;
        m_frame->CollectInput(flipped, m_aggregation);
        EXPECT_EQ(flipped.HasPrecisionTarget(), !c.flag);
        if (!c.flag) {
            // Switching the target on for a state that had none uses kDefaultPrecisionPercent, and
            // the most iterations equal the iteration count.
            EXPECT_DOUBLE_EQ(flipped.GetPrecision(), StandAloneFrame::kDefaultPrecisionPercent);
            EXPECT_EQ(flipped.GetMaxIterations(), flipped.GetIteration());
        }
    }
}

TEST_F(StandAloneFrameTest, PrecisionTargetIsCheckedWithTheIterations)
{
    struct Case {
        const char* label;
        bool chosen;
        wxString iterations;
        wxString percent;
        wxString message;  // empty: accepted
        double collected;  // the target handed to the run
    };
    const wxString percentMessage = "Invalid precision value (%s): give a percentage above 0 and up to 100, such as 2.0";
    // Percentages in the range above 0 and up to 100 are accepted, with a point or a comma and
    // with blanks around them. A target also needs at least 3 iterations, while 0 iterations gives
    // the plain iteration message. Without a target the percentage is never checked and the
    // collected precision is -1.
    const Case cases[] = {
        {"two", true, "3", "2", "", 2},
        {"decimal point", true, "10", "2.5", "", 2.5},
        {"decimal comma", true, "10", "0,75", "", 0.75},
        {"blanks around", true, "10", " 1.5 ", "", 1.5},
        {"a hundred", true, "10", "100", "", 100},
        {"zero", true, "10", "0", wxString::Format(percentMessage, "0"), 0},
        {"negative", true, "10", "-1", wxString::Format(percentMessage, "-1"), 0},
        {"above a hundred", true, "10", "100.5", wxString::Format(percentMessage, "100.5"), 0},
        {"not a number", true, "10", "x", wxString::Format(percentMessage, "x"), 0},
        {"a sign after it", true, "10", "2%", wxString::Format(percentMessage, "2%"), 0},
        {"empty", true, "10", "", wxString::Format(percentMessage, ""), 0},
        {"two iterations", true, "2", "2",
         "Invalid iteration value (2): iterating until the rating is precise needs at least 3 iterations", 0},
        {"no iterations", true, "0", "2", "Invalid iteration value (0)", 0},
        {"not chosen: the percentage is not looked at", false, "1", "x", "", -1},
        {"not chosen: one iteration", false, "1", "2", "", -1},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ControllerState preset;
        preset.SetProjectName("night");
        preset.SetIteration(3);
        // A stored precision and maximum make the target start chosen.
        if (c.chosen) {
            preset.SetPrecision(2);
            preset.SetMaxIterations(3);
        }
        m_frame->LoadSettings(preset, m_aggregation);
        Type(m_frame->GetIterationsEntry(), c.iterations);
        Type(m_frame->GetPrecisionEntry(), c.percent);
        RecordingUserMessages messages;
        EXPECT_EQ(m_frame->ValidateInput(), c.message.empty());
        // What was typed stays for the user to mend.
        EXPECT_EQ(m_frame->GetPrecisionEntry()->GetValue(), c.percent);
        if (!c.message.empty()) {
            ASSERT_EQ(messages.boxes.size(), 1u);
            EXPECT_EQ(messages.boxes[0].text, c.message);
            EXPECT_EQ(messages.boxes[0].style, wxOK | wxICON_WARNING);
            continue;
        }
        EXPECT_TRUE(messages.boxes.empty());
        ControllerState collected;
        m_frame->CollectInput(collected, m_aggregation);
        // Collected only after validation passes; the comma form comes back as 0.75.
        EXPECT_DOUBLE_EQ(collected.GetPrecision(), c.collected);
    }
}

TEST_F(StandAloneFrameTest, PrecisionChoiceSpeaksTheWindowsLanguage)
{
    struct Case {
        const char* locale;
        const char* folder;
        const char* defaultShown;
        const char* halfShown;
    };
    // Each locale names the language folder whose field place sets the entry's position, and the
    // separator the entry shows.
    const Case cases[] = {{"C", "en", "2.0", "0.5"},
                          {"de_DE.UTF-8", "de", "2,0", "0,5"},
                          {"zh_CN.UTF-8", "zr-hans", "2.0", "0.5"}};
    Open();
    std::vector<wxString> tips;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        ScopedEnv language("LC_ALL", std::string(c.locale));
        // Built while the locale guard is active, so the entry's position and text follow that
        // language.
        auto* frame = new StandAloneFrame(m_aggregation, "Tarvik 2014");
        // The entry stands in the field that the language's picture draws
        // after its words.
        int fieldX = -1;
        // Picks the field x for this case's folder; it stays -1 if no place matches.
        for (const auto& place : LauncherLayout::kPrecisionFieldPlaces) {
            if (std::string(place.folder) == c.folder)
                fieldX = place.x;
        }
        const LauncherLayout::Box entry = LauncherLayout::PrecisionEntry(fieldX);
        EXPECT_EQ(frame->GetPrecisionEntry()->GetPosition(), wxPoint(entry.x, entry.y));
        EXPECT_EQ(frame->GetPrecisionEntry()->GetValue(), c.defaultShown);
        ControllerState state;
        state.SetPrecision(0.5);
        state.SetMaxIterations(5);
        frame->LoadSettings(state, m_aggregation);
        EXPECT_EQ(frame->GetPrecisionEntry()->GetValue(), c.halfShown);
        const wxString tip = frame->GetPrecisionButton()->GetToolTipText();
        // Every language's tooltip contains "95", and the entry shares the button's tooltip.
        EXPECT_NE(tip.find("95"), wxString::npos) << tip;
        EXPECT_EQ(frame->GetPrecisionEntry()->GetToolTipText(), tip);
        tips.push_back(tip);
        // Destroyed before the next locale is set, so each frame is built under its own language.
        DestroyNow(frame);
    }
    // Pairwise different, so each language has its own tooltip text.
    EXPECT_NE(tips[0], tips[1]);
    EXPECT_NE(tips[1], tips[2]);
    EXPECT_NE(tips[0], tips[2]);
}

TEST_F(StandAloneFrameTest, ProjectEntryRefusesTypingBeyondTheLongestName)
{
    const std::string fortyCharacters = "/opt/velmora/tarvik2014/installation/abc";
    ScopedEnv dir("BENCHMARK_DIR", fortyCharacters);
    EXPECT_EQ(StandAloneFrame::GetMaxProjectNameLength(), 90);
    Open();
    // Unlike a preset name, typing through the entry is cut at the longest allowed name.
    m_frame->GetProjectEntry()->WriteText(wxString('n', 120));
    EXPECT_EQ(m_frame->GetProjectEntry()->GetValue().length(), 90u);
}

TEST(StandAloneFrameNames, LongestProjectNameAndUserGuideFollowTheSettings)
{
    {
        // An unset installation directory gives a limit of 110.
        ScopedEnv dir("BENCHMARK_DIR", std::nullopt);
        EXPECT_EQ(StandAloneFrame::GetMaxProjectNameLength(), 110);
    }
    ScopedEnv dir("BENCHMARK_DIR", std::string("/opt/tarvik"));
    EXPECT_EQ(StandAloneFrame::GetMaxProjectNameLength(), 104);
    // The language id picks the file name's suffix under the directory's Help folder, with no
    // suffix for 1033.
    EXPECT_EQ(StandAloneFrame::GetUserGuidePath(2052), "/opt/tarvik/Help/Velmora_Tarvik2014_user_guide_CN.html");
    EXPECT_EQ(StandAloneFrame::GetUserGuidePath(1031), "/opt/tarvik/Help/Velmora_Tarvik2014_user_guide_DE.html");
    EXPECT_EQ(StandAloneFrame::GetUserGuidePath(1033), "/opt/tarvik/Help/Velmora_Tarvik2014_user_guide.html");
}

// Records the menu commands posted to the application.
class MenuCommandRecorder {
public:
    // Catches wxEVT_MENU of any id on the application object, recording ids in arrival order.
    MenuCommandRecorder() { wxAppConsole::GetInstance()->Bind(wxEVT_MENU, &MenuCommandRecorder::OnMenu, this); }
    ~MenuCommandRecorder() { wxAppConsole::GetInstance()->Unbind(wxEVT_MENU, &MenuCommandRecorder::OnMenu, this); }
    std::vector<int> ids;

private:
    void OnMenu(wxCommandEvent& event) { ids.push_back(event.GetId()); }
};

TEST_F(StandAloneFrameTest, TrayOffersToStopWhileARunGoesOn)
{
    Open();
    Taskbar* tray = m_frame->GetTaskbar();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->GetTooltip(), "Tarvik 2014");
    struct Case {
        const char* status;
        bool running;
    };
    // The tooltip follows the status. Only the connected, running and reconnecting states count as
    // running.
    const Case cases[] = {{"Ready", false},      {"Connected", true}, {"Running", true}, {"Reconnecting", true},
                          {"Error", false},      {"Done", false},     {"Invalid", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        m_frame->SetStatus(c.status);
        EXPECT_EQ(tray->GetTooltip(), c.status);
        EXPECT_EQ(tray->IsRunning(), c.running);
        // The popup menu is built afresh for each status and owned here. Its Stop item is enabled
        // only while running.
        std::unique_ptr<wxMenu> menu(tray->CreatePopupMenu());
        wxMenuItem* stop = menu->FindItem(RunnerIds::kTrayStop);
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(stop->GetItemLabel(), "&Stop");
        EXPECT_EQ(stop->IsEnabled(), c.running);
    }

    MenuCommandRecorder application;
    wxCommandEvent chosen(wxEVT_MENU, RunnerIds::kTrayStop);
    tray->ProcessEvent(chosen);
    // Lets pending work run before the check, so a command queued by the tray can reach the
    // application.
    ProcessPendingWork();
    EXPECT_EQ(application.ids, std::vector<int>{RunnerIds::kTrayStop});
}

} // namespace
