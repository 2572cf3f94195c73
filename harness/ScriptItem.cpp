#include "ScriptItem.h"

#include "Paths.h"

#include <wx/filename.h>

ScriptItem::ScriptItem(const wxString& path, bool concurrent, bool background)
    : m_path(path)
    , m_name(wxFileName(ExpandPath(path)).GetName())
    , m_concurrent(concurrent)
    , m_background(background)
{
}
