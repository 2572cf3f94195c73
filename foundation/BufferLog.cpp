/*
 * Collects log lines in a mutex-guarded string and appends them to a file. Records enter through
 * DoLogRecord, after being forwarded to the previous target, or through DoLogText, and both end in
 * AppendLine. AppendLine stamps each line with local time and flushes through FlushLocked when
 * write-through is on or the buffer has reached the threshold. FlushToFile runs the same flush for
 * callers under the lock. SetLogFile switches write-through off, so SetWriteThrough has to come
 * after it.
 */
#include "BufferLog.h"

#include "AnsiCodePage.h"

#include <wx/datetime.h>
#include <wx/filename.h>

#include <fcntl.h>
#include <unistd.h>

#include <ctime>

namespace {

wxString FormatTimeStamp(time_t when)
{
    return wxDateTime(when).Format("%Y-%m-%d %H:%M:%S");
}

bool WriteAll(int fd, const std::string& bytes)
{
    // Loops because write may store fewer bytes than asked. An interruption by a signal (EINTR)
    // retries, and any other error gives up with the rest unwritten.
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

BufferLog::BufferLog() = default;

BufferLog::~BufferLog() = default;

void BufferLog::SetLogFile(const wxString& folder, const wxString& name)
{
    std::lock_guard lock(m_mutex);
    m_folder = folder;
    m_fileName = name;
    m_writeThrough = false;
}

void BufferLog::SetWriteThrough()
{
    std::lock_guard lock(m_mutex);
    m_writeThrough = true;
}

void BufferLog::SetThreshold(unsigned threshold)
{
    std::lock_guard lock(m_mutex);
    m_threshold = threshold;
}

wxString BufferLog::GetBuffer() const
{
    std::lock_guard lock(m_mutex);
    return m_buffer;
}

bool BufferLog::FlushToFile(const wxString& folder, const wxString& name)
{
    std::lock_guard lock(m_mutex);
    return FlushLocked(folder, name);
}

bool BufferLog::FlushLocked(const wxString& folder, const wxString& name)
{
    // Plain concatenation: folder "/var/log/" and name "run.log" give "/var/log/run.log", so the
    // folder needs its trailing separator.
    const wxString path = wxString::Format("%s%s", folder, name);
    // A missing folder, like a file that cannot be opened below, counts as success and leaves
    // every line in the buffer.
    if (!wxFileName::DirExists(folder))
        return true;
    // O_APPEND adds after earlier flushes instead of overwriting them, and O_CREAT makes the file
    // on the first flush.
    const int fd = ::open(NativeFileName(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return true;
    // Lines that could not be written stay in the buffer for the next flush.
    const bool written = WriteAll(fd, NarrowAnsi(m_buffer));
    const bool closed = ::close(fd) == 0;
    if (written)
        m_buffer.clear();
    return written && closed;
}

void BufferLog::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info)
{
    if (wxLog* previous = GetOldLog(); previous != nullptr && IsPassingMessages())
        previous->LogRecord(level, msg, info);
    // Record timestamps are in milliseconds, so 1500 gives second 1. Zero means the record carries
    // none, and the current time is used.
    const time_t when = info.timestampMS != 0 ? static_cast<time_t>(info.timestampMS / 1000) : std::time(nullptr);
    AppendLine(msg, when);
}

void BufferLog::DoLogText(const wxString& msg)
{
    AppendLine(msg, std::time(nullptr));
}

void BufferLog::AppendLine(const wxString& text, time_t when)
{
    std::lock_guard lock(m_mutex);
    const wxString stamp = FormatTimeStamp(when);
    m_buffer += wxString::Format("%s: %s\r\n", stamp, text);
    // The threshold is compared with the character count of the buffer, including the line just
    // added.
    const bool full = m_buffer.length() >= m_threshold;
    if (!m_writeThrough && !full)
        return;
    // The notice line is added before the flush, so it reaches the file too and is cleared with
    // the rest when the write succeeds.
    if (full)
        m_buffer += wxString::Format("%s: current buffer size is greater than or equal %d bytes\r\n",
                                     stamp, static_cast<int>(m_threshold));
    FlushLocked(m_folder, m_fileName);
}
