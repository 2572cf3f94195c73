#include "Taskbar.h"

#include "ProductIdentity.h"
#include "RunnerIds.h"
#include "WindowResources.h"

#include <wx/app.h>
#include <wx/menu.h>

Taskbar::Taskbar()
    : m_normalIcon(LoadProgramIcon("VELMORA_ICON"))
    , m_runningIcon(LoadProgramIcon("VELMORA_RUN_ICON"))
    , m_tooltip(GetProductName())
{
    Bind(wxEVT_MENU, &Taskbar::OnStop, this, RunnerIds::kTrayStop);
    ShowIcon();
}

void Taskbar::ShowIcon()
{
    // Desktops without a tray (Wayland, GNOME without an extension, a bare
    // X server) get no icon: the toolkit would only complain there.
    if (!wxTaskBarIcon::IsAvailable())
        return;
    const wxIcon& icon = m_running && m_runningIcon.IsOk() ? m_runningIcon : m_normalIcon;
    if (icon.IsOk())
        SetIcon(icon, m_tooltip);
}

void Taskbar::SetNormalIcon()
{
    m_running = false;
    ShowIcon();
}

void Taskbar::SetRunningIcon()
{
    m_running = true;
    ShowIcon();
}

void Taskbar::SetTooltip(const wxString& text)
{
    m_tooltip = text;
    ShowIcon();
}

wxMenu* Taskbar::CreatePopupMenu()
{
    auto* menu = new wxMenu;
    menu->Append(RunnerIds::kTrayStop, "&Stop");
    menu->Enable(RunnerIds::kTrayStop, m_running);
    return menu;
}

void Taskbar::OnStop(wxCommandEvent&)
{
    // The application owns the run; it stops it on this command.
    if (wxAppConsole::GetInstance() != nullptr) {
        wxCommandEvent stop(wxEVT_MENU, RunnerIds::kTrayStop);
        wxPostEvent(wxAppConsole::GetInstance(), stop);
    }
}
