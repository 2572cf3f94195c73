#pragma once

#include <wx/log.h>
#include <wx/string.h>

#include <vector>

// Makes a recording log target active (with verbose records on) for the
// lifetime of the object; restores the previous target and verbosity after.
class LogCapture {
public:
    struct Record {
        wxLogLevel level;
        wxString text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Record>& Records() const;
    // Whether some record at that level contains the text.
    bool Has(wxLogLevel level, const wxString& text) const;
    bool Contains(const wxString& text) const;
    wxString All() const;

private:
    class Target;
    Target* m_target;
    wxLog* m_previous;
    bool m_wasVerbose;
};
