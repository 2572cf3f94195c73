/*
 * Implements a dialog that offers a retry and retries by itself when its countdown runs out.
 * ShowModal arms a one-shot timer. Each tick lowers the remaining seconds by the step and rewrites
 * the label. End stops the timer before closing with kRetry or kGiveUp.
 */
#include "RetryDialog.h"

#include "WindowResources.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

RetryDialog::RetryDialog(wxWindow* parent, const wxString& title, const wxString& message, int countdownSeconds,
                         int stepSeconds)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP, "RetryDialog")
    , m_message(message)
    , m_countdown(countdownSeconds)
    , m_remaining(countdownSeconds)
    , m_step(stepSeconds)
{
    SetIcon(LoadProgramIcon("VELMORA_ICON"));
    auto* picture = new wxStaticBitmap(this, wxID_ANY,
                                       wxArtProvider::GetBitmap(wxART_ERROR, wxART_MESSAGE_BOX, wxSize(32, 32)));
    m_text = new wxStaticText(this, wxID_ANY, wxString());
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(10);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    m_text->SetFont(font);
    auto* retry = new wxButton(this, kRetryButtonId, "Retry");
    auto* cancel = new wxButton(this, kCancelButtonId, "Cancel");

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(picture, 0, wxLEFT | wxTOP, 10);
    top->Add(m_text, 1, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(retry, 0, wxLEFT | wxTOP | wxBOTTOM, 5);
    buttons->Add(cancel, 0, wxALL, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND);
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizer(column);

    Bind(wxEVT_TIMER, &RetryDialog::OnTimer, this, kTimerId);
    Bind(wxEVT_BUTTON, &RetryDialog::OnRetry, this, kRetryButtonId);
    Bind(wxEVT_BUTTON, &RetryDialog::OnCancel, this, kCancelButtonId);
    Bind(wxEVT_CLOSE_WINDOW, &RetryDialog::OnClose, this);
    // The text is set before showing, so the dialog's size already fits the countdown message.
    ShowCountdown();
}

RetryDialog::~RetryDialog()
{
    // The timer targets this dialog, so it is stopped before the dialog goes away.
    StopCountdown();
}

wxString RetryDialog::GetCountdownText() const
{
    return wxString::Format("%s\n\nAutomatic retry in %d second%s", m_message, m_remaining,
                            m_remaining == 1 ? "" : "s");
}

void RetryDialog::ShowCountdown()
{
    // Wrapping works on the label as set, so it is redone for every new text.
    m_text->SetLabel(GetCountdownText());
    m_text->Wrap(kWrapWidth);
    // Size hints and Fit let the dialog follow the newly wrapped text's size.
    GetSizer()->SetSizeHints(this);
    Fit();
}

void RetryDialog::StopCountdown()
{
    if (m_timer) {
        m_timer->Stop();
        m_timer.reset();
    }
}

int RetryDialog::ShowModal()
{
    m_timer = std::make_unique<wxTimer>(this, kTimerId);
    // One-shot, and rearmed by CountdownTick, so no tick follows once End has reset the timer.
    m_timer->StartOnce(m_step * 1000);
    return wxDialog::ShowModal();
}

void RetryDialog::End(int code)
{
    StopCountdown();
    // Outside a modal loop the code is only stored, so End also works when called directly.
    if (IsModal())
        EndModal(code);
    else
        SetReturnCode(code);
}

void RetryDialog::CountdownTick()
{
    m_remaining -= m_step;
    // The retry happens only once the count drops below zero. With 10 s and a 5 s step, the label
    // shows 10, then 5, then 0, and the retry fires at 15 s.
    if (m_remaining < 0) {
        End(kRetry);
        return;
    }
    ShowCountdown();
    // Without ShowModal no timer exists, so a tick called directly does not rearm one.
    if (m_timer)
        m_timer->StartOnce(m_step * 1000);
}

void RetryDialog::OnTimer(wxTimerEvent& /*event*/)
{
    CountdownTick();
}

void RetryDialog::OnRetry(wxCommandEvent& /*event*/)
{
    End(kRetry);
}

void RetryDialog::OnCancel(wxCommandEvent& /*event*/)
{
    End(kGiveUp);
}

void RetryDialog::OnClose(wxCloseEvent& /*event*/)
{
    // Closing by the window's box counts as Cancel.
    End(kGiveUp);
}
