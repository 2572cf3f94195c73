#pragma once

#include <wx/panel.h>

class wxDC;

// A flat progress bar: a frame filled with the background colour and, inside
// a 2-pixel margin, a bar in the foreground colour whose width grows with the
// value; the value range - 1 fills it.
class ProgressBar : public wxPanel {
public:
    ProgressBar(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxBORDER_NONE,
                const wxString& name = "progressbar");

    int GetRange() const { return m_range; }
    int GetValue() const { return m_value; }
    // A value at or above the range becomes range - 1, one below 0 becomes 0.
    void SetValue(int value);

    // Width of the bar inside a control of that width.
    int GetFillWidth(int controlWidth) const;
    // Paints the bar as it looks in a control of that size.
    void Draw(wxDC& dc, const wxSize& size) const;

    static const wxColour& FrameColour();

private:
    void OnPaint(wxPaintEvent& event);

    int m_range;
    int m_value = 0;
};
