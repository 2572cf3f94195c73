#include "ScriptItem.h"

#include "Paths.h"

#include <wx/cmdline.h>
#include <wx/filename.h>

namespace {

// The program a script line starts: its first word, as a command line splits.
wxString ProgramOf(const wxString& line)
{
    const wxArrayString words = wxCmdLineParser::ConvertStringToArgs(line, wxCMD_LINE_SPLIT_UNIX);
    return words.empty() ? wxString() : words.front();
}

}  // namespace

ScriptItem::ScriptItem(const wxString& path, bool concurrent, bool background)
    : m_path(path)
    , m_name(wxFileName(ExpandPath(ProgramOf(path))).GetName())
    , m_concurrent(concurrent)
    , m_background(background)
{
}
