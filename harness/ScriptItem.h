#pragma once

#include <wx/string.h>

class ScriptProcess;

// One script of a scenario section: the command path as the file writes it,
// how it is launched, and the pause that follows it.
class ScriptItem {
public:
    // The name is taken once from the line's program (its first word), after
    // expansion of %VAR% references; the words after it are its arguments.
    explicit ScriptItem(const wxString& path, bool concurrent = false, bool background = false);

    const wxString& GetPath() const { return m_path; }
    // File name without folder and extension, for log lines and status texts.
    const wxString& GetName() const { return m_name; }

    bool IsConcurrent() const { return m_concurrent; }
    void SetConcurrent(bool concurrent) { m_concurrent = concurrent; }
    bool IsBackground() const { return m_background; }
    void SetBackground(bool background) { m_background = background; }

    // When the next script is due: milliseconds after the start of the
    // section (before the run's idle multiplier scales them), so the pause
    // after the script is what is left of that time when it ends. -1 means
    // the next script follows at once.
    long GetIdleTime() const { return m_idleTime; }
    void SetIdleTime(long milliseconds) { m_idleTime = milliseconds; }

    // The running process while the script runs; not owned.
    ScriptProcess* GetProcess() const { return m_process; }
    void SetProcess(ScriptProcess* process) { m_process = process; }

private:
    wxString m_path;
    wxString m_name;
    bool m_concurrent = false;
    bool m_background = false;
    long m_idleTime = -1;
    ScriptProcess* m_process = nullptr;
};
