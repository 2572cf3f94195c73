/*
 * Paints a framed progress bar. SetValue clamps and repaints, and OnPaint hands a buffered DC to
 * Draw, which can also render onto any other DC at any size.
 */
#include "ProgressBar.h"

#include <wx/dcbuffer.h>

#include <algorithm>

ProgressBar::ProgressBar(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos, const wxSize& size,
                         long style, const wxString& name)
    : m_range(std::max(range, 2))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style, name);
    SetForegroundColour(wxColour(125, 125, 255));
    SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_PAINT, &ProgressBar::OnPaint, this);
}

const wxColour& ProgressBar::FrameColour()
{
    static const wxColour frame(58, 58, 58);
    return frame;
}

void ProgressBar::SetValue(int value)
{
    m_value = std::clamp(value, 0, m_range - 1);
    Refresh();
}

int ProgressBar::GetFillWidth(int controlWidth) const
{
    // Integer division rounds down. Example: width 104 leaves 100 pixels inside the margins; with
    // range 101, value 50 fills 100 * 50 / 100 = 50 pixels and value 100 fills all 100.
    return std::max(controlWidth - 4, 0) * m_value / (m_range - 1);
}

void ProgressBar::Draw(wxDC& dc, const wxSize& size) const
{
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetPen(wxPen(FrameColour()));
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(0, 0, size.x, size.y);
    const int fill = GetFillWidth(size.x);
    // An empty bar draws nothing rather than a stray outline.
    if (fill <= 0 || size.y <= 4)
        return;
    dc.SetPen(wxPen(GetForegroundColour()));
    dc.SetBrush(wxBrush(GetForegroundColour()));
    dc.DrawRectangle(2, 2, fill, size.y - 4);
}

void ProgressBar::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc, GetClientSize());
}
