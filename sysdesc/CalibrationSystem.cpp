/*
 * Stores and loads the signed description of the machine the calibration ran on. Read parses the
 * file with library logging silenced, then checks the root name, the signature, the date and the
 * sysinfo element. It builds a SysDesController from that element and keeps it and the date only
 * when every check passes. Write builds a fresh document from the date and a copy of a collected
 * description. It unlinks the network report and every identifying element, and only then signs
 * and saves, so the signature covers the stripped text that Read later checks.
 */
#include "CalibrationSystem.h"

#include "KeyText.h"
#include "Paths.h"
#include "Xml2Document.h"
#include "Xml2Node.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {

constexpr char kRoot[] = "calibrationsystem";
constexpr char kDateElement[] = "date";
constexpr char kSysinfoElement[] = "sysinfo";

// Properties that single out one machine's parts rather than describe them:
// serial numbers (disks, boards, memory modules, batteries), hardware
// addresses, system UUIDs and asset tags.
bool IsIdentifying(const wxString& name)
{
    // Lowercased first, so the match ignores case: "Drive Serial Number" matches "serial".
    const wxString lower = name.Lower();
    // Substring tests, so any name containing one of these words counts, wherever the word stands
    // in it.
    for (const char* word : {"serial", "unique id", "uuid", "asset tag", "mac address", "machine id"}) {
        if (lower.Contains(word))
            return true;
    }
    return false;
}

// Takes every identifying element out of the element's subtree: an item
// whose Property names such a number, or an element named after one.
void RemoveIdentifyingItems(const Xml2Node& element)
{
    // The walk only visits direct children; it recurses into the ones it keeps.
    Xml2Node child = element.FirstChild();
    while (child.IsOk()) {
        // The next sibling is fetched before the child may be unlinked, so the loop carries on
        // from where it was.
        Xml2Node next = child.NextSibling();
        // A matching element is removed with its whole subtree and is not searched further; an
        // element that does not match is searched for matching descendants.
        if (child.IsElement() && (IsIdentifying(child.GetAttribute("Property")) || IsIdentifying(child.GetName())))
            child.Unlink();
        else if (child.IsElement())
            RemoveIdentifyingItems(child);
        child = next;
    }
}

} // namespace

bool CalibrationSystem::IsDate(const wxString& text)
{
    wxDateTime date;
    wxString::const_iterator end;
    // The length check demands two-digit month and day ("2014-01-05" has 10 characters, "2014-1-5"
    // has not). The end check rejects trailing text after the date.
    return text.length() == 10 && date.ParseFormat(text, "%Y-%m-%d", &end) && end == text.end();
}

CalibrationSystem::CalibrationSystem() = default;
CalibrationSystem::~CalibrationSystem() = default;

wxString CalibrationSystem::InstalledPath()
{
    return ExpandPath(wxString("%BENCHMARK_DIR%/Config/") + kFileName);
}

bool CalibrationSystem::Read(const wxString& path, wxString& error)
{
    // Cleared first, so a failed Read leaves the object unloaded and IsLoaded false, whatever was
    // read before.
    m_system.reset();
    m_date.clear();
    if (!wxFileName::FileExists(path)) {
        error = "the installation holds no description of its calibration system";
        return false;
    }
    Xml2Document document;
    {
        // Silences the XML library's own log messages while parsing; the failure is reported only
        // through error.
        wxLogNull quiet;
        if (!document.ParseFile(path, false) || document.GetRoot().GetName() != kRoot) {
            error = "the calibration system's description is not readable";
            return false;
        }
    }
    if (!document.CheckSig(GetKeyText(kSigningKeyText), "")) {
        error = "the signature of the calibration system's description does not hold";
        return false;
    }
    const wxString date = document.GetNodeContent(wxString("/") + kRoot + "/" + kDateElement);
    const Xml2Node sysinfo = document.FindNode(wxString("/") + kRoot + "/" + kSysinfoElement);
    if (!IsDate(date) || !sysinfo.IsOk()) {
        error = "the calibration system's description lacks its date or its system description";
        return false;
    }
    auto system = std::make_unique<SysDesController>(sysinfo);
    if (system->GetParser() == nullptr) {
        error = "the calibration system's description has no report to read";
        return false;
    }
    // The members change only here, after every check has passed.
    m_system = std::move(system);
    m_date = date;
    return true;
}

bool CalibrationSystem::Write(const wxString& path, const SysDesController& description, const wxString& date,
                              wxString& error)
{
    const Xml2Document* collected = description.GetDocument();
    // Checked before anything is built, so no file is written for an empty description or a
    // malformed date.
    if (collected == nullptr || !collected->GetRoot().IsOk() || !IsDate(date)) {
        error = "nothing to write: no system description, or the date is not YYYY-MM-DD";
        return false;
    }
    Xml2Document document;
    document.SetVersion("1.0");
    document.SetEncoding("UTF-8");
    Xml2Node root = document.SetRoot(Xml2Node::NewElement(kRoot));
    root.AddChild(kDateElement, date);
    // The collected root becomes the child of the new root, so the paths below expect that root
    // element to be named "sysinfo".
    root.AddCopy(collected->GetRoot());
    // The file goes out with every installation: the calibrating machine's
    // addresses and the numbers that identify its parts are nobody's
    // business, and no report needs them.
    document.FindNode(wxString("/") + kRoot + "/" + kSysinfoElement + "/report/network").Unlink();
    RemoveIdentifyingItems(document.FindNode(wxString("/") + kRoot + "/" + kSysinfoElement));
    // Signing follows the removals, so the signature covers exactly the stripped document. A
    // SaveFile result of zero or less counts as failure.
    if (!document.Sign(GetKeyText(kSigningKeyText), "") || document.SaveFile(path) <= 0) {
        error = "the description could not be signed or saved";
        return false;
    }
    return true;
}
