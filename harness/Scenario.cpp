/*
 * Holds a scenario as a document with root "scenario" and as fields parsed from it: name, version,
 * four numeric settings, three script lists and security lists of file hashes and encrypted paths.
 * Load and Read fill the document from text or a file, optionally check its signature and call
 * Parse; Save calls Serialize, which writes the fields into a document from NewDocument, then
 * signs and writes it. Hash entries are stored by key in three maps (digest, original path,
 * bitness) so that entries for the same path with different bitness can coexist and still be
 * written back under their real path. Each script list has a cursor that Parse rewinds and
 * GetNextScript advances.
 */
#include "Scenario.h"

#include "KeyText.h"
#include "Paths.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <climits>
#include <cstdlib>

namespace {

constexpr char kRoot[] = "scenario";
constexpr char kSchemaFile[] = "Scenario.xsd";
// The order in which SerializeScripts writes the sections.
const char* const kSections[] = {Scenario::kInitialize, Scenario::kScripts, Scenario::kVerify};

// The number the text starts with, stored whatever follows it: an empty or
// non-numeric text gives 0, "12abc" gives 12.
long LeadingLong(const wxString& text)
{
    // strtol skips leading whitespace and accepts a sign, so "  -5x" gives -5; a value beyond the
    // range of long is clamped by strtol.
    const std::string narrow = text.ToStdString();
    return std::strtol(narrow.c_str(), nullptr, 10);
}

// Clamps to the int range: "99999999999" gives INT_MAX where long is 64-bit.
int LeadingInt(const wxString& text)
{
    const long value = LeadingLong(text);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Whether a security entry with this bitness belongs to the list. The process
// counts as running under 64-bit Windows when the operating system is 64-bit.
bool TakesBitness(const wxString& bitness, bool allBitness)
{
    // With allBitness both "32" and "64" are kept; any other value, including an empty attribute,
    // is dropped in either mode.
    if (allBitness)
        return bitness == "32" || bitness == "64";
    // On a 64-bit operating system only "64" entries are kept, otherwise only "32".
    return bitness == (wxIsPlatform64Bit() ? "64" : "32");
}

bool IsTrue(const Xml2Node& node, const wxString& attribute)
{
    // Only the exact text "true" counts; "TRUE" or "1" read as false.
    return node.GetAttribute(attribute) == "true";
}

} // namespace

Scenario::Scenario()
{
    // A new object has a document with an empty "scenario" root before anything is loaded.
    NewDocument().SetRoot(Xml2Node::NewElement(kRoot));
}

// Name, version and the numeric settings are not reset here because Parse assigns all of them
// right after.
void Scenario::ClearFields()
{
    m_initialize.Clear();
    m_scripts.Clear();
    m_verify.Clear();
    m_hashTable.clear();
    m_hashBitness.clear();
    m_hashPaths.clear();
    m_encryptList.clear();
    m_encryptBitness.clear();
}

// Same steps as Read, but from text, and security entries are always filtered by this machine's
// bitness.
bool Scenario::Load(const wxString& text, bool checkSignature)
{
    constexpr char kMethod[] = "Scenario::Load";
    if (!ConfigFile::Load(text, wxString(kRoot))) {
        wxLogVerbose("%s: failed to load scenario XML", kMethod);
        return false;
    }
    if (checkSignature && !CheckSig(GetKeyText(kSigningKeyText), wxString())) {
        wxLogVerbose("%s: failed to validate scenario signature", kMethod);
        return false;
    }
    // allBitness false: only entries without bitness or matching this system are kept.
    if (!Parse(false)) {
        wxLogVerbose("%s: failed to parse scenario XML", kMethod);
        return false;
    }
    return true;
}

bool Scenario::Read(const wxString& fileName, bool checkSignature, bool allBitness)
{
    constexpr char kMethod[] = "Scenario::Read";
    if (!ExpandedFileExists(wxFileName(fileName))) {
        wxLogVerbose("%s: scenario file %s does not exist", kMethod, fileName);
        return false;
    }
    if (!ConfigFile::Read(fileName, wxString(kRoot))) {
        wxLogVerbose("%s: unable to read scenario file %s", kMethod, fileName);
        return false;
    }
    if (checkSignature && !CheckSig(GetKeyText(kSigningKeyText), wxString())) {
        wxLogVerbose("%s: failed to validate scenario file signature", kMethod);
        return false;
    }
    if (!Parse(allBitness)) {
        wxLogVerbose("%s: failed to parse scenario file %s", kMethod, fileName);
        return false;
    }
    return true;
}

bool Scenario::Parse(bool allBitness)
{
    constexpr char kMethod[] = "Scenario::Parse";
    ClearFields();
    const Xml2Document* document = GetDocument();
    if (document == nullptr) {
        wxLogWarning("%s: failed to parse scripts in scenario file", kMethod);
        return false;
    }
    m_name = document->GetNodeContent("/scenario/name");
    m_version = document->GetNodeContent("/scenario/version");
    m_timeout = LeadingInt(document->GetNodeContent("/scenario/timeout"));
    m_minIters = LeadingInt(document->GetNodeContent("/scenario/miniters"));
    m_opCount = LeadingInt(document->GetNodeContent("/scenario/opcount"));
    m_calibration = LeadingInt(document->GetNodeContent("/scenario/calibration"));

    // A missing security section is only logged here; the script sections are still parsed, and
    // the false result reaches the caller only at the end.
    const bool securityParsed = ParseSecurity(allBitness);
    if (!securityParsed)
        wxLogWarning("%s: failed to parse security list in scenario file", kMethod);

    // Stops at the first missing section; lists parsed before it keep their items.
    if (!ParseSection(kInitialize, m_initialize) || !ParseSection(kScripts, m_scripts)
        || !ParseSection(kVerify, m_verify)) {
        wxLogWarning("%s: failed to parse scripts in scenario file", kMethod);
        return false;
    }
    // Leaves each list's cursor on its first item.
    m_initialize.Rewind();
    m_scripts.Rewind();
    m_verify.Rewind();
    return securityParsed;
}

// A missing section fails, an empty one succeeds; non-element children and unknown element names
// are ignored.
bool Scenario::ParseSection(const wxString& section, ScriptList& list)
{
    const Xml2Node sectionNode = GetDocument()->FindNode("/scenario/" + section);
    if (!sectionNode.IsOk())
        return false;
    for (Xml2Node child = sectionNode.FirstChild(); child.IsOk(); child = child.NextSibling()) {
        if (!child.IsElement())
            continue;
        const wxString name = child.GetName();
        if (name == "script") {
            list.Append(std::make_unique<ScriptItem>(child.GetContent(), IsTrue(child, "concurrent"),
                                                     IsTrue(child, "background")));
        } else if (name == "idle") {
            // An idle period belongs to the script before it; with none yet,
            // there is nothing to pause after.
            if (ScriptItem* previous = list.Last())
                previous->SetIdleTime(LeadingLong(child.GetAttribute("time")));
        }
    }
    return true;
}

bool Scenario::ParseSecurity(bool allBitness)
{
    const Xml2Node security = GetDocument()->FindNode("/scenario/security");
    // A scenario without a security element fails here even if its scripts are fine.
    if (!security.IsOk())
        return false;
    for (Xml2Node child = security.FirstChild(); child.IsOk(); child = child.NextSibling()) {
        if (!child.IsElement())
            continue;
        const wxString name = child.GetName();
        if (name != "hash" && name != "encrypt")
            continue;
        const wxString path = child.GetContent();
        const bool hasBitness = child.HasAttribute("bitness");
        const wxString bitness = child.GetAttribute("bitness");
        // Entries without a bitness attribute are always kept.
        if (hasBitness && !TakesBitness(bitness, allBitness))
            continue;
        if (name == "hash") {
            // With allBitness, "a.dll" marked 32 and 64 become keys "a.dll32" and "a.dll64" and
            // both stay; otherwise the key is the path, so a later entry for the same path
            // replaces the earlier one.
            const wxString key = hasBitness && allBitness ? path + bitness : path;
            AddParsedHash(key, path, child.GetAttribute("sha"), hasBitness ? bitness : wxString());
        } else {
            AddEncrypt(path, hasBitness ? bitness : wxString());
        }
    }
    return true;
}

void Scenario::AddParsedHash(const wxString& key, const wxString& path, const wxString& sha,
                             const wxString& bitness)
{
    // Erasing the bitness when none is given keeps a replaced entry from carrying the bitness of
    // the one it replaced.
    m_hashTable[key] = sha;
    m_hashPaths[key] = path;
    if (bitness.empty())
        m_hashBitness.erase(key);
    else
        m_hashBitness[key] = bitness;
}

wxString Scenario::AddHash(const wxString& path, const wxString& sha, const wxString& bitness)
{
    // The key is always path plus bitness; with an empty bitness it equals the path. The caller
    // keeps it for SetHashDigest.
    const wxString key = path + bitness;
    AddParsedHash(key, path, sha, bitness);
    return key;
}

// Only changes an existing entry; an unknown key returns false and adds nothing.
bool Scenario::SetHashDigest(const wxString& key, const wxString& sha)
{
    const auto entry = m_hashTable.find(key);
    if (entry == m_hashTable.end())
        return false;
    entry->second = sha;
    return true;
}

void Scenario::AddEncrypt(const wxString& path, const wxString& bitness)
{
    // Duplicate paths are kept in the list, but the bitness map is keyed by path, so the copies
    // share the last non-empty bitness given.
    m_encryptList.push_back(path);
    if (!bitness.empty())
        m_encryptBitness[path] = bitness;
}

ScriptList* Scenario::GetScriptList(const wxString& section)
{
    // Section names must match exactly; anything else gives nullptr.
    if (section == kInitialize)
        return &m_initialize;
    if (section == kScripts)
        return &m_scripts;
    if (section == kVerify)
        return &m_verify;
    return nullptr;
}

const ScriptList* Scenario::GetScriptList(const wxString& section) const
{
    // Reuses the non-const lookup, which only returns a pointer and modifies nothing.
    return const_cast<Scenario*>(this)->GetScriptList(section);
}

ScriptItem* Scenario::GetNextScript(const wxString& section, bool first)
{
    ScriptList* list = GetScriptList(section);
    if (list == nullptr) {
        wxLogVerbose("%s: invalid script section %s", "Scenario::GetNextScript", section);
        return nullptr;
    }
    // The cursor is the list's own, shared with Parse's rewind, so a first call restarts the walk
    // and later calls continue it.
    if (first)
        list->Rewind();
    else
        list->MoveNext();
    return list->Current();
}

int Scenario::GetScriptCount(const wxString& section) const
{
    const ScriptList* list = GetScriptList(section);
    if (list == nullptr) {
        wxLogVerbose("%s: invalid script section %s", "Scenario::GetScriptCount", section);
        // -1 separates an unknown section from an empty one, which gives 0.
        return -1;
    }
    return list->Count();
}

bool Scenario::Serialize()
{
    constexpr char kMethod[] = "Scenario::Serialize";
    // Written into a document from NewDocument, not into the one that was loaded, so what it holds
    // comes from the fields.
    Xml2Document& document = NewDocument();
    document.SetVersion("1.0");
    document.SetEncoding("UTF-8");
    document.SetRoot(Xml2Node::NewElement(kRoot));
    document.SetSchemaLocation(kSchemaFile);
    if (!document.IsValid()) {
        wxLogVerbose("%s: invalid scenario document", kMethod);
        return false;
    }
    if (!document.GetRoot().IsOk()) {
        wxLogVerbose("%s: invalid scenario root node", kMethod);
        return false;
    }
    document.SetNodeContent("/scenario/name", m_name);
    document.SetNodeContent("/scenario/version", m_version);
    // Numbers are written in plain decimal, which LeadingInt reads back unchanged.
    document.SetNodeContent("/scenario/timeout", wxString::Format("%d", m_timeout));
    document.SetNodeContent("/scenario/miniters", wxString::Format("%d", m_minIters));
    document.SetNodeContent("/scenario/opcount", wxString::Format("%d", m_opCount));
    document.SetNodeContent("/scenario/calibration", wxString::Format("%d", m_calibration));
    if (!SerializeScripts()) {
        wxLogWarning("%s: failed to serialize scripts", kMethod);
        return false;
    }
    if (!SerializeSecurity()) {
        wxLogWarning("%s: failed to serialize security list", kMethod);
        return false;
    }
    return true;
}

bool Scenario::SerializeScripts()
{
    constexpr char kMethod[] = "Scenario::SerializeScripts";
    Xml2Document& document = *GetDocument();
    for (const char* section : kSections) {
        const wxString path = wxString("/scenario/") + section;
        // Either CreateNode failing or FindNode not finding the node leaves an invalid node,
        // handled just below.
        Xml2Node sectionNode = document.CreateNode(path) ? document.FindNode(path) : Xml2Node();
        if (!sectionNode.IsOk()) {
            wxLogVerbose("%s: failed to serialize %s", kMethod, section);
            return false;
        }
        // Never null: kSections holds exactly the three names GetScriptList accepts.
        for (const auto& item : *GetScriptList(section)) {
            Xml2Node script = sectionNode.AddChild("script", item->GetPath());
            if (!script.IsOk()) {
                wxLogVerbose("%s: failed to serialize %s", kMethod, item->GetPath());
                return false;
            }
            if (item->IsBackground())
                script.SetAttribute("background", "true");
            if (item->IsConcurrent())
                script.SetAttribute("concurrent", "true");
            // A negative idle time writes no idle element; the idle element follows its script,
            // which is how Parse pairs them again.
            if (item->GetIdleTime() >= 0) {
                Xml2Node idle = sectionNode.AddChild("idle");
                if (!idle.IsOk() || !idle.SetAttribute("time", wxString::Format("%ld", item->GetIdleTime()))) {
                    wxLogVerbose("%s: failed to serialize %s", kMethod, item->GetPath());
                    return false;
                }
            }
        }
    }
    return true;
}

bool Scenario::SerializeSecurity()
{
    Xml2Document& document = *GetDocument();
    Xml2Node security = document.CreateNode("/scenario/security") ? document.FindNode("/scenario/security")
                                                                   : Xml2Node();
    if (!security.IsOk())
        return false;
    for (const auto& [key, sha] : m_hashTable) {
        // GetHashPath writes the real path, so the key "a.dll64" is written as "a.dll" with
        // bitness "64".
        Xml2Node hash = security.AddChild("hash", GetHashPath(key));
        if (!hash.IsOk() || !hash.SetAttribute("sha", sha))
            return false;
        const auto bitness = m_hashBitness.find(key);
        if (bitness != m_hashBitness.end() && !hash.SetAttribute("bitness", bitness->second))
            return false;
    }
    // Encrypted paths are written in list order, duplicates included.
    for (const wxString& path : m_encryptList) {
        Xml2Node encrypt = security.AddChild("encrypt", path);
        if (!encrypt.IsOk())
            return false;
        const auto bitness = m_encryptBitness.find(path);
        if (bitness != m_encryptBitness.end() && !encrypt.SetAttribute("bitness", bitness->second))
            return false;
    }
    return true;
}

bool Scenario::Save(const wxString& fileName)
{
    constexpr char kMethod[] = "Scenario::Save";
    // Serialize comes first, so the signature covers the document as rebuilt from the fields.
    if (!Serialize()) {
        wxLogVerbose("%s: failed to serailize scenario file %s", kMethod, fileName);
        return false;
    }
    if (!Sign(GetKeyText(kSigningKeyText), wxString())) {
        wxLogVerbose("%s: failed to sign scenario file %s", kMethod, fileName);
        return false;
    }
    if (!ConfigFile::Save(fileName)) {
        wxLogVerbose("%s: failed to save scenario file %s", kMethod, fileName);
        return false;
    }
    return true;
}

wxString Scenario::GetHashPath(const wxString& key) const
{
    const auto path = m_hashPaths.find(key);
    // Without a recorded path the key itself is used as the path.
    return path != m_hashPaths.end() ? path->second : key;
}
