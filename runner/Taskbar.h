#pragma once

#include <wx/icon.h>
#include <wx/taskbar.h>

// The runner's tray icon: the product icon with the runner's state as tool
// tip, the running icon while a run executes, and a menu whose "&Stop" item
// asks the application to stop the run. Shown only where the desktop has a
// tray; the state (tool tip, running flag) is kept either way.
class Taskbar : public wxTaskBarIcon {
public:
    Taskbar();

    // Normal icon, running flag cleared ("&Stop" disabled).
    void SetNormalIcon();
    // Running icon, running flag set ("&Stop" enabled).
    void SetRunningIcon();
    // Shows the current icon again with the text as tool tip, and keeps the text.
    void SetTooltip(const wxString& text);

    bool IsRunning() const { return m_running; }
    const wxString& GetTooltip() const { return m_tooltip; }

    // The menu of a right click: "&Stop", enabled only while running.
    wxMenu* CreatePopupMenu() override;

private:
    void ShowIcon();
    void OnStop(wxCommandEvent& event);

    wxIcon m_normalIcon;
    wxIcon m_runningIcon;
    wxString m_tooltip;
    bool m_running = false;
};
