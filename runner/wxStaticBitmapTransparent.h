#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

// A picture button drawn over the picture of the image panel under it: the
// panel's picture shows through the transparent parts of the button's
// pictures. Normal, hover, pressed and disabled pictures; a state without a
// picture of its own shows the normal one. Releasing the left button over a
// pressed button sends a button command with the button's id.
class wxStaticBitmapTransparent : public wxWindow {
public:
    enum class State { Normal, Hover, Pressed };

    wxStaticBitmapTransparent(wxWindow* parent, wxWindowID id, const wxBitmap& normal,
                              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                              long style = wxBORDER_NONE, const wxString& name = "button");

    void SetPictures(const wxBitmap& normal, const wxBitmap& hover, const wxBitmap& pressed,
                     const wxBitmap& disabled = wxBitmap());
    // Changes only the normal picture (a toggle button showing its state).
    void SetNormalPicture(const wxBitmap& normal);
    const wxBitmap& GetNormalPicture() const { return m_normal; }
    // The picture shown now, after state and enabled flag.
    const wxBitmap& GetShownPicture() const;
    State GetState() const { return m_state; }

    bool Enable(bool enable = true) override;

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void SetState(State state);

    wxBitmap m_normal;
    wxBitmap m_hover;
    wxBitmap m_pressed;
    wxBitmap m_disabled;
    State m_state = State::Normal;
};
