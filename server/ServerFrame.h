#pragma once

#include <wx/frame.h>

class wxIcon;
class wxLog;
class wxTextCtrl;

// The server's only window: its log, and a menu to show what program this is
// and to end it. Closing the window ends the program.
class ServerFrame : public wxFrame {
public:
    ServerFrame();

    // A log target that shows records in the window's text (and nothing once
    // the window is gone). The caller owns it.
    wxLog* CreateLogTarget();

    wxTextCtrl* GetText() const { return m_text; }

    void OnAbout(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);

protected:
    // The about box; a seam for tests.
    virtual void ShowMessage(const wxString& text, const wxString& title, long style);

private:
    static wxIcon LoadIcon();

    wxTextCtrl* m_text;
};
