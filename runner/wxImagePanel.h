#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>

class wxDC;

// A panel that paints a picture as its background, from its top-left corner.
// A panel without picture (or the part of the panel the picture does not
// cover) shows the picture of the nearest image panel above it, so that
// panels can group controls without hiding the background.
class wxImagePanel : public wxPanel {
public:
    wxImagePanel(wxWindow* parent, wxWindowID id, const wxString& pictureFile, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxBORDER_NONE, const wxString& name = "panel");

    // Loads the picture (an empty file name or a missing picture leaves the
    // panel without one). False when no picture was loaded.
    bool LoadPicture(const wxString& pictureFile);
    void SetPicture(const wxBitmap& picture);
    const wxBitmap& GetPicture() const { return m_picture; }
    bool HasPicture() const { return m_picture.IsOk(); }

    // The nearest image panel with a picture that is window itself or one of
    // its parents within the same top-level window, and the position of
    // window's client origin on it. None when there is no such panel.
    static wxImagePanel* FindBackground(wxWindow* window, wxPoint& origin);

    // Paints on dc (a DC of window's client area) the part of the nearest
    // background picture that lies under window; what the picture does not
    // cover takes window's background colour.
    static void PaintBackground(wxWindow* window, wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);

    wxBitmap m_picture;
};
