#pragma once

#include "parsers/SysDesParse.h"
#include "Xml2Document.h"
#include "Xml2Node.h"

#include <wx/string.h>

#include <memory>

// The system description: the system-information library's report wrapped in
// a "sysinfo" document, with the facts this system gathers itself under
// "additional". Built either by collecting (QuerySysDesc, in the runner and
// the server) or from a stored "sysinfo" element (reading side); either way a
// parser chosen by the report's title answers the summary questions.
class SysDesController {
public:
    SysDesController();
    // A copy of the stored element becomes the document; the parser is chosen.
    explicit SysDesController(const Xml2Node& storedSysinfo);
    ~SysDesController();
    SysDesController(const SysDesController&) = delete;
    SysDesController& operator=(const SysDesController&) = delete;

    // Collects the description; with collect false the document is an empty
    // "sysinfo" element. False when the library cannot be loaded or its
    // report is unusable.
    bool QuerySysDesc(bool collect);

    // The whole document, indented; empty without a usable document.
    wxString ToText() const;
    // The screen resolution as the parser reads it; empty without a usable
    // document or parser.
    wxString GetScreenResolution() const;
    // The report's title, empty until a parser has been chosen.
    const wxString& GetReportVersion() const { return m_reportVersion; }
    // The document (the parsers read it); null before a query or construction.
    Xml2Document* GetDocument() const { return m_document.get(); }
    SysDesParse* GetParser() const { return m_parser.get(); }

    // The system-information library to load. By default "libsiw.so" in the
    // program's own folder, which is the installation's bin/; when the program
    // runs from elsewhere, "%BENCHMARK_DIR%/bin/libsiw.so".
    void SetLibraryPath(const wxString& path) { m_libraryPath = path; }
    static wxString DefaultLibraryPath();

    static constexpr const char* kLibraryName = "libsiw.so";

private:
    bool HasUsableDocument() const;
    bool LoadReport(Xml2Document& report) const;
    void ChooseParser();
    void AddAdditional();

    std::unique_ptr<Xml2Document> m_document;
    wxString m_additionalPath = "/sysinfo/additional";
    wxString m_reportPath = "/sysinfo/report";
    wxString m_reportVersion;
    std::unique_ptr<SysDesParse> m_parser;
    wxString m_libraryPath;
};
