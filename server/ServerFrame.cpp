/*
 * The server's main window: a read-only multiline text that fills the frame, and a File menu with
 * About and Exit. CreateLogTarget hands out a log target that appends formatted records to that
 * text. ServerApp chains it into the active log, so the window shows what the server logs.
 */
#include "ServerFrame.h"

#include "NetLog.h"
#include "Paths.h"
#include "ProductIdentity.h"

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace {

// Appends records to the window's text control for as long as it exists.
class WindowLog : public wxLog {
public:
    explicit WindowLog(wxTextCtrl* text) : m_text(text) { delete SetFormatter(new ServerLogFormatter); }

protected:
    void DoLogText(const wxString& msg) override
    {
        // The weak reference turns null once the text control is destroyed, so records logged
        // after the window closes are dropped instead of reaching freed memory.
        if (m_text)
            m_text->AppendText(msg + "\n");
    }

private:
    wxWeakRef<wxTextCtrl> m_text;
};

}  // namespace

ServerFrame::ServerFrame()
    : wxFrame(nullptr, wxID_ANY, GetProductName() + " Server", wxDefaultPosition, wxSize(600, 400),
              wxDEFAULT_FRAME_STYLE, "frame")
{
    SetIcon(LoadIcon());
    auto* file = new wxMenu;
    file->Append(wxID_ABOUT, "&About\tCtrl-A", "About ServerFrame");
    file->Append(wxID_EXIT, "E&xit\tCtrl-W", "Quit ServerFrame");
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    SetMenuBar(bar);

    m_text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "text");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 1, wxEXPAND);
    SetSizer(sizer);

    Bind(wxEVT_MENU, &ServerFrame::OnAbout, this, wxID_ABOUT);
    Bind(wxEVT_MENU, &ServerFrame::OnExit, this, wxID_EXIT);
}

wxIcon ServerFrame::LoadIcon()
{
    // The icon resource "VELMORA_ICON" of the installation's pictures; none
    // when the picture is missing.
    wxIcon icon;
    const wxString path = GetProgramIconPath("VELMORA_ICON");
    if (!wxFileName::FileExists(path))
        return icon;
    // A damaged file only leaves the icon empty; wxLogNull keeps the load failure out of the log
    // and its window.
    wxLogNull quiet;
    const wxBitmap picture(path, wxBITMAP_TYPE_PNG);
    if (picture.IsOk())
        icon.CopyFromBitmap(picture);
    return icon;
}

wxLog* ServerFrame::CreateLogTarget()
{
    return new WindowLog(m_text);
}

void ServerFrame::OnAbout(wxCommandEvent& /*event*/)
{
    const wxString name = GetProductName() + " Server";
    ShowMessage(name, name, wxOK | wxICON_INFORMATION);
}

void ServerFrame::OnExit(wxCommandEvent& /*event*/)
{
    // Close(true) forces the close, so no close handler can veto it.
    Close(true);
}

void ServerFrame::ShowMessage(const wxString& text, const wxString& title, long style)
{
    // The frame is passed as parent, so the box belongs to this window.
    wxMessageBox(text, title, style, this);
}
