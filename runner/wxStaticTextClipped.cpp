/*
 * A static text that cuts its label to fit the room left in its parent and keeps the full text for
 * GetLabel.
 */
#include "wxStaticTextClipped.h"

wxStaticTextClipped::wxStaticTextClipped(wxWindow* parent, wxWindowID id, const wxString& label,
                                         const wxPoint& pos, const wxSize& size, long style,
                                         const wxString& name)
    : wxStaticText(parent, id, wxString(), pos, size, style | wxST_NO_AUTORESIZE, name)
{
    SetLabel(label);
}

int wxStaticTextClipped::GetAvailableWidth() const
{
    return GetParent()->GetClientSize().x - GetPosition().x - 8;
}

void wxStaticTextClipped::SetLabel(const wxString& label)
{
    m_fullText = label;
    wxString shown = label;
    const int available = GetAvailableWidth();
    // One character comes off the end at a time until the extent fits. With a parent width of 200
    // and an x of 150, any prefix wider than 42 pixels is cut.
    while (!shown.empty() && GetTextExtent(shown).x > available)
        shown.RemoveLast();
    m_shownText = shown;
    // Project and scenario names are shown as they are: "&" is no mnemonic here.
    wxStaticText::SetLabel(wxControl::EscapeMnemonics(shown));
}
