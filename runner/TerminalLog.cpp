/*
 * Writes each log message to standard error, clearing the progress line first and redrawing it
 * after.
 */
#include "TerminalLog.h"

#include "TerminalProgress.h"

TerminalLog::TerminalLog(std::shared_ptr<TerminalProgress> progress) : m_progress(std::move(progress))
{
}

void TerminalLog::DoLogText(const wxString& message)
{
    m_progress->ClearLine();
    wxLogStderr::DoLogText(message);
    m_progress->Redraw();
}
