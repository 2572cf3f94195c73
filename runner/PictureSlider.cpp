/*
 * Implements a custom-painted slider that keeps a clamped integer value and maps it to and from
 * pixel positions. ThumbCentre and ValueAt use the same span, the client width minus one thumb
 * radius at each end, so a drawn thumb and a click on it agree. All mouse and key input goes
 * through ChangeByUser.
 */
#include "PictureSlider.h"

#include "wxImagePanel.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kThumbRadius = 9;
constexpr int kTrackHeight = 6;

} // namespace

PictureSlider::PictureSlider(wxWindow* parent, wxWindowID id, int value, int minValue, int maxValue,
                             const wxPoint& pos, const wxSize& size, const wxString& name)
    : m_value(value)
    , m_min(minValue)
    , m_max(std::max(maxValue, minValue + 1))
    , m_track(196, 203, 224)
    , m_fill(58, 92, 208)
{
    // The whole area is drawn in OnPaint, so the default background erase is turned off.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS, name);
    SetInitialSize(size);
    // Clamped again here because the member initialiser stored the raw value before the range was
    // settled.
    m_value = std::clamp(value, m_min, m_max);
    SetCursor(wxCursor(wxCURSOR_HAND));
    Bind(wxEVT_PAINT, &PictureSlider::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &PictureSlider::OnLeftDown, this);
    Bind(wxEVT_MOTION, &PictureSlider::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &PictureSlider::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &PictureSlider::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &PictureSlider::OnKey, this);
    Bind(wxEVT_SET_FOCUS, &PictureSlider::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &PictureSlider::OnFocus, this);
}

void PictureSlider::SetValue(int value)
{
    m_value = std::clamp(value, m_min, m_max);
    Refresh();
}

void PictureSlider::SetTrackColours(const wxColour& track, const wxColour& fill)
{
    m_track = track;
    m_fill = fill;
    Refresh();
}

int PictureSlider::ThumbCentre(int value) const
{
    // Example: width 200 gives span 182; with range 0..100, value 50 is drawn at 9 + 91 = 100.
    const int span = std::max(GetClientSize().x - 2 * kThumbRadius, 1);
    return kThumbRadius + static_cast<int>(std::lround(double(value - m_min) * span / (m_max - m_min)));
}

int PictureSlider::ValueAt(int x) const
{
    const int span = std::max(GetClientSize().x - 2 * kThumbRadius, 1);
    // With width 200 and range 0..100, x 100 gives share 91/182 = 0.5 and so value 50. Pointers
    // left or right of the track give shares outside 0..1, and the clamp pins them to the ends.
    const double share = double(x - kThumbRadius) / span;
    return std::clamp(m_min + static_cast<int>(std::lround(share * (m_max - m_min))), m_min, m_max);
}

void PictureSlider::ChangeByUser(int value)
{
    value = std::clamp(value, m_min, m_max);
    if (value == m_value)
        return;
    SetValue(value);
    // Repaints at once so the thumb follows the pointer before the slider event is handled.
    Update();
    wxCommandEvent event(wxEVT_SLIDER, GetId());
    event.SetEventObject(this);
    event.SetInt(m_value);
    HandleWindowEvent(event);
}

void PictureSlider::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // The panel's picture is painted first so the slider appears drawn onto it.
    wxImagePanel::PaintBackground(this, dc);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (!gc)
        return;
    const wxSize size = GetClientSize();
    const double middle = size.y / 2.0;
    const double left = kThumbRadius;
    const double right = size.x - kThumbRadius;
    const double thumb = ThumbCentre(m_value);
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(wxBrush(m_track));
    // The track reaches 3 pixels past both ends of the thumb's travel. The fill starts at the same
    // left edge and stops at the thumb's centre.
    gc->DrawRoundedRectangle(left - 3, middle - kTrackHeight / 2.0, right - left + 6, kTrackHeight, kTrackHeight / 2.0);
    gc->SetBrush(wxBrush(m_fill));
    gc->DrawRoundedRectangle(left - 3, middle - kTrackHeight / 2.0, thumb - left + 3, kTrackHeight, kTrackHeight / 2.0);
    const double radius = kThumbRadius - 1;
    // A translucent halo marks keyboard focus; OnFocus repaints when focus is gained and when it
    // is lost.
    if (HasFocus()) {
        gc->SetBrush(wxBrush(wxColour(m_fill.Red(), m_fill.Green(), m_fill.Blue(), 60)));
        gc->DrawEllipse(thumb - radius - 2, middle - radius - 2, 2 * radius + 4, 2 * radius + 4);
    }
    gc->SetBrush(*wxWHITE_BRUSH);
    gc->SetPen(wxPen(m_fill, 2));
    gc->DrawEllipse(thumb - radius + 1, middle - radius + 1, 2 * radius - 2, 2 * radius - 2);
}

void PictureSlider::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    m_dragging = true;
    // Capture keeps motion and button-up events arriving when the pointer leaves the window
    // mid-drag.
    if (!HasCapture())
        CaptureMouse();
    ChangeByUser(ValueAt(event.GetX()));
}

void PictureSlider::OnMotion(wxMouseEvent& event)
{
    if (m_dragging && event.LeftIsDown())
        ChangeByUser(ValueAt(event.GetX()));
}

void PictureSlider::OnLeftUp(wxMouseEvent&)
{
    m_dragging = false;
    if (HasCapture())
        ReleaseMouse();
}

void PictureSlider::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_dragging = false;
}

void PictureSlider::OnKey(wxKeyEvent& event)
{
    // Page keys move a tenth of the range, at least 1: a range of 0..25 moves by 2.
    const int page = std::max((m_max - m_min) / 10, 1);
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
    case WXK_DOWN:
        ChangeByUser(m_value - 1);
        break;
    case WXK_RIGHT:
    case WXK_UP:
        ChangeByUser(m_value + 1);
        break;
    case WXK_PAGEDOWN:
        ChangeByUser(m_value - page);
        break;
    case WXK_PAGEUP:
        ChangeByUser(m_value + page);
        break;
    case WXK_HOME:
        ChangeByUser(m_min);
        break;
    case WXK_END:
        ChangeByUser(m_max);
        break;
    default:
        // Keys not handled here are passed on, so Tab navigation still works.
        event.Skip();
    }
}

void PictureSlider::OnFocus(wxFocusEvent& event)
{
    Refresh();
    event.Skip();
}
