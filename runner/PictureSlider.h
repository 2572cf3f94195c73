#pragma once

#include <wx/window.h>

// A horizontal slider drawn over the picture of the image panel under it: a
// rounded track, filled up to the value, and a round thumb. Dragging, a click
// on the track and the arrow, page and Home/End keys change the value; every
// change by the user sends a slider event (wxEVT_SLIDER) with the new value.
class PictureSlider : public wxWindow {
public:
    PictureSlider(wxWindow* parent, wxWindowID id, int value, int minValue, int maxValue,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  const wxString& name = "slider");

    int GetValue() const { return m_value; }
    // Sets the value (limited to the range) without sending an event.
    void SetValue(int value);
    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }

    // The value a pointer at x (client coordinates) chooses.
    int ValueAt(int x) const;
    // Where the thumb's centre is for a value.
    int ThumbCentre(int value) const;

    void SetTrackColours(const wxColour& track, const wxColour& fill);

    bool AcceptsFocus() const override { return true; }

protected:
    wxSize DoGetBestClientSize() const override { return wxSize(200, 23); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    // Sets the value and, when it changed, tells the parent.
    void ChangeByUser(int value);

    int m_value;
    int m_min;
    int m_max;
    bool m_dragging = false;
    wxColour m_track;
    wxColour m_fill;
};
