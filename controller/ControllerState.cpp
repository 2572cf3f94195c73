/*
 * Keeps the controller's run state and options and saves them to, and restores them from, a signed
 * XML file rooted at controllerstate. One table pairs each element name under configdata with a
 * member pointer. Serialize and Parse both walk this table and convert bools, ints, timestamps,
 * doubles and strings to and from text by the member's type; the selected group identifiers follow
 * in their own element. Read expands the path, loads the file, optionally verifies the signature
 * and then parses it. Save serializes, signs and writes, in that order, so the signature is made
 * over the freshly built document. The class also derives the results folder and file names from
 * the project name and timestamp and creates those folders.
 */
#include "ControllerState.h"

#include "KeyText.h"
#include "Paths.h"
#include "XmlText.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <array>
#include <climits>

namespace {

constexpr char kRootElement[] = "controllerstate";
constexpr char kSchemaFile[] = "CtrState.xsd";
constexpr char kConfigDataPath[] = "/controllerstate/configdata/";
constexpr char kConfigDataElement[] = "configdata";
constexpr char kSelectedGroupsElement[] = "selectedgroups";
constexpr char kGroupElement[] = "group";
constexpr char kTimestampFormat[] = "%Y-%m-%d %H:%M:%S";
constexpr char kProjectDirTimeFormat[] = "%Y-%m-%d %H.%M";

// The XML layer resolves character references in element text, which is how
// non-ASCII characters get through it; a literal '&' must therefore be
// written as a reference too, or a project name such as "R&D" would be cut.
wxString ToElementText(const wxString& value)
{
    wxString text = value;
    // For example, "R&D" is written as "R&amp;D" and DecodeXmlText in Parse turns it back.
    text.Replace("&", "&amp;");
    return text;
}

wxString BoolText(bool value)
{
    return value ? "true" : "false";
}

int IntFromText(const wxString& text)
{
    long value = 0;
    // Text that is not a whole number, or lies outside the int range where long is wider, reads as
    // 0, and so does empty text. For example, "12" gives 12, while "12x" and "" give 0.
    if (!text.ToLong(&value) || value < INT_MIN || value > INT_MAX)
        return 0;
    return static_cast<int>(value);
}

// A precision target; -1 (none) for a file written before there were any.
double PrecisionFromText(const wxString& text)
{
    double value = -1.0;
    // Zero, negative or unparsable text gives -1. ToCDouble reads with the C locale, so "0.95"
    // parses the same whatever the user's locale.
    return text.ToCDouble(&value) && value > 0 ? value : -1.0;
}

wxString TimestampText(const wxDateTime& when)
{
    // An invalid time is written as an empty element, which TimestampFromText reads back as
    // invalid.
    return when.IsValid() ? when.Format(kTimestampFormat) : wxString();
}

wxDateTime TimestampFromText(const wxString& text)
{
    wxDateTime when;
    wxString::const_iterator end;
    // The whole text must match the format; trailing characters make the result invalid rather
    // than partly parsed.
    if (text.empty() || !when.ParseFormat(text, kTimestampFormat, &end) || end != text.end())
        return wxDateTime();
    return when;
}

// Creates one folder unless it is there already.
bool EnsureFolder(const wxString& folder, const char* method)
{
    if (wxDirExists(folder))
        return true;
    bool created = false;
    {
        wxLogNull quiet;  // the line below names the folder; the system's own words add nothing
        created = wxFileName::Mkdir(folder, 0777);
    }
    if (!created) {
        wxLogError("%s: unable to create directory %s", method, folder);
        return false;
    }
    return true;
}

} // namespace

// A new state is stamped with the current time, which is part of the project folder name.
ControllerState::ControllerState()
    : m_timestamp(wxDateTime::Now())
{
}

ControllerState::~ControllerState() = default;

wxString ControllerState::GetDefaultFileName()
{
    // The benchmark directory placeholder stays unexpanded here; Read expands it.
    return "%BENCHMARK_DIR%/bin/ctrstate.xml";
}

std::span<const ControllerState::Field> ControllerState::Fields()
{
    using S = ControllerState;
    // The array size must equal the number of entries, and their order is the order of the
    // elements in the saved file. A member saves and restores only through an entry here;
    // m_errorMessage has none, and the selected groups are handled separately. Each member
    // pointer's type selects its text conversion.
    static const std::array<Field, 36> fields{{
        {"debug", &S::m_debug},
        {"instrument", &S::m_instrument},
        {"verbose", &S::m_verbose},
        {"resume", &S::m_resume},
        {"noreboot", &S::m_noReboot},
        {"noautoconfig", &S::m_noAutoConfig},
        {"exitapplication", &S::m_exitApplication},
        {"firstrun", &S::m_firstRun},
        {"nosysinfo", &S::m_noSysInfo},
        {"stopbenchmark", &S::m_stopBenchmark},
        {"conditioningrun", &S::m_conditioningRun},
        {"processidletask", &S::m_processIdleTask},
        {"completedrun", &S::m_completedRun},
        {"expecteddisconnect", &S::m_expectedDisconnect},
        {"ipaddress", &S::m_ipAddress},
        {"local", &S::m_local},
        {"iteration", &S::m_iteration},
        {"currentiteration", &S::m_currentIteration},
        {"projectname", &S::m_projectName},
        {"screenresolution", &S::m_screenResolution},
        {"resultsfilename", &S::m_resultsFileName},
        {"totalscripts", &S::m_totalScripts},
        {"scriptcount", &S::m_scriptCount},
        {"rebootscriptcount", &S::m_rebootScriptCount},
        {"retrycount", &S::m_retryCount},
        {"retrymax", &S::m_retryMax},
        {"retrywait", &S::m_retryWait},
        {"errorcode", &S::m_errorCode},
        {"timerstate", &S::m_timerState},
        {"measureitemindex", &S::m_measureItemIndex},
        {"timestamp", &S::m_timestamp},
        {"benchmark", &S::m_benchmark},
        {"precision", &S::m_precision},
        {"maxiterations", &S::m_maxIterations},
        {"precisionreached", &S::m_precisionReached},
        {"nextspeedprobe", &S::m_nextSpeedProbe},
    }};
    return fields;
}

bool ControllerState::Read(const wxString& fileName, bool checkSignature)
{
    constexpr char kMethod[] = "ControllerState::Read";
    // Placeholders are expanded and the path made absolute, so the messages name the real file.
    wxFileName expanded = ExpandFileName(wxFileName(fileName));
    expanded.MakeAbsolute();
    const wxString fullPath = expanded.GetFullPath();
    if (!expanded.FileExists()) {
        wxLogError("%s: State file %s does not exist", kMethod, fullPath);
        return false;
    }
    if (!ConfigFile::Read(fullPath, wxString(kRootElement))) {
        wxLogError("%s: unable to read state file %s", kMethod, fullPath);
        return false;
    }
    // The signature is checked before parsing, so a file that fails the check leaves every member
    // untouched.
    if (checkSignature && !CheckSig(GetKeyText(kSigningKeyText), wxString())) {
        wxLogError("%s: failed to validate state file signature", kMethod);
        return false;
    }
    if (!Parse()) {
        wxLogError("%s: failed to parse state file %s", kMethod, fullPath);
        return false;
    }
    return true;
}

bool ControllerState::Save(const wxString& fileName)
{
    constexpr char kMethod[] = "ControllerState::Save";
    // Signing comes after serializing and writing comes last; a failure at any step stops the save
    // before the file is written.
    if (!Serialize()) {
        wxLogError("%s: failed to serailize state file %s", kMethod, fileName);
        return false;
    }
    if (!Sign(GetKeyText(kSigningKeyText), wxString())) {
        wxLogError("%s: failed to sign state file %s", kMethod, fileName);
        return false;
    }
    if (!ConfigFile::Save(fileName)) {
        wxLogError("%s: failed to save state file %s", kMethod, fileName);
        return false;
    }
    return true;
}

bool ControllerState::Serialize()
{
    Xml2Document& document = NewDocument();
    Xml2Node root = document.SetRoot(Xml2Node::NewElement(kRootElement));
    // Any failed node creation returns false, and Save then writes nothing.
    if (!root.IsOk() || !document.SetSchemaLocation(kSchemaFile))
        return false;
    Xml2Node data = root.AddChild(kConfigDataElement);
    if (!data.IsOk())
        return false;
    for (const Field& field : Fields()) {
        // Bools become true or false, ints decimal text, timestamps kTimestampFormat and doubles
        // two decimals (a precision of 0.9 as "0.90"); strings are written with '&' escaped.
        const wxString text = std::visit(
            [this](auto member) -> wxString {
                const auto& value = this->*member;
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, bool>)
                    return BoolText(value);
                else if constexpr (std::is_same_v<Value, int>)
                    return wxString::Format("%d", value);
                else if constexpr (std::is_same_v<Value, wxDateTime>)
                    return TimestampText(value);
                else if constexpr (std::is_same_v<Value, double>)
                    return wxString::FromCDouble(value, 2);
                else
                    return ToElementText(value);
            },
            field.member);
        if (!data.AddChild(field.element, text).IsOk())
            return false;
    }
    Xml2Node groups = data.AddChild(kSelectedGroupsElement);
    if (!groups.IsOk())
        return false;
    for (const wxString& id : m_selectedGroups) {
        // Group identifiers are escaped like the other strings.
        if (!groups.AddChild(kGroupElement, ToElementText(id)).IsOk())
            return false;
    }
    return true;
}

bool ControllerState::Parse()
{
    constexpr char kMethod[] = "ControllerState::Parse";
    const Xml2Document* document = GetDocument();
    if (document == nullptr || !document->IsValid()) {
        wxLogError("%s: no state document", kMethod);
        return false;
    }
    for (const Field& field : Fields()) {
        // Each field reads its own element; empty text becomes false, 0, an invalid time, -1 or an
        // empty string.
        const wxString text = document->GetNodeContent(wxString(kConfigDataPath) + field.element);
        std::visit(
            [this, &text](auto member) {
                auto& value = this->*member;
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, bool>)
                    value = text == "true";
                else if constexpr (std::is_same_v<Value, int>)
                    value = IntFromText(text);
                else if constexpr (std::is_same_v<Value, wxDateTime>)
                    value = TimestampFromText(text);
                else if constexpr (std::is_same_v<Value, double>)
                    value = PrecisionFromText(text);
                else
                    value = DecodeXmlText(text);
            },
            field.member);
    }
    // Unlike the fields, the group list is required: without it the parse fails, although the
    // fields above have already been overwritten.
    const Xml2Node groups = document->FindNode(wxString(kConfigDataPath) + kSelectedGroupsElement);
    if (!groups.IsOk()) {
        wxLogError("%s: Could not parse group list", kMethod);
        return false;
    }
    // Cleared only once the element is found, so a failed parse keeps the old group list.
    m_selectedGroups.clear();
    for (Xml2Node child = groups.FirstChild(); child.IsOk(); child = child.NextSibling()) {
        // Only group elements count; other child nodes are skipped.
        if (child.IsElement() && child.GetName() == kGroupElement)
            m_selectedGroups.Add(DecodeXmlText(child.GetContent()));
    }
    return true;
}

void ControllerState::Reset()
{
    // Clears the progress of a run but keeps the options: debug, instrument, verbose, noreboot,
    // noautoconfig, exitapplication, nosysinfo, ipaddress, local, benchmark, retrymax and
    // retrywait stay as they are.
    m_resume = false;
    m_firstRun = false;
    m_stopBenchmark = false;
    m_conditioningRun = false;
    m_processIdleTask = false;
    m_completedRun = false;
    m_expectedDisconnect = false;
    // -1 marks that there is no iteration yet, unlike the 0 that empty text parses to.
    m_iteration = -1;
    m_currentIteration = -1;
    m_projectName.clear();
    m_screenResolution.clear();
    m_resultsFileName.clear();
    m_totalScripts = 0;
    m_scriptCount = 0;
    m_rebootScriptCount = 0;
    m_retryCount = 0;
    m_errorCode = 0;
    // The message belongs to the code: a new run must not carry the last
    // run's error text into its results file.
    m_errorMessage.clear();
    m_timerState = kTimerStateBeforeFirstRequest;
    m_measureItemIndex = 0;
    // A fresh timestamp gives the new run its own project folder name.
    m_timestamp = wxDateTime::Now();
    m_selectedGroups.clear();
    m_precision = -1.0;
    m_maxIterations = 0;
    m_precisionReached = false;
    m_nextSpeedProbe = 0;
}

void ControllerState::NormalizeRunOptions()
{
    // Instrumenting, skipping reboots and skipping system information are allowed only in debug
    // mode; otherwise they are forced off.
    if (!m_debug) {
        m_instrument = false;
        m_noReboot = false;
        m_noSysInfo = false;
    }
    // Without reboots, retries are disabled by setting their maximum and wait to 0.
    if (m_noReboot) {
        m_retryMax = 0;
        m_retryWait = 0;
    }
    // Applies to wx logging for the whole program, not just this object.
    wxLog::SetVerbose(m_verbose);
}

wxString ControllerState::GetTopResultsDir() const
{
    return ExpandPath("%BENCHMARK_DIR%/Results/");
}

wxString ControllerState::GetProjectDirName() const
{
    // The name is the project name, a dash, then the timestamp as year-month-day hour.minute; an
    // invalid timestamp leaves the project name followed by a lone dash.
    const wxString time = m_timestamp.IsValid() ? m_timestamp.Format(kProjectDirTimeFormat) : wxString();
    return wxString::Format("%s-%s", m_projectName, time);
}

wxString ControllerState::GetResultsDir() const
{
    return wxString::Format("%s%s/", GetTopResultsDir(), GetProjectDirName());
}

wxString ControllerState::ComposeResultsFileName() const
{
    // The results file sits in the project folder and is named after the project with the .fdr
    // extension.
    return wxString::Format("%s%s.fdr", GetResultsDir(), m_projectName);
}

bool ControllerState::CreateTopResultsDir()
{
    return EnsureFolder(GetTopResultsDir(), "ControllerState::CreateTopResultsDir");
}

bool ControllerState::CreateProjectDir()
{
    constexpr char kMethod[] = "ControllerState::CreateProjectDir";
    // Results is created first, because Mkdir without the full-path flag creates only the last
    // folder of the path.
    if (!CreateTopResultsDir())
        return false;
    const wxString name = GetProjectDirName();
    // The project folder is one folder inside Results; a name with a path
    // separator would lead somewhere else.
    if (name.find('/') != wxString::npos) {
        wxLogError("%s: unable to create directory %s", kMethod, GetTopResultsDir() + name);
        wxLogError("%s: the project name %s contains a path separator", kMethod, m_projectName);
        return false;
    }
    return EnsureFolder(GetTopResultsDir() + name, kMethod);
}

void ControllerState::SetSelectedGroups(const GroupRefList& groups)
{
    // Earlier selections are dropped; only non-null, selected groups are recorded, by identifier.
    m_selectedGroups.clear();
    for (const GroupItem* group : groups) {
        if (group != nullptr && group->selected)
            m_selectedGroups.Add(group->id);
    }
}

void ControllerState::ApplySelectedGroups(const GroupRefList& groups) const
{
    // Reverses SetSelectedGroups with a case-sensitive match: a group whose identifier is in the
    // saved list becomes selected and every other group becomes unselected.
    for (GroupItem* group : groups) {
        if (group != nullptr)
            group->selected = m_selectedGroups.Index(group->id, true) != wxNOT_FOUND;
    }
}
