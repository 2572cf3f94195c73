/*
 * Builds the system description document: it either loads the system-information library, asks it
 * for a report and wraps that report in a new "sysinfo" document, or adopts a copy of a stored
 * "sysinfo" element. LoadReport does the library work and hands back a parsed document that
 * QuerySysDesc grafts under the root. The library's extra facts are then added through
 * SysDesAdditional. The parser always refers into m_document, so each path that replaces or
 * destroys the document drops the parser first and chooses a new one once the document is
 * complete.
 */
#include "SysDesController.h"

#include "parsers/SysDesParseFactory.h"

#include "AnsiCodePage.h"
#include "Paths.h"
#include "RegistryStore.h"
#include "SysDesAdditional.h"

#include <wx/dynlib.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <libxml/tree.h>

#include <sched.h>

namespace {

// Prefix for every verbose log line here, so all failures of a query read under the same name.
constexpr char kQueryMethod[] = "SysDesController::QuerySysDesc";

// The report's sections, as the library numbers them: every software
// section, the hardware sections the summary needs, every network section.
constexpr unsigned kSoftwareOptions = 0xFFF;
constexpr unsigned kHardwareOptions = 0x147FF;
constexpr unsigned kNetworkOptions = 7;

using GetInfoFunction = const char* (*)();
using SetOptionsFunction = void (*)(unsigned int);

// The process's processor affinity, remembered before the library runs and
// put back afterwards if the library changed it.
class AffinityGuard {
public:
    // When the mask cannot be read, m_known stays false and the destructor leaves the affinity
    // alone.
    AffinityGuard() { m_known = sched_getaffinity(0, sizeof m_mask, &m_mask) == 0; }
    ~AffinityGuard()
    {
        cpu_set_t now;
        // Restores only when the current mask can be read and differs from the saved one; an
        // unchanged mask costs no system call.
        if (m_known && sched_getaffinity(0, sizeof now, &now) == 0 && !CPU_EQUAL(&now, &m_mask))
            sched_setaffinity(0, sizeof m_mask, &m_mask);
    }
    // Copying is deleted so that a single guard holds the saved mask and restores it at most once.
    AffinityGuard(const AffinityGuard&) = delete;
    AffinityGuard& operator=(const AffinityGuard&) = delete;

private:
    cpu_set_t m_mask {};
    bool m_known = false;
};

} // namespace

// Leaves both document and parser null, so ToText and GetScreenResolution give empty text until
// QuerySysDesc runs.
SysDesController::SysDesController() = default;

SysDesController::SysDesController(const Xml2Node& storedSysinfo)
    : m_document(std::make_unique<Xml2Document>())
{
    m_document->SetVersion("1.0");
    if (storedSysinfo.IsOk()) {
        // A deep copy (last argument 1) owned by the new document, so the caller's tree may go
        // away afterwards; a failed copy leaves the document without a root.
        const xmlNodePtr copy = xmlDocCopyNode(storedSysinfo.Handle(), m_document->Handle(), 1);
        if (copy != nullptr)
            m_document->SetRoot(Xml2Node(copy, false));
    }
    // Runs even without a root; the factory then answers with its parser for a document without a
    // report.
    ChooseParser();
}

SysDesController::~SysDesController()
{
    // The parser refers into the document: it goes first.
    m_parser.reset();
    m_document.reset();
}

wxString SysDesController::DefaultLibraryPath()
{
    // The executable's folder is tried first; the expanded benchmark folder only when nothing is
    // found there.
    const wxString programFolder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    const wxString beside = programFolder + "/" + kLibraryName;
    if (wxFileName::FileExists(beside))
        return beside;
    return ExpandPath(wxString("%BENCHMARK_DIR%/bin/") + kLibraryName);
}

bool SysDesController::HasUsableDocument() const
{
    // A document can exist without a root, for example after a failed copy in the constructor, so
    // all three checks are needed.
    return m_document != nullptr && m_document->IsValid() && m_document->GetRoot().IsOk();
}

bool SysDesController::LoadReport(Xml2Document& report) const
{
    const wxString path = m_libraryPath.empty() ? DefaultLibraryPath() : m_libraryPath;
    wxDynamicLibrary library;
    {
        // The library's own loader message would go to the log as an error;
        // the verbose line below is the one this failure is reported with.
        wxLogNull quiet;
        // wxDL_NOW resolves every symbol at load time, so an incomplete library fails here rather
        // than at the first call.
        library.Load(path, wxDL_NOW | wxDL_QUIET);
    }
    if (!library.IsLoaded()) {
        wxLogVerbose("%s: failed to load system description library", kQueryMethod);
        return false;
    }
    // Every entry point is checked before any of them is called, so the library never runs half
    // configured.
    const auto getInfo = reinterpret_cast<GetInfoFunction>(library.GetSymbol("GetInfoA"));
    if (getInfo == nullptr) {
        wxLogVerbose("%s: failed to get the main symbol from the system description library", kQueryMethod);
        return false;
    }
    const auto setSoftware = reinterpret_cast<SetOptionsFunction>(library.GetSymbol("SetSoftwareOptions"));
    if (setSoftware == nullptr) {
        wxLogVerbose("%s: failed to get the software symbol from the system description library", kQueryMethod);
        return false;
    }
    const auto setHardware = reinterpret_cast<SetOptionsFunction>(library.GetSymbol("SetHardwareOptions"));
    if (setHardware == nullptr) {
        wxLogVerbose("%s: failed to get the hardware symbol from the system description library", kQueryMethod);
        return false;
    }
    const auto setNetwork = reinterpret_cast<SetOptionsFunction>(library.GetSymbol("SetNetworkOptions"));
    if (setNetwork == nullptr) {
        wxLogVerbose("%s: failed to get the network symbol from the system description library", kQueryMethod);
        return false;
    }
    // The options are set before GetInfoA so the report is requested with these sections chosen.
    setSoftware(kSoftwareOptions);
    setHardware(kHardwareOptions);
    setNetwork(kNetworkOptions);
    // The text belongs to the library and lives only until it is released.
    const char* text = getInfo();
    // The text is parsed while the library is still loaded; wxDynamicLibrary unloads it when it
    // leaves scope at return.
    const bool parsed = text != nullptr && report.ParseText(WidenAnsi(text), true);
    const Xml2Node root = report.GetRoot();
    // A well-formed report whose root is named anything other than "report" is still rejected.
    if (!parsed || !report.IsValid() || !root.IsOk() || root.GetName() != "report") {
        wxLogVerbose("%s: system description returned invalid results", kQueryMethod);
        return false;
    }
    return true;
}

bool SysDesController::QuerySysDesc(bool collect)
{
    // The parser goes before the document it reads is replaced.
    m_parser.reset();
    m_reportVersion.clear();
    m_document = std::make_unique<Xml2Document>();
    m_document->SetRoot(Xml2Node::NewElement("sysinfo"));
    // With collect false there is no report, so no parser is chosen and GetReportVersion stays
    // empty.
    if (!collect) {
        wxLogVerbose("%s: system description complete (empty)", kQueryMethod);
        return true;
    }
    // Covers the library call and the gathering of the additional facts, and restores the affinity
    // at return.
    AffinityGuard affinity;
    Xml2Document report;
    if (!LoadReport(report)) {
        // On failure the document is dropped rather than left as a bare "sysinfo", so GetDocument
        // returns null.
        m_document.reset();
        return false;
    }
    // Placed under "sysinfo" so that m_reportPath ("/sysinfo/report") finds it.
    m_document->GetRoot().AddCopy(report.GetRoot());
    // Chosen before the additional facts because SysDesAdditional is handed this parser.
    ChooseParser();
    RegistryStore registry;
    SysDesAdditional(*m_document, m_additionalPath, m_parser.get(), registry).AddAll();
    wxLogVerbose("%s: system description complete", kQueryMethod);
    return true;
}

void SysDesController::ChooseParser()
{
    m_parser.reset();
    if (m_document == nullptr)
        return;
    // The title is read only from a usable document; otherwise an empty node yields an empty
    // version.
    const Xml2Node report = HasUsableDocument() ? m_document->FindNode(m_reportPath) : Xml2Node();
    m_reportVersion = report.IsOk() ? report.GetAttribute("Title") : wxString();
    // The factory returns a parser even when the document has no report.
    m_parser = SysDesParseFactory::Create(*m_document);
}

wxString SysDesController::ToText() const
{
    return HasUsableDocument() ? m_document->ToText(true) : wxString();
}

wxString SysDesController::GetScreenResolution() const
{
    if (!HasUsableDocument() || m_parser == nullptr)
        return wxString();
    return m_parser->GetScreenResolution();
}
