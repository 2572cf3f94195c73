#pragma once

#include <wx/stattext.h>

// A static text that shows only the longest beginning of its text that fits
// between its left edge and 8 pixels before its parent's right edge, without
// an ellipsis. Reading the label gives the whole text. The cut is made when
// the text is set.
class wxStaticTextClipped : public wxStaticText {
public:
    wxStaticTextClipped(wxWindow* parent, wxWindowID id, const wxString& label,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = 0, const wxString& name = "text");

    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return m_fullText; }
    // The part of the text on screen.
    const wxString& GetShownText() const { return m_shownText; }
    // Width left for the text: parent width - own x position - 8.
    int GetAvailableWidth() const;

private:
    wxString m_fullText;
    wxString m_shownText;
};
