/*
 * Shows one modal retry dialog per question, counting down one second per step, and keeps a
 * pointer to it only while it is shown, so that Stop can end it with the stopped code.
 */
#include "RetryDialogPrompt.h"

#include "RetryDialog.h"

int RetryDialogPrompt::Ask(const wxString& title, const wxString& message, int countdownSeconds)
{
    RetryDialog dialog(nullptr, title, message, countdownSeconds, 1);
    m_dialog = &dialog;
    const int code = dialog.ShowModal();
    m_dialog = nullptr;
    return code;
}

void RetryDialogPrompt::Stop()
{
    if (m_dialog != nullptr && m_dialog->IsModal())
        m_dialog->End(kStopped);
}

static_assert(RetryDialog::kRetry == RetryPrompt::kRetry && RetryDialog::kGiveUp == RetryPrompt::kGiveUp
                  && RetryDialog::kStopped == RetryPrompt::kStopped,
              "the dialog answers with the prompt's end codes");
