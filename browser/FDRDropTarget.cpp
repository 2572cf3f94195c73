/*
 * Turns dropped paths into results files to open. Candidates expands folders and filters by
 * extension. OnDropFiles keeps only those that ResultsFile reads, replacing the previous drop's
 * list. It then queues an event, so the owner reads GetAccepted on the GUI thread.
 */
#include "FDRDropTarget.h"

#include <ResultsFile.h>

#include <wx/dir.h>
#include <wx/event.h>
#include <wx/filename.h>

FDRDropTarget::FDRDropTarget(wxEvtHandler* notify, int notifyId) : m_notify(notify), m_notifyId(notifyId) {}

wxArrayString FDRDropTarget::Candidates(const wxArrayString& fileNames)
{
    wxArrayString candidates;
    for (const wxString& name : fileNames) {
        if (wxFileName::DirExists(name)) {
            wxArrayString found;
            // Recurses into subfolders; sorting makes a folder's order independent of directory
            // listing order.
            wxDir::GetAllFiles(name, &found, "*.fdr", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
            found.Sort();
            for (const wxString& file : found)
                candidates.Add(file);
        } else if (wxFileName(name).GetExt().Lower() == "fdr") {
            candidates.Add(name);
        }
    }
    return candidates;
}

bool FDRDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& fileNames)
{
    if (m_notify == nullptr)
        return false;
    m_accepted.clear();
    for (const wxString& candidate : Candidates(fileNames)) {
        ResultsFile results;
        if (results.Read(candidate, true))
            m_accepted.Add(candidate);
    }
    // The event is queued even when nothing was accepted, so the owner sees an empty list.
    wxQueueEvent(m_notify, new wxCommandEvent(wxEVT_MENU, m_notifyId));
    return true;
}
