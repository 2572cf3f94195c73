/*
 * Passes a text made only of plain characters through unchanged and wraps any other text in single
 * quotes.
 */
#include "ShellWord.h"

namespace {

bool IsPlain(wxUniChar c)
{
    static const wxString kPlainPunctuation = "/._-+,:@%=";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || kPlainPunctuation.Find(c) != wxNOT_FOUND;
}

} // namespace

wxString ShellWord(const wxString& text)
{
    // Starts as not plain when the text is empty, so an empty text comes out as '' rather than as
    // nothing.
    bool plain = !text.empty();
    for (wxUniChar c : text)
        plain = plain && IsPlain(c);
    if (plain)
        return text;
    wxString quoted = text;
    quoted.Replace("'", "'\\''");
    return "'" + quoted + "'";
}
