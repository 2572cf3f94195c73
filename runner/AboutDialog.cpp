/*
 * Builds the runner's about box: a fixed-size white dialog with the members picture for the user's
 * interface language, then a centred version line and the rights notice, stacked in one vertical
 * sizer. The one-argument constructor only supplies the product name as title, a default size and
 * the caption styles. The full constructor does all the work, and the fixed kWidth x kHeight
 * overrides its size argument.
 */
#include "AboutDialog.h"

#include "ProductIdentity.h"
#include "UiLanguage.h"
#include "WindowResources.h"
#include "wxImagePanel.h"

#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

AboutDialog::AboutDialog(wxWindow* parent)
    : AboutDialog(parent, GetProductName(), wxSize(682, 565), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
}

AboutDialog::AboutDialog(wxWindow* parent, const wxString& title, const wxSize& size, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, style, "dialog")
{
    // Image handlers are global to the program, and each is added only when none is registered
    // yet, so a second dialog does not register duplicates.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
        wxImage::AddHandler(new wxJPEGHandler);
    const wxSize fixed(kWidth, kHeight);
    SetMinSize(fixed);
    SetMaxSize(fixed);
    SetSize(fixed);
    SetBackgroundColour(*wxWHITE);
    SetIcon(LoadProgramIcon("VELMORA_ICON"));

    const int language = GetUserDefaultUILanguage();
    m_picture = new wxImagePanel(this, wxID_ANY, GetPicturePath(language, "/VelmoraMembers.png"), wxDefaultPosition,
                                 wxSize(539, 355), wxBORDER_NONE, "panel");
    m_picture->SetMinSize(wxSize(539, 355));
    // The panel is taller than the picture; below it the picture's own bottom
    // colour goes on instead of a grey band.
    if (m_picture->HasPicture()) {
        // The background takes the colour of the picture's bottom-left pixel; for a picture 355
        // pixels high, that is row 354.
        const wxImage picture = m_picture->GetPicture().ConvertToImage();
        const int bottom = picture.GetHeight() - 1;
        m_picture->SetBackgroundColour(
            wxColour(picture.GetRed(0, bottom), picture.GetGreen(0, bottom), picture.GetBlue(0, bottom)));
    }

    const wxString versionWord = ChooseText(language, "版本", "Version", "Version");
    m_versionLine = wxString::Format("%s " + versionWord + " %s ", GetProductName(), GetProductVersion());
    m_rightsLine = ChooseText(language, "© 2014 Velmora 基准测试联盟。保留所有权利。",
                              "© 2014 Velmora Benchmark-Konsortium. Alle Rechte vorbehalten.",
                              "© 2014 Velmora Benchmark Consortium. All rights reserved.");

    auto line = [&](const wxString& text, const wxString& name) {
        auto* control = new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxSize(640, 15),
                                         wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, name);
        control->SetForegroundColour(*wxBLACK);
        control->SetFont(MakeWindowFont(language, 9));
        // The minimum height follows the font chosen for the language: two pixels more than its
        // character height.
        control->SetMinSize(wxSize(-1, control->GetCharHeight() + 2));
        return control;
    };

    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(m_picture, 1, wxEXPAND | wxALL, 5);
    box->AddSpacer(10);
    box->Add(line(m_versionLine, "version"), 0, wxEXPAND | wxALL, 2);
    box->Add(line(m_rightsLine, "rights"), 0, wxEXPAND | wxALL, 2);
    box->AddSpacer(15);
    SetSizer(box);
    Layout();
}
