#pragma once

#include <wx/string.h>

#include <mutex>

// Receives the message fragments that libxml2 reports and logs each complete
// line at verbose level, so library messages show only with verbose logging.
// There are two process-wide collectors: one for the parser, one for schemas.
class XmlErrorCollector {
public:
    static XmlErrorCollector& Parser();
    static XmlErrorCollector& Schema();

    // Installs the parser collector as libxml2's generic error handler of the
    // calling thread (libxml2 keeps that handler per thread).
    static void InstallForThisThread();

    // libxml2 callback; the context is the collector.
    static void Collect(void* context, const char* format, ...);

    void Append(const wxString& fragment);

private:
    XmlErrorCollector() = default;

    std::mutex m_mutex;
    wxString m_pending;
};
