/*
 * Greedy word wrap: words fill a line, indent included in the width, until the next word would
 * pass the width, and then the line is flushed.
 */
#include "WordWrap.h"

#include <wx/arrstr.h>

wxString WrapWords(const wxString& text, size_t width, size_t firstIndent, size_t restIndent)
{
    wxString wrapped;
    wxString line;
    for (const wxString& word : wxSplit(text, ' ', '\0')) {
        // Skips the empty pieces that runs of blanks leave behind.
        if (word.empty())
            continue;
        if (!line.empty() && line.length() + 1 + word.length() > width) {
            wrapped << line << "\n";
            line.clear();
        }
        if (line.empty())
            line = wxString(' ', wrapped.empty() ? firstIndent : restIndent);
        else
            line << " ";
        line << word;
    }
    if (!line.empty())
        wrapped << line << "\n";
    return wrapped;
}
