/*
 * A hand-cursor picture button that moves through three states with the mouse and paints over
 * whatever image panel lies beneath it. The mouse handlers change m_state: entering sets hover, a
 * press sets pressed and captures the mouse, and a release or a lost capture settles it again.
 * SetState repaints at once, and GetShownPicture picks the bitmap for the state and the enabled
 * flag. A click counts only when the release comes inside the button after a press on it; a
 * wxEVT_BUTTON command with the window's id then goes through normal event handling.
 */
#include "wxStaticBitmapTransparent.h"

#include "wxImagePanel.h"

#include <wx/dcbuffer.h>

wxStaticBitmapTransparent::wxStaticBitmapTransparent(wxWindow* parent, wxWindowID id, const wxBitmap& normal,
                                                     const wxPoint& pos, const wxSize& size, long style,
                                                     const wxString& name)
    : m_normal(normal)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style, name);
    if (size == wxDefaultSize && normal.IsOk())
        SetSize(normal.GetSize());
    SetInitialSize(size == wxDefaultSize && normal.IsOk() ? normal.GetSize() : size);
    SetCursor(wxCursor(wxCURSOR_HAND));
    Bind(wxEVT_PAINT, &wxStaticBitmapTransparent::OnPaint, this);
    Bind(wxEVT_ENTER_WINDOW, &wxStaticBitmapTransparent::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &wxStaticBitmapTransparent::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &wxStaticBitmapTransparent::OnLeftDown, this);
    // A double click is handled as a press, so the second click of a fast pair also presses the
    // button.
    Bind(wxEVT_LEFT_DCLICK, &wxStaticBitmapTransparent::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &wxStaticBitmapTransparent::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &wxStaticBitmapTransparent::OnCaptureLost, this);
}

void wxStaticBitmapTransparent::SetPictures(const wxBitmap& normal, const wxBitmap& hover, const wxBitmap& pressed,
                                            const wxBitmap& disabled)
{
    m_normal = normal;
    m_hover = hover;
    m_pressed = pressed;
    m_disabled = disabled;
    Refresh();
}

void wxStaticBitmapTransparent::SetNormalPicture(const wxBitmap& normal)
{
    m_normal = normal;
    Refresh();
}

const wxBitmap& wxStaticBitmapTransparent::GetShownPicture() const
{
    // A disabled button ignores its state and shows the disabled picture, or the normal one when
    // there is none.
    if (!IsThisEnabled())
        return m_disabled.IsOk() ? m_disabled : m_normal;
    if (m_state == State::Pressed && m_pressed.IsOk())
        return m_pressed;
    // The hover picture serves both Hover and a Pressed state that has no pressed picture of its
    // own.
    if (m_state != State::Normal && m_hover.IsOk())
        return m_hover;
    return m_normal;
}

bool wxStaticBitmapTransparent::Enable(bool enable)
{
    // Disabling drops any hover or pressed state, so the button comes back normal when it is
    // enabled again.
    if (!enable)
        m_state = State::Normal;
    const bool changed = wxWindow::Enable(enable);
    Refresh();
    return changed;
}

wxSize wxStaticBitmapTransparent::DoGetBestClientSize() const
{
    return m_normal.IsOk() ? m_normal.GetSize() : wxSize(16, 16);
}

void wxStaticBitmapTransparent::SetState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    Refresh();
    // Update repaints right away instead of at the next paint cycle, so even a quick click shows
    // the pressed picture.
    Update();
}

void wxStaticBitmapTransparent::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    wxImagePanel::PaintBackground(this, dc);
    const wxBitmap& picture = GetShownPicture();
    if (picture.IsOk())
        dc.DrawBitmap(picture, 0, 0, true);
}

void wxStaticBitmapTransparent::OnEnter(wxMouseEvent& event)
{
    if (IsThisEnabled() && m_state == State::Normal)
        SetState(State::Hover);
    event.Skip();
}

void wxStaticBitmapTransparent::OnLeave(wxMouseEvent& event)
{
    // While the mouse is captured during a press, leaving keeps the pressed state; OnLeftUp
    // decides the state on release.
    if (!HasCapture())
        SetState(State::Normal);
    event.Skip();
}

void wxStaticBitmapTransparent::OnLeftDown(wxMouseEvent&)
{
    if (!IsThisEnabled())
        return;
    SetState(State::Pressed);
    if (!HasCapture())
        CaptureMouse();
}

void wxStaticBitmapTransparent::OnLeftUp(wxMouseEvent& event)
{
    if (HasCapture())
        ReleaseMouse();
    if (m_state != State::Pressed)
        return;
    const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
    SetState(inside ? State::Hover : State::Normal);
    if (!inside)
        return;
    wxCommandEvent command(wxEVT_BUTTON, GetId());
    command.SetEventObject(this);
    HandleWindowEvent(command);
}

void wxStaticBitmapTransparent::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    SetState(State::Normal);
}
