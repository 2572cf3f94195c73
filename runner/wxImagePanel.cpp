/*
 * Paints a panel's picture as its background and lets child windows paint the matching slice of
 * the nearest picture behind them. PaintBackground is shared: OnPaint uses it for the panel
 * itself, and the transparent text and button controls call it from their own paint handlers.
 * FindBackground walks up the parent chain, adding up window positions, until it meets a panel
 * with a picture; that sum is where the window sits on the picture.
 */
#include "wxImagePanel.h"

#include "WindowResources.h"

#include <wx/dcbuffer.h>
#include <wx/toplevel.h>

wxImagePanel::wxImagePanel(wxWindow* parent, wxWindowID id, const wxString& pictureFile, const wxPoint& pos,
                           const wxSize& size, long style, const wxString& name)
{
    // The background is left to OnPaint, which clears and fills every pixel itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style, name);
    LoadPicture(pictureFile);
    Bind(wxEVT_PAINT, &wxImagePanel::OnPaint, this);
}

bool wxImagePanel::LoadPicture(const wxString& pictureFile)
{
    SetPicture(pictureFile.empty() ? wxBitmap() : ::LoadPicture(pictureFile));
    return HasPicture();
}

void wxImagePanel::SetPicture(const wxBitmap& picture)
{
    m_picture = picture;
    if (m_picture.IsOk())
        SetMinSize(m_picture.GetSize());
    Refresh();
}

wxImagePanel* wxImagePanel::FindBackground(wxWindow* window, wxPoint& origin)
{
    wxPoint position(0, 0);
    for (wxWindow* current = window; current != nullptr; current = current->GetParent()) {
        if (auto* panel = dynamic_cast<wxImagePanel*>(current); panel != nullptr && panel->HasPicture()) {
            origin = position;
            return panel;
        }
        if (current->IsTopLevel())
            break;
        // Positions add up: a button at (10,5) in a panel at (100,40) that has no picture, inside
        // the picture panel, gets origin (110,45).
        position += current->GetPosition();
    }
    return nullptr;
}

void wxImagePanel::PaintBackground(wxWindow* window, wxDC& dc)
{
    const wxSize size = window->GetClientSize();
    dc.SetBackground(wxBrush(window->GetBackgroundColour()));
    dc.Clear();
    wxPoint origin;
    const wxImagePanel* panel = FindBackground(window, origin);
    if (panel == nullptr)
        return;
    const wxBitmap& picture = panel->GetPicture();
    // Only the part of the picture that lies under the window is copied.
    const wxRect under = wxRect(origin, size).Intersect(wxRect(picture.GetSize()));
    if (under.IsEmpty())
        return;
    dc.DrawBitmap(picture.GetSubBitmap(under), under.GetPosition() - origin, false);
}

void wxImagePanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintBackground(this, dc);
}
