/*
 * Loads an aggregation file, an XML list of groups and measurements, and steps a run through its
 * measurements. Read checks that the file exists, reads it through ConfigFile, optionally checks
 * its signature, and then Parse fills m_groups and m_measures, with each measurement holding a raw
 * pointer into the groups. The cursor m_current walks a flat list, and m_measures.size() marks the
 * end. StartNextIteration replays the elements nested in the iteration element m_iterations times.
 * Retries go back to the nearest checkpoint on the same side of the iteration block.
 */
#include "Aggregation.h"

#include "KeyText.h"
#include "Paths.h"
#include "Scenario.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <climits>
#include <cstdlib>
#include <map>

namespace {

constexpr char kRoot[] = "aggregation";
constexpr char kIterationElement[] = "iteration";
constexpr char kScenarioType[] = "scenario";
constexpr char kCheckpointType[] = "checkpoint";

// Measurement type -> request identifier of the harness action it becomes.
const std::map<wxString, int>& ActionIds()
{
    // A static local that is built on the first call and shared by every aggregation; types are
    // matched exactly, so case matters.
    static const std::map<wxString, int> ids = {
        {"reboot", 4097},
        {"off", 4098},
        {"sleep", 4099},
        {"idle", 4100},
        {"scenario", 4101},
        {"security", 4102},
        {"decrypt", 4103},
        {"encrypt", 4104},
        {"processidletasks", 4105},
        {"checkpoint", 4106},
        {"getpowersleeptimeout", 4108},
        {"getpowermonitortimeout", 4109},
        {"getpowerdisktimeout", 4110},
        {"getscreensavertimeout", 4111},
        {"setpowersleeptimeout", 4112},
        {"setpowermonitortimeout", 4113},
        {"setpowerdisktimeout", 4114},
        {"setscreensavertimeout", 4115},
        {"prefetchfolder", 4119},
        {"verifysettings", 4120},
        {"systeminfo", 4122},
        {"runsystemconfig", 4127},
        {"battery", 0x20001},
    };
    return ids;
}

// The number the attribute starts with; 0 when it is absent or not numeric.
int IntAttribute(const Xml2Node& element, const wxString& name)
{
    // strtol stops at the first non-digit, so "250ms" gives 250, while "" or "abc" gives 0; values
    // beyond int are clamped to its range rather than wrapped.
    const long value = std::strtol(element.GetAttribute(name).ToStdString().c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool FlagAttribute(const Xml2Node& element, const wxString& name)
{
    // Only the exact lower-case text "true" counts; "True", "1" or an absent attribute give false.
    return element.GetAttribute(name) == "true";
}

bool IsSelectable(const MeasureItem& measure)
{
    // A measurement without a group is always selectable; otherwise its group's selected flag
    // decides.
    return measure.group == nullptr || measure.group->selected;
}

} // namespace

Aggregation::Aggregation()
{
    // The table is process-wide; build it with the first aggregation.
    ActionIds();
}

int Aggregation::GetActionId(const wxString& type)
{
    const auto& ids = ActionIds();
    const auto found = ids.find(type);
    return found == ids.end() ? 0 : found->second;
}

bool Aggregation::Read(const wxString& fileName, bool checkSignature)
{
    constexpr char kMethod[] = "Aggregation::Read";
    wxFileName expanded = ExpandFileName(wxFileName(fileName));
    expanded.MakeAbsolute();
    const wxString fullPath = expanded.GetFullPath();
    if (!wxFileName::FileExists(fullPath)) {
        wxLogVerbose("%s: aggregation file %s does not exist", kMethod, fullPath);
        return false;
    }
    if (!ConfigFile::Read(fileName, wxString(kRoot))) {
        wxLogVerbose("%s: unable to read aggregation file %s", kMethod, fullPath);
        return false;
    }
    // The signature is checked after reading and before parsing, so a file that fails the check is
    // refused before its contents are used.
    if (checkSignature && !CheckSig(GetKeyText(kSigningKeyText), wxString())) {
        wxLogVerbose("%s: failed to validate aggregation signature", kMethod);
        return false;
    }
    if (!Parse()) {
        wxLogVerbose("%s: failed to parse aggregation file %s", kMethod, fullPath);
        return false;
    }
    return true;
}

bool Aggregation::Parse()
{
    const Xml2Document* document = GetDocument();
    if (document != nullptr) {
        m_name = document->GetNodeContent("/aggregation/name");
        m_version = document->GetNodeContent("/aggregation/version");
        m_automation = document->GetNodeContent("/aggregation/automation");
    }
    bool parsed = true;
    // Both parts are attempted even when the groups fail, so every failing part gets its warning;
    // groups come first because measurements look up their group by id.
    if (!ParseGroups()) {
        wxLogWarning("Failed to parse groups in aggregation file");
        parsed = false;
    }
    if (!ParseMeasures()) {
        wxLogWarning("Failed to parse measurements in aggregation file");
        parsed = false;
    }
    return parsed;
}

bool Aggregation::ParseGroups()
{
    // Measurements point into the groups: they go first.
    m_measures.clear();
    m_current = 0;
    m_groups.clear();
    const Xml2Document* document = GetDocument();
    const Xml2Node groups = document != nullptr ? document->FindNode("/aggregation/groups") : Xml2Node();
    if (!groups.IsOk())
        return false;
    // Only element children named group are taken; text, comments and other elements between them
    // are skipped.
    for (Xml2Node child = groups.FirstChild(); child.IsOk(); child = child.NextSibling()) {
        if (!child.IsElement() || child.GetName() != "group")
            continue;
        auto group = std::make_unique<GroupItem>();
        group->id = child.GetAttribute("id");
        group->displayname = child.GetAttribute("displayname");
        group->type = child.GetAttribute("type");
        group->required = FlagAttribute(child, "required");
        group->selected = FlagAttribute(child, "selected");
        group->overall = FlagAttribute(child, "overall");
        m_groups.push_back(std::move(group));
    }
    return true;
}

bool Aggregation::ParseMeasures()
{
    m_measures.clear();
    m_current = 0;
    const Xml2Document* document = GetDocument();
    const Xml2Node measure = document != nullptr ? document->FindNode("/aggregation/measure") : Xml2Node();
    if (!measure.IsOk())
        return false;
    for (Xml2Node child = measure.FirstChild(); child.IsOk(); child = child.NextSibling()) {
        if (!child.IsElement())
            continue;
        // Elements outside the iteration element are added directly, and the children of each
        // iteration element are added with inIteration set, so the list stays flat and the flag
        // alone marks the block.
        if (child.GetName() != kIterationElement) {
            AddMeasure(child, false);
            continue;
        }
        for (Xml2Node inner = child.FirstChild(); inner.IsOk(); inner = inner.NextSibling()) {
            if (inner.IsElement())
                AddMeasure(inner, true);
        }
    }
    // Parsing leaves the cursor at the end, so GetCurrentMeasure returns null until Rewind or
    // SetCurrentMeasure moves it.
    m_current = m_measures.size();
    return true;
}

void Aggregation::AddMeasure(const Xml2Node& element, bool inIteration)
{
    auto measure = std::make_unique<MeasureItem>();
    // The index is the position in the flat list at insertion, so indices run 0, 1, 2 in file
    // order, iteration children included.
    measure->index = static_cast<int>(m_measures.size());
    measure->inIteration = inIteration;
    measure->type = element.GetName();
    measure->value = element.GetContent();
    measure->section = element.GetAttribute("section");
    // A group id that matches no group leaves the pointer null, which makes the measurement
    // selectable like one without a group.
    measure->group = element.HasAttribute("group") ? FindGroup(element.GetAttribute("group")) : nullptr;
    measure->waittime = IntAttribute(element, "waittime");
    measure->measuretime = IntAttribute(element, "measuretime");
    measure->preidle = IntAttribute(element, "preidle");
    measure->postidle = IntAttribute(element, "postidle");
    measure->pollinterval = IntAttribute(element, "pollinterval");
    m_measures.push_back(std::move(measure));
}

GroupItem* Aggregation::FindGroup(const wxString& id) const
{
    // Several groups may share an id; the last one in the file wins.
    GroupItem* found = nullptr;
    for (const auto& group : m_groups) {
        if (group->id == id)
            found = group.get();
    }
    return found;
}

GroupRefList Aggregation::GetGroups() const
{
    GroupRefList groups;
    groups.reserve(m_groups.size());
    for (const auto& group : m_groups)
        groups.push_back(group.get());
    return groups;
}

bool Aggregation::IsGroupAvailable(const GroupItem& group) const
{
    // A group that no measurement points to counts as available.
    for (const auto& measure : m_measures) {
        if (measure->group == &group && !measure->IsAvailable())
            return false;
    }
    return true;
}

void Aggregation::Rewind()
{
    m_current = 0;
}

bool Aggregation::SetCurrentMeasure(int index)
{
    // The index is searched for rather than used as a position, and the cursor stays where it was
    // when no measurement has that index.
    for (size_t position = 0; position < m_measures.size(); ++position) {
        if (m_measures[position]->index == index) {
            m_current = position;
            return true;
        }
    }
    return false;
}

MeasureItem* Aggregation::GetCurrentMeasure() const
{
    return m_current < m_measures.size() ? m_measures[m_current].get() : nullptr;
}

bool Aggregation::IsSkipped(size_t position) const
{
    return !IsSelectable(*m_measures[position]);
}

MeasureItem* Aggregation::StartNextIteration()
{
    // Each pass of the loop uses up one iteration, so if every iteration measurement is skipped,
    // all remaining iterations pass without one being returned. With m_iterations 3 and
    // m_currentIteration 1, the call moves to iteration 2 and returns the block's first selected
    // measurement.
    while (m_currentIteration < m_iterations) {
        ++m_currentIteration;
        for (size_t position = 0; position < m_measures.size(); ++position) {
            if (m_measures[position]->inIteration && !IsSkipped(position)) {
                m_current = position;
                return m_measures[position].get();
            }
        }
    }
    // The run is complete. Park at the end so that a further call cannot run
    // the measurements that follow the iteration block.
    m_current = m_measures.size();
    return nullptr;
}

MeasureItem* Aggregation::NextMeasure(bool stay)
{
    const MeasureItem* previous = GetCurrentMeasure();
    const bool wasInIteration = previous != nullptr && previous->inIteration;
    // With stay true the current measurement is returned again if it is selectable; otherwise the
    // cursor first moves one on, and unselected measurements are then skipped.
    if (!stay && m_current < m_measures.size())
        ++m_current;
    while (m_current < m_measures.size() && IsSkipped(m_current))
        ++m_current;
    if (m_current >= m_measures.size())
        return StartNextIteration();
    // Stepping out of the iteration block, or past the last measurement, hands over to
    // StartNextIteration, which either returns to the start of the block or ends the run.
    if (wasInIteration && !m_measures[m_current]->inIteration)
        return StartNextIteration();
    return m_measures[m_current].get();
}

int Aggregation::GetTotalScripts(bool checkSignatures, bool conditioning) const
{
    int total = 0;
    for (const auto& measure : m_measures) {
        // A scenario without a group is never skipped by a run, so it counts too.
        if (measure->type != kScenarioType || !IsSelectable(*measure))
            continue;
        Scenario scenario;
        if (!scenario.Read(measure->value, checkSignatures, false)) {
            wxLogVerbose("%s: failed to read scenario file %s", "Aggregation::GetTotalScripts", measure->value);
            // A single unreadable scenario makes the whole count -1 rather than a partial total.
            return -1;
        }
        const int scripts = scenario.GetScriptCount(measure->section);
        if (scripts <= 0)
            continue;
        // Iteration scenarios count once per iteration, plus one conditioning pass when asked: 3
        // iterations with conditioning and 5 scripts give 20, while a scenario outside the block
        // counts 5.
        const int passes = measure->inIteration ? m_iterations + (conditioning ? 1 : 0) : 1;
        total += scripts * passes;
    }
    return total;
}

bool Aggregation::NavigateToLastCheckpoint()
{
    constexpr char kMethod[] = "Aggregation::NavigateToLastCheckpoint";
    wxLogVerbose("%s: look for last good checkpoint", kMethod);
    if (GetCurrentMeasure() == nullptr) {
        wxLogVerbose("%s: no checkpoints were found, unable to perform retry", kMethod);
        return false;
    }
    // The search starts at the current measurement itself, so a current checkpoint is its own
    // retry point.
    const std::optional<size_t> checkpoint = FindRetryCheckpoint(m_current, true);
    if (!checkpoint)
        return false;
    wxLogVerbose("%s: retry measurement index is %d", kMethod, m_measures[*checkpoint]->index);
    m_current = *checkpoint;
    return true;
}

std::optional<size_t> Aggregation::FindRetryCheckpoint(size_t failed, bool log) const
{
    constexpr char kMethod[] = "Aggregation::NavigateToLastCheckpoint";
    const bool failedInIteration = m_measures[failed]->inIteration;
    // Walks backwards from the failed position itself and stops at a checkpoint, at the block's
    // edge or after position 0. The loop has no condition because position 0 ends it explicitly,
    // which keeps size_t from wrapping below zero. For checkpoint, scenario, scenario with the
    // last one failing, the result is 0.
    for (size_t position = failed;; --position) {
        const MeasureItem& measure = *m_measures[position];
        if (log && position == 0) {
            wxLogVerbose("%s: no checkpoints were found", kMethod);
            wxLogVerbose("%s: current measurement index %d", kMethod, measure.index);
        } else if (log) {
            wxLogVerbose("%s: retry measurement type is %s", kMethod, measure.type);
        }
        // A retry never starts on the other side of the iteration block's edge,
        // not even from the file's first measurement.
        if (measure.inIteration != failedInIteration) {
            if (log)
                wxLogVerbose("%s: crossed iteration boundaries", kMethod);
            return std::nullopt;
        }
        if (measure.type == kCheckpointType)
            return position;
        if (position == 0) {
            if (log)
                wxLogVerbose("%s: no checkpoints were found, unable to perform retry", kMethod);
            return std::nullopt;
        }
    }
}

std::vector<const MeasureItem*> Aggregation::FindUnretryableMeasures() const
{
    // Only scenario runs end with script errors, the errors that are retried.
    std::vector<const MeasureItem*> found;
    for (size_t position = 0; position < m_measures.size(); ++position) {
        // A scenario whose backward search finds no checkpoint on its own side of the block is
        // listed; for example, the first scenario inside the block is listed when the only
        // checkpoint lies before the block.
        if (m_measures[position]->type == kScenarioType && !FindRetryCheckpoint(position, false))
            found.push_back(m_measures[position].get());
    }
    return found;
}
