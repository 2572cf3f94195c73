// Tests of the server's window. They need a GUI application object, which the
// shared test main (a console one) does not make, so they have a main of
// their own and run under xvfb-run.
#include "ServerFrame.h"

#include "ScopedEnv.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <memory>
#include <regex>
#include <vector>

namespace {

// The frame with its message box replaced by a record of what it would show.
class RecordingFrame : public ServerFrame {
public:
    struct Shown {
        wxString text;
        wxString title;
        long style;
    };
    // One entry for each ShowMessage call, in order, so a test can count dialogs and check their
    // text, title and style.
    std::vector<Shown> shown;

protected:
    void ShowMessage(const wxString& text, const wxString& title, long style) override
    {
        shown.push_back({text, title, style});
    }
};

class ServerFrameTest : public testing::Test {
protected:
    // The frame is shown at construction so that menu and window lookups behave as on screen.
    ServerFrameTest() : frame(new RecordingFrame) { frame->Show(); }
    ~ServerFrameTest() override
    {
        // The Member check skips a frame that Exit has already queued for deletion, and the null
        // check skips one that a test destroyed itself, so no frame is destroyed twice.
        if (frame != nullptr && !wxPendingDelete.Member(frame))
            frame->Destroy();
        // Deletes queued windows now instead of at an idle time that never comes between tests.
        wxAppConsole::GetInstance()->ProcessIdle();
    }

    void Menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        // Sends the command as if the menu item had been chosen, without opening the menu.
        frame->ProcessWindowEvent(event);
    }

    RecordingFrame* frame;
};

TEST(ServerFrameIcon, TheWindowCarriesTheProgramIcon)
{
    // BENCHMARK_DIR points at the source tree's installation folder while the frame is built.
    ScopedEnv installation("BENCHMARK_DIR", SourceDir() + "/installation");
    ServerFrame* frame = new ServerFrame;
    // The bundle, not GetIcon(): that one answers only for the system's icon size.
    ASSERT_EQ(frame->GetIcons().GetIconCount(), 1u);
    EXPECT_TRUE(frame->GetIcons().GetIconByIndex(0).IsOk());
    frame->Destroy();
    wxAppConsole::GetInstance()->ProcessIdle();
}

TEST_F(ServerFrameTest, TheWindowHasItsNameTitleSizeMenuAndLogText)
{
    EXPECT_EQ(frame->GetName(), "frame");
    EXPECT_EQ(frame->GetTitle(), "Tarvik 2014 Server");
    EXPECT_EQ(frame->GetSize(), wxSize(600, 400));

    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 1u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    const struct {
        int id;
        const char* label;
        const char* help;
    } items[] = {{wxID_ABOUT, "&About\tCtrl-A", "About ServerFrame"}, {wxID_EXIT, "E&xit\tCtrl-W", "Quit ServerFrame"}};
    for (const auto& item : items) {
        wxMenuItem* found = bar->FindItem(item.id);
        ASSERT_NE(found, nullptr) << item.label;
        EXPECT_EQ(found->GetItemLabel(), item.label);
        EXPECT_EQ(found->GetHelp(), item.help);
    }

    auto* text = dynamic_cast<wxTextCtrl*>(frame->FindWindow("text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text, frame->GetText());
    EXPECT_TRUE(text->IsMultiLine());
    EXPECT_FALSE(text->IsEditable());
}

TEST_F(ServerFrameTest, LogRecordsAppearInTheWindowUntilItIsGone)
{
    // The target is owned here and the previous one is put back at the end; the regex expects a
    // bracketed date and time before the first record.
    std::unique_ptr<wxLog> log(frame->CreateLogTarget());
    wxLog* previous = wxLog::SetActiveTarget(log.get());
    wxLogMessage("%s: first line", "Harness::OnServerEvent");
    wxLogError("second line");
    const wxString shown = frame->GetText()->GetValue();
    const std::regex firstLine(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] Harness::OnServerEvent: first line\n)");
    EXPECT_TRUE(std::regex_search(shown.ToStdString(), firstLine)) << shown;
    EXPECT_TRUE(shown.Contains("] Error: second line\n")) << shown;

    frame->Destroy();
    wxAppConsole::GetInstance()->ProcessIdle();
    // Nulled so the fixture's destructor does not destroy the frame a second time.
    frame = nullptr;
    wxLogMessage("after the window closed");  // must not touch the destroyed control
    wxLog::SetActiveTarget(previous);
}

TEST_F(ServerFrameTest, AboutNamesTheProgramAndExitClosesTheWindow)
{
    Menu(wxID_ABOUT);
    ASSERT_EQ(frame->shown.size(), 1u);
    EXPECT_EQ(frame->shown[0].text, "Tarvik 2014 Server");
    EXPECT_EQ(frame->shown[0].title, "Tarvik 2014 Server");
    EXPECT_EQ(frame->shown[0].style, wxOK | wxICON_INFORMATION);

    // Exit queues the frame for deletion rather than deleting it at once, so the pointer stays
    // valid for the Member check.
    Menu(wxID_EXIT);
    EXPECT_TRUE(wxPendingDelete.Member(frame));
}

}  // namespace

int main(int argc, char** argv)
{
    // Parsed first so that listing the tests is answered before a display is needed.
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as the build does) needs no display.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // Installed before wxEntryStart so that the application started is the GUI one and not the
    // console default.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "the window tests need a display: run them under xvfb-run\n");
        return 1;
    }
    wxAppConsole::GetInstance()->CallOnInit();
    // No default log target is made on demand, and the current one is deleted, so records outside
    // a test's own target go nowhere instead of to a GUI log.
    wxLog::DontCreateOnDemand();
    delete wxLog::SetActiveTarget(nullptr);
    const int result = RUN_ALL_TESTS();
    // Runs only after every test has ended, so the toolkit is shut down last.
    wxEntryCleanup();
    return result;
}
