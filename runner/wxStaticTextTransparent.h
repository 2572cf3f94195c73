#pragma once

#include <wx/window.h>

// A line of text drawn over the picture of the image panel under it, in the
// window's font and foreground colour. wxALIGN_RIGHT or wxALIGN_CENTRE_HORIZONTAL
// in the style align the text inside the window's width.
class wxStaticTextTransparent : public wxWindow {
public:
    wxStaticTextTransparent(wxWindow* parent, wxWindowID id, const wxString& label,
                            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                            long style = 0, const wxString& name = "text");

    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return m_label; }
    bool SetFont(const wxFont& font) override;

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void OnPaint(wxPaintEvent& event);

    wxString m_label;
};
