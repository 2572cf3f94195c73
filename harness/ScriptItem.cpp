#include "ScriptItem.h"

#include "Paths.h"
#include "ScriptWords.h"

#include <wx/filename.h>

namespace {

// The program a script line starts: its first word.
wxString ProgramOf(const wxString& line)
{
    const ScriptWords words(line);
    return words.GetWords().empty() ? wxString() : words.GetWords().front();
}

}  // namespace

ScriptItem::ScriptItem(const wxString& path, bool concurrent, bool background)
    : m_path(path)
    , m_name(wxFileName(ExpandPath(ProgramOf(path))).GetName())
    , m_concurrent(concurrent)
    , m_background(background)
{
}
