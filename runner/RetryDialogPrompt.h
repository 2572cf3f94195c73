#pragma once

#include "RetryPrompt.h"

class RetryDialog;

// Asks the retry question with the retry dialog, counting down one second at
// a time.
class RetryDialogPrompt : public RetryPrompt {
public:
    int Ask(const wxString& title, const wxString& message, int countdownSeconds) override;
    void Stop() override;
    bool IsAsking() const override { return m_dialog != nullptr; }

private:
    RetryDialog* m_dialog = nullptr;
};
