#pragma once

#include <wx/string.h>

// Asks the user whether a failed script run is to be tried again. The error
// state holds one (not owned) so that the run logic does not depend on a
// window; without one it behaves as if the countdown had run out.
class RetryPrompt {
public:
    // End codes of a decision.
    static constexpr int kRetry = 5100;    // retry now (button or countdown)
    static constexpr int kGiveUp = 5101;   // give up retrying (Cancel, close box)
    static constexpr int kStopped = 5115;  // the run was stopped while asking

    virtual ~RetryPrompt() = default;

    // Shows the question and waits for the answer; returns an end code.
    virtual int Ask(const wxString& title, const wxString& message, int countdownSeconds) = 0;
    // Ends a question being asked with kStopped; does nothing otherwise.
    virtual void Stop() = 0;
    virtual bool IsAsking() const = 0;
};
