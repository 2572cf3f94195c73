/*
 * Tests a modal retry dialog that shows a message above a per-second countdown and ends with a
 * code for retry, give up or stop, and the prompt object that asks through it. Each test builds a
 * RetryDialog with no parent, a title, a message, a countdown in seconds and a final 1. Some tests
 * drive it directly through CountdownTick, button events, Close or End. Others call ShowModal and
 * queue work with CallAfter, which runs only once the modal loop is live. The fixture guards every
 * test with REQUIRE_WINDOW_DISPLAY, since each one creates a top-level window.
 */
#include "RetryDialog.h"
#include "RetryDialogPrompt.h"
#include "WindowTestApp.h"

#include "ScopedEnv.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include <chrono>

namespace {

class RetryDialogTest : public testing::Test {
protected:
    void SetUp() override { REQUIRE_WINDOW_DISPLAY(); }

    // Simulates a press without mouse input. It builds the same wxEVT_BUTTON command event a click
    // sends, with the button as its source, and hands it to the button's own handler so it
    // propagates up to the dialog. An ASSERT here returns only from Click, but the failure is
    // still recorded for the test.
    static void Click(wxDialog& dialog, int id)
    {
        wxWindow* button = dialog.FindWindow(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    // Returns the label of the first wxStaticText among the dialog's direct children, or an empty
    // string if there is none. The tests rely on the message and the countdown line sharing that
    // one label.
    static wxString ShownText(wxDialog& dialog)
    {
        for (wxWindow* child : dialog.GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                return text->GetLabel();
        return wxString();
    }
};

TEST_F(RetryDialogTest, CarriesTheProgramIcon)
{
    ScopedEnv installation("BENCHMARK_DIR", SourceDir() + "/installation");
    RetryDialog dialog(nullptr, "Tarvik 2014", "Script failed", 120, 1);
    // The bundle, not GetIcon(): that one answers only for the system's icon size.
    ASSERT_EQ(dialog.GetIcons().GetIconCount(), 1u);
    EXPECT_TRUE(dialog.GetIcons().GetIconByIndex(0).IsOk());
}

TEST_F(RetryDialogTest, CountdownTextFollowsTheRemainingSeconds)
{
    RetryDialog dialog(nullptr, "Tarvik 2014", "Scenario exceeded timeout", 120, 1);
    EXPECT_EQ(dialog.GetName(), "RetryDialog");
    EXPECT_EQ(ShownText(dialog), "Scenario exceeded timeout\n\nAutomatic retry in 120 seconds");
    // Starting from 120, 119 ticks leave 1 second and check the singular form. One more tick shows
    // "0 seconds", and only the tick after zero ends the dialog with kRetry, so a countdown of N
    // takes N+1 ticks.
    for (int tick = 0; tick < 119; ++tick)
        dialog.CountdownTick();
    EXPECT_EQ(ShownText(dialog), "Scenario exceeded timeout\n\nAutomatic retry in 1 second");
    dialog.CountdownTick();
    EXPECT_EQ(ShownText(dialog), "Scenario exceeded timeout\n\nAutomatic retry in 0 seconds");
    dialog.CountdownTick();
    EXPECT_EQ(dialog.GetReturnCode(), RetryDialog::kRetry);
}

TEST_F(RetryDialogTest, LongMessageIsWrappedAndTheDialogGrows)
{
    RetryDialog shortOne(nullptr, "Tarvik 2014", "short", 5, 1);
    // "The script" plus 150 copies of " failed" is 10 + 1050 = 1060 characters, far more than one
    // line at the wrap width.
    wxString longMessage = "The script";
    for (int word = 0; word < 150; ++word)
        longMessage += " failed";
    RetryDialog longOne(nullptr, "Tarvik 2014", longMessage, 5, 1);
    const wxString shown = ShownText(longOne);
    // The message itself has no newline and the countdown adds two, so a third or later one can
    // only come from wrapping.
    EXPECT_GT(shown.Freq('\n'), 2);
    EXPECT_GT(longOne.GetSize().GetHeight(), shortOne.GetSize().GetHeight());
    // Wrapped at 500 pixels: the text is no wider, whatever the font.
    EXPECT_LE(longOne.GetSize().GetWidth(), RetryDialog::kWrapWidth + 100);
}

// Each way of ending the shown dialog gives its code; the countdown is over
// when it returns.
TEST_F(RetryDialogTest, EndsWithTheCodeOfHowItWasLeft)
{
    struct Case {
        const char* name;
        std::function<void(RetryDialog&)> act;
        int expected;
    };
    const Case cases[] = {
        {"Retry button", [](RetryDialog& dialog) { Click(dialog, RetryDialog::kRetryButtonId); }, RetryDialog::kRetry},
        {"Cancel button", [](RetryDialog& dialog) { Click(dialog, RetryDialog::kCancelButtonId); }, RetryDialog::kGiveUp},
        {"close box", [](RetryDialog& dialog) { dialog.Close(); }, RetryDialog::kGiveUp},
        {"run stopped", [](RetryDialog& dialog) { dialog.End(RetryDialog::kStopped); }, RetryDialog::kStopped},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RetryDialog dialog(nullptr, "Tarvik 2014", "Script exited unexpectedly", 60, 1);
        bool countdownWasRunning = false;
        // The lambda runs inside ShowModal's event loop. It records whether the countdown was live
        // at that moment and then leaves the dialog by this case's route.
        dialog.CallAfter([&dialog, &test, &countdownWasRunning] {
            countdownWasRunning = dialog.IsCountdownRunning();
            test.act(dialog);
        });
        EXPECT_EQ(dialog.ShowModal(), test.expected);
        EXPECT_TRUE(countdownWasRunning);
        // Checks that each way of ending stops the countdown, not only the timer's own expiry.
        EXPECT_FALSE(dialog.IsCountdownRunning());
    }
}

TEST_F(RetryDialogTest, CountdownOfZeroRetriesAfterOneStep)
{
    RetryDialog dialog(nullptr, "Tarvik 2014", "Unknown script error", 0, 1);
    // A countdown of zero still shows its line and still needs one tick before it ends with
    // kRetry.
    EXPECT_EQ(ShownText(dialog), "Unknown script error\n\nAutomatic retry in 0 seconds");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dialog.ShowModal(), RetryDialog::kRetry);
    // The one step is a second long; the timer never fires early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(990));
}

TEST_F(RetryDialogTest, PromptIsStoppedWhileAsking)
{
    // A fresh prompt is not asking. Ask blocks in its own loop, so the check and Stop must be
    // queued to run inside it.
    RetryDialogPrompt prompt;
    EXPECT_FALSE(prompt.IsAsking());
    bool askingMeanwhile = false;
    wxAppConsole::GetInstance()->CallAfter([&prompt, &askingMeanwhile] {
        askingMeanwhile = prompt.IsAsking();
        prompt.Stop();
    });
    // The 30-second countdown is far longer than the queued call takes, so the result comes from
    // Stop and not from expiry.
    EXPECT_EQ(prompt.Ask("Tarvik 2014", "Scenario exceeded timeout", 30), RetryPrompt::kStopped);
    EXPECT_TRUE(askingMeanwhile);
    EXPECT_FALSE(prompt.IsAsking());
}

}  // namespace
