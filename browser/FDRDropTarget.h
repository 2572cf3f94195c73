#pragma once

#include <wx/arrstr.h>
#include <wx/dnd.h>

class wxEvtHandler;

// Accepts results files dropped on the report view: dropped files with the
// extension "fdr" (in any letter case) and every "*.fdr" file below a dropped
// folder, hidden ones included, that read as signed results files. The owner
// is told by a queued command event and opens them on the GUI thread.
class FDRDropTarget : public wxFileDropTarget {
public:
    // notify receives a command event with notifyId after every drop; without
    // one, drops are refused.
    FDRDropTarget(wxEvtHandler* notify, int notifyId);

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& fileNames) override;

    // The readable results files of the last drop.
    const wxArrayString& GetAccepted() const { return m_accepted; }

    // The candidates of a drop, in drop order (a folder's files sorted by path).
    static wxArrayString Candidates(const wxArrayString& fileNames);

private:
    wxEvtHandler* m_notify;
    int m_notifyId;
    wxArrayString m_accepted;
};
