/*
 * A text control drawn by hand so that the image panel's picture shows around the letters. Each
 * paint first lays down the background slice from wxImagePanel, then draws the label in the
 * current font and colour. SetLabel and SetFont drop the cached best size, so layout asks
 * DoGetBestClientSize again.
 */
#include "wxStaticTextTransparent.h"

#include "wxImagePanel.h"

#include <wx/dcbuffer.h>

wxStaticTextTransparent::wxStaticTextTransparent(wxWindow* parent, wxWindowID id, const wxString& label,
                                                 const wxPoint& pos, const wxSize& size, long style,
                                                 const wxString& name)
    : m_label(label)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style | wxBORDER_NONE, name);
    SetInitialSize(size);
    Bind(wxEVT_PAINT, &wxStaticTextTransparent::OnPaint, this);
}

void wxStaticTextTransparent::SetLabel(const wxString& label)
{
    m_label = label;
    InvalidateBestSize();
    Refresh();
}

bool wxStaticTextTransparent::SetFont(const wxFont& font)
{
    const bool changed = wxWindow::SetFont(font);
    InvalidateBestSize();
    Refresh();
    return changed;
}

wxSize wxStaticTextTransparent::DoGetBestClientSize() const
{
    // An empty label still measures one "M", so the control keeps the height of a line instead of
    // collapsing to zero.
    return GetTextExtent(m_label.empty() ? wxString("M") : m_label);
}

void wxStaticTextTransparent::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    wxImagePanel::PaintBackground(this, dc);
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    int alignment = wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL;
    // Right alignment wins when both flags are set; the text is always centred vertically.
    if (HasFlag(wxALIGN_RIGHT))
        alignment = wxALIGN_RIGHT | wxALIGN_CENTRE_VERTICAL;
    else if (HasFlag(wxALIGN_CENTRE_HORIZONTAL))
        alignment = wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL;
    dc.DrawLabel(m_label, wxRect(GetClientSize()), alignment);
}
