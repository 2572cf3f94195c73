#pragma once

#include <wx/log.h>

#include <memory>

class TerminalProgress;

// The log's lines on standard error, kept apart from the progress line that
// the run rewrites on the same terminal.
class TerminalLog : public wxLogStderr {
public:
    // The log may outlive the program object that shows the progress: both
    // hold it.
    explicit TerminalLog(std::shared_ptr<TerminalProgress> progress);

protected:
    void DoLogText(const wxString& message) override;

private:
    std::shared_ptr<TerminalProgress> m_progress;
};
