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

} // namespace

bool CalibrationSystem::IsDate(const wxString& text)
{
    wxDateTime date;
    wxString::const_iterator end;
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
    m_system.reset();
    m_date.clear();
    if (!wxFileName::FileExists(path)) {
        error = "the installation holds no description of its calibration system";
        return false;
    }
    Xml2Document document;
    {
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
    m_system = std::move(system);
    m_date = date;
    return true;
}

bool CalibrationSystem::Write(const wxString& path, const SysDesController& description, const wxString& date,
                              wxString& error)
{
    const Xml2Document* collected = description.GetDocument();
    if (collected == nullptr || !collected->GetRoot().IsOk() || !IsDate(date)) {
        error = "nothing to write: no system description, or the date is not YYYY-MM-DD";
        return false;
    }
    Xml2Document document;
    document.SetVersion("1.0");
    document.SetEncoding("UTF-8");
    Xml2Node root = document.SetRoot(Xml2Node::NewElement(kRoot));
    root.AddChild(kDateElement, date);
    root.AddCopy(collected->GetRoot());
    // The file goes out with every installation: the calibrating machine's
    // addresses are nobody's business and no report shows them.
    document.FindNode(wxString("/") + kRoot + "/" + kSysinfoElement + "/report/network").Unlink();
    if (!document.Sign(GetKeyText(kSigningKeyText), "") || document.SaveFile(path) <= 0) {
        error = "the description could not be signed or saved";
        return false;
    }
    return true;
}
