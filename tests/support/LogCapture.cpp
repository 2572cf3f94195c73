/*
 * Installs a wxLog target that keeps each record's level and text in memory, and puts back the
 * previous target and verbosity on destruction. Records, Has, Contains and All read the kept
 * records in arrival order.
 */
#include "LogCapture.h"

class LogCapture::Target : public wxLog {
public:
    std::vector<Record> records;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        records.push_back({level, msg});
    }
};

// Members initialise in declaration order: the target is created first, then SetActiveTarget
// activates it and returns the old target to keep.
LogCapture::LogCapture()
    : m_target(new Target)
    , m_previous(wxLog::SetActiveTarget(m_target))
    , m_wasVerbose(wxLog::GetVerbose())
{
    wxLog::SetVerbose(true);
}

LogCapture::~LogCapture()
{
    wxLog::SetVerbose(m_wasVerbose);
    wxLog::SetActiveTarget(m_previous);
    // SetActiveTarget only swaps targets and does not delete the one it replaces, so the recorder
    // is deleted here once it is out of use.
    delete m_target;
}

const std::vector<LogCapture::Record>& LogCapture::Records() const
{
    return m_target->records;
}

bool LogCapture::Has(wxLogLevel level, const wxString& text) const
{
    for (const Record& record : m_target->records) {
        if (record.level == level && record.text.Contains(text))
            return true;
    }
    return false;
}

bool LogCapture::Contains(const wxString& text) const
{
    for (const Record& record : m_target->records) {
        if (record.text.Contains(text))
            return true;
    }
    return false;
}

wxString LogCapture::All() const
{
    wxString all;
    // Each record becomes one line, followed by a line feed.
    for (const Record& record : m_target->records)
        all << record.text << "\n";
    return all;
}
