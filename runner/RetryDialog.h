#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <memory>

class wxStaticText;

// Offers the retry of a failed script run: shows the error with a countdown,
// retries by itself when the countdown runs out, and lets the user retry at
// once or give up. Its own words are English whatever the UI language.
class RetryDialog : public wxDialog {
public:
    // End codes.
    static constexpr int kRetry = 5100;    // "Retry", or the countdown ran out
    static constexpr int kGiveUp = 5101;   // "Cancel", or the close box
    static constexpr int kStopped = 5115;  // the run was stopped meanwhile

    static constexpr int kRetryButtonId = 6000;
    static constexpr int kCancelButtonId = 6001;
    static constexpr int kTimerId = 5999;
    static constexpr int kWrapWidth = 500;

    RetryDialog(wxWindow* parent, const wxString& title, const wxString& message, int countdownSeconds,
                int stepSeconds);
    ~RetryDialog() override;

    // Runs the countdown while the dialog is shown modally; returns the end code.
    int ShowModal() override;
    // Ends the dialog with the code (the countdown stops first).
    void End(int code);

    // One step of the countdown, as the timer does it.
    void CountdownTick();
    int GetRemainingSeconds() const { return m_remaining; }
    wxString GetCountdownText() const;
    bool IsCountdownRunning() const { return m_timer && m_timer->IsRunning(); }

private:
    void ShowCountdown();
    void StopCountdown();
    void OnTimer(wxTimerEvent& event);
    void OnRetry(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxString m_message;
    int m_countdown;
    int m_remaining;
    int m_step;
    wxStaticText* m_text = nullptr;
    std::unique_ptr<wxTimer> m_timer;
};
