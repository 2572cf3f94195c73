/*
 * Implements the two process-wide collectors that gather libxml2's message fragments and log each
 * line once its newline arrives. Collect formats a fragment, picks the collector from the callback
 * context and appends to it under that collector's mutex.
 */
#include "XmlErrorCollector.h"

#include "AnsiCodePage.h"

#include <wx/log.h>

#include <libxml/xmlerror.h>

#include <cstdarg>
#include <cstdio>

XmlErrorCollector& XmlErrorCollector::Parser()
{
    static XmlErrorCollector collector;
    return collector;
}

XmlErrorCollector& XmlErrorCollector::Schema()
{
    static XmlErrorCollector collector;
    return collector;
}

void XmlErrorCollector::InstallForThisThread()
{
    xmlSetGenericErrorFunc(&Parser(), &XmlErrorCollector::Collect);
}

void XmlErrorCollector::Collect(void* context, const char* format, ...)
{
    char buffer[5000];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    // A null context falls back to the parser collector.
    XmlErrorCollector* collector = context != nullptr ? static_cast<XmlErrorCollector*>(context) : &Parser();
    collector->Append(WidenAnsi(buffer));
}

void XmlErrorCollector::Append(const wxString& fragment)
{
    wxString line;
    {
        std::lock_guard lock(m_mutex);
        m_pending += fragment;
        if (!m_pending.EndsWith("\n"))
            return;
        line = m_pending.Left(m_pending.length() - 1);
        m_pending.clear();
    }
    // The line is logged after the lock is released, so logging never runs while other threads'
    // fragments are kept waiting.
    wxLogVerbose("%s", line);
}
