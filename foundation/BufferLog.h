#pragma once

#include <wx/log.h>
#include <wx/string.h>

#include <mutex>

// The runner's application log: keeps records in memory (after handing each to
// the log target that was active before it) and appends them to a file when
// asked, when write-through is on, or when the buffer reaches the threshold.
// Records arrive from the GUI thread and from action worker threads, so every
// use of the buffer is serialised.
class BufferLog : public wxLogPassThrough {
public:
    static constexpr unsigned kDefaultThreshold = 1048576;

    // Becomes the active log target; the previous one keeps receiving records.
    // Like every log chain it owns the previous target and deletes it with
    // itself: replace it through wxLog::SetActiveTarget before deleting it.
    BufferLog();
    ~BufferLog() override;

    void SetLogFile(const wxString& folder, const wxString& name);
    void SetWriteThrough();

    // Appends the buffer to folder+name (the folder ends in a separator) and
    // empties it. When the folder does not exist or the file cannot be opened
    // the buffer keeps its lines. False only when writing or closing failed.
    bool FlushToFile(const wxString& folder, const wxString& name);

    wxString GetBuffer() const;
    void SetThreshold(unsigned threshold);

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;
    void DoLogText(const wxString& msg) override;

private:
    void AppendLine(const wxString& text, time_t when);
    bool FlushLocked(const wxString& folder, const wxString& name);

    mutable std::mutex m_mutex;
    wxString m_buffer;
    bool m_writeThrough = false;
    wxString m_fileName;
    wxString m_folder;
    unsigned m_threshold = kDefaultThreshold;
};
