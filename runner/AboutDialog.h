#pragma once

#include <wx/dialog.h>

class wxImagePanel;

// The runner's about box: the members picture of the user-interface language,
// the product name with its version, and the maker's rights notice. Its size
// is fixed at 550 x 560 whatever size is asked for.
class AboutDialog : public wxDialog {
public:
    static constexpr int kWidth = 550;
    static constexpr int kHeight = 560;

    explicit AboutDialog(wxWindow* parent);
    AboutDialog(wxWindow* parent, const wxString& title, const wxSize& size, long style);

    const wxString& GetVersionLine() const { return m_versionLine; }
    const wxString& GetRightsLine() const { return m_rightsLine; }
    wxImagePanel* GetPicturePanel() const { return m_picture; }

private:
    wxString m_versionLine;
    wxString m_rightsLine;
    wxImagePanel* m_picture = nullptr;
};
