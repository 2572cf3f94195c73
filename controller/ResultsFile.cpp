/*
 * Holds a run's results and moves them to and from a signed XML file whose fields sit under
 * /results/data. Read expands the path, loads the document through ConfigFile, can check the
 * signature with the key text chosen by the stored version, and then calls Parse. Save calls
 * Serialize, signs the data node and writes the file. Results arrive through AddResultItem.
 * GenerateScenarioScores then averages them per scenario into the overall items, and
 * GenerateOverallScore combines those into the geometric-mean rating and per-iteration ratings.
 * Serialize writes those ratings onto the iteration elements.
 */
#include "ResultsFile.h"

#include "KeyText.h"
#include "Paths.h"
#include "XmlText.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <libxml/tree.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr char kRootElement[] = "results";
constexpr char kSchemaFile[] = "Results.xsd";
// Signing and the signature check both address this one node.
constexpr char kSignedNode[] = "/results/data";
constexpr char kDataPath[] = "/results/data";
constexpr char kSysInfoPath[] = "/results/data/sysinfo";
// Iteration elements are children of measurement. ParseMeasurements starts at the first match and
// walks its siblings.
constexpr char kIterationPath[] = "/results/data/measurement/iteration";
constexpr char kOverallPath[] = "/results/data/measurement/overall";
// The same format is used for writing and for reading, so ToDate accepts exactly what
// SerializeFields produces.
constexpr char kDateFormat[] = "%Y-%m-%d %H:%M:%S";
constexpr char kScenarioType[] = "scenario";

// ParseFields treats any text other than the exact word "true" as false.
wxString BoolText(bool value)
{
    return value ? "true" : "false";
}

// Locale-independent: the runner may run under a locale with a decimal comma.
wxString ScoreText(double score)
{
    // Two decimals: 123.456 is stored as "123.46", so a score read back can differ from the one
    // held in memory.
    return wxString::FromCDouble(score, 2);
}

int ToInt(const wxString& text, int fallback)
{
    long value = 0;
    // Empty or non-numeric text gives the fallback; for example, an empty iterationcount reads as
    // 0.
    return text.ToLong(&value, 10) ? static_cast<int>(value) : fallback;
}

double ToScore(const wxString& text)
{
    double value = 0;
    // Unparseable text gives -1, the same marker as an unset or failed score.
    return text.ToCDouble(&value) ? value : -1.0;
}

wxDateTime ToDate(const wxString& text)
{
    wxDateTime date;
    wxString::const_iterator end;
    // The whole text must match the format; any trailing text makes the date invalid, which
    // SerializeFields then writes as an empty element.
    if (!date.ParseFormat(text, kDateFormat, &end) || end != text.end())
        return wxDateTime();
    return date;
}

} // namespace

ResultsFile::ResultsFile()
    : m_completionDate(wxDateTime::Now())
{
}

ResultsFile::~ResultsFile() = default;

wxString ResultsFile::PassPhraseForVersion(const wxString& version)
{
    // Files naming one of the two listed versions are checked with the workload key text; every
    // other version is checked with the signing key text.
    if (version == "1.0.0.54" || version == "1.0.0.70")
        return GetKeyText(kWorkloadKeyText);
    return GetKeyText(kSigningKeyText);
}

bool ResultsFile::CheckSignature()
{
    // Runs between ConfigFile::Read and Parse; without a loaded document there is nothing to
    // check.
    const Xml2Document* document = GetDocument();
    if (document == nullptr)
        return false;
    // The version element of the loaded document only selects which key text the check uses.
    const wxString version = document->GetNodeContent("/results/data/version");
    return CheckSig(PassPhraseForVersion(version), kSignedNode);
}

bool ResultsFile::Read(const wxString& fileName, bool checkSignature)
{
    constexpr char kMethod[] = "ResultsFile::Read";
    // The name is expanded and made absolute before the existence check, so a relative name
    // resolves against the current directory and the log names the full path.
    wxFileName expanded = ExpandFileName(wxFileName(fileName));
    expanded.MakeAbsolute();
    const wxString fullPath = expanded.GetFullPath();
    if (!wxFileName::FileExists(fullPath)) {
        wxLogVerbose("%s: results file %s does not exist", kMethod, fullPath);
        return false;
    }
    if (!ConfigFile::Read(fullPath, kRootElement)) {
        wxLogVerbose("%s: unable to read results file %s", kMethod, fullPath);
        return false;
    }
    // The signature is checked before Parse touches any member, so a file that fails here leaves
    // the object's earlier fields unchanged.
    if (checkSignature && !CheckSignature()) {
        wxLogVerbose("%s: failed to validate results file signature", kMethod);
        return false;
    }
    if (!Parse()) {
        wxLogVerbose("%s: failed to parse results file %s", kMethod, fullPath);
        return false;
    }
    return true;
}

bool ResultsFile::Save(const wxString& fileName)
{
    constexpr char kMethod[] = "ResultsFile::Save";
    // Serialize rebuilds the data from the members first; signing has to come after it, over the
    // finished data node.
    if (!Serialize()) {
        wxLogVerbose("%s: failed to serailize results file %s", kMethod, fileName);
        return false;
    }
    // Saving always signs with the signing key text, whatever version the file was read with.
    if (!Sign(GetKeyText(kSigningKeyText), kSignedNode)) {
        wxLogVerbose("%s: failed to sign results file %s", kMethod, fileName);
        return false;
    }
    if (!ConfigFile::Save(fileName)) {
        wxLogVerbose("%s: failed to save results file %s", kMethod, fileName);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Result items and scores

bool ResultsFile::AddResultItem(std::unique_ptr<ResultItem> item)
{
    constexpr char kMethod[] = "ResultsFile::AddResultItem";
    if (!item) {
        wxLogWarning("%s: failed to add null measurement", kMethod);
        return false;
    }
    // A result with the same scenario name and iteration number as an existing one, such as a
    // retried scenario, replaces that entry in place. The list therefore keeps one entry per pair
    // and keeps its order.
    for (auto& existing : m_iterationItems) {
        if (!existing) {
            wxLogVerbose("%s: invalid result item", kMethod);
            continue;
        }
        if (existing->name == item->name && existing->iteration == item->iteration) {
            wxLogVerbose("%s: result already exist.", kMethod);
            // Everything the first attempt measured (the share of other work
            // too) belongs to it; the retry's result stands alone.
            item->index = existing->index;
            // The new item takes over the old one's index, so its position among the measurements
            // stays the same. The old item is destroyed by this assignment.
            existing = std::move(item);
            return true;
        }
    }
    // Otherwise the item is appended; the order of arrival is the order SerializeMeasurements
    // writes.
    m_iterationItems.push_back(std::move(item));
    return true;
}

const ResultItem* ResultsFile::GetResultItem(int index) const
{
    if (index < 0 || index >= GetResultItemCount()) {
        wxLogVerbose("%s: index %d out of range", "ResultsFile::GetResultItem", index);
        return nullptr;
    }
    return m_iterationItems[static_cast<size_t>(index)].get();
}

const ResultItem* ResultsFile::GetOverallItem(int index) const
{
    if (index < 0 || index >= GetOverallItemCount())
        return nullptr;
    return m_overallItems[static_cast<size_t>(index)].get();
}

// Rebuilds the overall items as each scenario's mean score over the recorded iterations. For
// example, scores 100 and 110 in iterations 1 and 2 sum to 210 with last iteration 2, giving 105.
bool ResultsFile::GenerateScenarioScores(const GroupRefList& /*groups*/)
{
    constexpr char kMethod[] = "ResultsFile::GenerateScenarioScores";
    // The overall rating and the per-iteration ratings are dropped here too, so
    // GenerateOverallScore has to run afterwards to restore them.
    m_overallPerformance = -1.0;
    m_overallItems.clear();
    m_iterationRatings.clear();
    if (!m_valid) {
        wxLogVerbose("%s: cannot generate overall score for invalid results file", kMethod);
        return false;
    }
    // Sum per scenario, remembering the last iteration recorded for it.
    for (const auto& item : m_iterationItems) {
        if (!item) {
            wxLogVerbose("%s: invalid result item", kMethod);
            return false;
        }
        ResultItem* overall = nullptr;
        for (const auto& candidate : m_overallItems) {
            if (candidate->name == item->name) {
                overall = candidate.get();
                break;
            }
        }
        if (overall == nullptr) {
            // The first item of a scenario becomes its overall item as a full copy, score and
            // iteration included.
            m_overallItems.push_back(std::make_unique<ResultItem>(*item));
            continue;
        }
        // One failed score (-1) makes the sum -1, and it stays negative for every later item of
        // that scenario.
        overall->score = (overall->score < 0 || item->score < 0) ? -1.0 : overall->score + item->score;
        // The divisor becomes the last iteration number seen, not a count of items. It equals the
        // count only when iterations 1 to n each recorded one entry.
        overall->iteration = item->iteration;
    }
    bool reportedInvalidScore = false;
    bool reportedNoIterations = false;
    for (const auto& overall : m_overallItems) {
        // Each kind of problem is logged once however many scenarios share it. Those scenarios
        // keep -1 or their undivided sum, and the method still returns true.
        if (overall->score < 0) {
            if (!reportedInvalidScore)
                wxLogVerbose("%s: cannot generate overall score since an invalid scenario score exists", kMethod);
            reportedInvalidScore = true;
        } else if (overall->iteration < 1) {
            if (!reportedNoIterations)
                wxLogVerbose("%s: cannot generate overall score since a scenario has 0 iterations", kMethod);
            reportedNoIterations = true;
        } else {
            // Example: a sum of 210 with last iteration 2 gives 105.
            overall->score = overall->score / overall->iteration;
        }
    }
    return true;
}

const GroupItem* ResultsFile::FindGroup(const GroupRefList& groups, const wxString& id) const
{
    // Several groups with one id: the last one counts, as for measurements.
    const GroupItem* found = nullptr;
    for (const GroupItem* group : groups) {
        if (group != nullptr && group->id == id)
            found = group;
    }
    return found;
}

// The rating stays -1, and the method returns true, when a counting group has no overall item or
// any overall item has a failed score or no iteration. It returns false only for a null group or
// item.
bool ResultsFile::GenerateOverallScore(const GroupRefList& groups)
{
    constexpr char kMethod[] = "ResultsFile::GenerateOverallScore";
    if (!m_valid) {
        wxLogVerbose("%s: cannot generate overall score for invalid results file", kMethod);
        return false;
    }
    m_overallPerformance = -1.0;
    m_iterationRatings.clear();
    for (const GroupItem* group : groups) {
        if (group == nullptr) {
            wxLogVerbose("%s: invalid group", kMethod);
            return false;
        }
        // Groups that do not count towards the rating need no completed scenario.
        if (!group->overall)
            continue;
        bool present = false;
        for (const auto& overall : m_overallItems) {
            if (!overall) {
                wxLogVerbose("%s: invalid overall item", kMethod);
                return false;
            }
            present = present || overall->groupid == group->id;
        }
        if (!present) {
            wxLogVerbose("%s: cannot generate overall score since all required scenarios were not completed",
                         kMethod);
            // A counting group without a completed scenario leaves the rating unset; this is not
            // treated as a failure.
            return true;
        }
    }
    for (const auto& overall : m_overallItems) {
        if (!overall) {
            wxLogVerbose("%s: invalid overall item", kMethod);
            return false;
        }
        // Any failed or iteration-less scenario blocks the rating, whether or not its group
        // counts.
        if (overall->score < 0 || overall->iteration < 1)
            return true;
    }
    double product = 1.0;
    int count = 0;
    // Each scenario of a counting group adds one factor, so a group with several scenarios weighs
    // more. Scenarios whose group id matches no group are left out.
    for (const auto& overall : m_overallItems) {
        const GroupItem* group = FindGroup(groups, overall->groupid);
        if (group != nullptr && group->overall) {
            product *= overall->score;
            ++count;
        }
    }
    if (count == 0) {
        wxLogVerbose("%s: cannot generate overall score since no required scenarios were found", kMethod);
        return true;
    }
    // Geometric mean: scores 100 and 400 give a product of 40000, and the square root of that is
    // 200.
    m_overallPerformance = std::pow(product, 1.0 / count);
    // Per-iteration ratings exist only when the overall rating does, so IterationNode writes them
    // only then.
    m_iterationRatings = ComputeIterationRatings(groups);
    return true;
}

// Rates each iteration on its own, as the geometric mean of that iteration's scenario scores from
// counting groups. An iteration gets no rating when any such scenario failed in it, or when a
// counting group has no scored scenario in it. For example, 90 and 160 give 120.
std::map<int, double> ResultsFile::ComputeIterationRatings(const GroupRefList& groups) const
{
    struct Product {
        double product = 1.0;
        int count = 0;
        std::vector<wxString> groupsSeen;
        bool failed = false;
    };
    std::map<int, Product> products;
    for (const auto& item : m_iterationItems) {
        // Items outside an iteration, and non-scenario items, play no part.
        if (!item || item->iteration < 1 || item->type != kScenarioType)
            continue;
        const GroupItem* group = FindGroup(groups, item->groupid);
        if (group == nullptr || !group->overall)
            continue;
        Product& iteration = products[item->iteration];
        // A zero, negative or non-finite score marks the whole iteration failed instead of being
        // skipped.
        if (item->score <= 0 || !std::isfinite(item->score)) {
            iteration.failed = true;
            continue;
        }
        iteration.product *= item->score;
        ++iteration.count;
        iteration.groupsSeen.push_back(group->id);
    }
    std::map<int, double> ratings;
    for (const auto& [number, iteration] : products) {
        // Complete means nothing failed and every group counting towards the rating, as found in
        // the group list, contributed at least one scenario to this iteration.
        bool complete = !iteration.failed && iteration.count > 0;
        for (const GroupItem* group : groups) {
            if (complete && group != nullptr && group->overall)
                complete = std::find(iteration.groupsSeen.begin(), iteration.groupsSeen.end(), group->id)
                           != iteration.groupsSeen.end();
        }
        if (complete)
            ratings[number] = std::pow(iteration.product, 1.0 / iteration.count);
    }
    return ratings;
}

void ResultsFile::AddSpeedProbe(int afterIteration, double seconds)
{
    // A probe repeated at the same place (a run resumed there) replaces the first.
    for (SpeedProbe& probe : m_speedProbes) {
        if (probe.afterIteration == afterIteration) {
            probe.seconds = seconds;
            return;
        }
    }
    // New places are appended in the order they first arrive.
    m_speedProbes.push_back({afterIteration, seconds});
}

double ResultsFile::GetScenarioScore(const wxString& scenarioName, int iteration) const
{
    constexpr char kMethod[] = "ResultsFile::GetScenarioScore";
    // Negative iteration numbers have no score.
    if (iteration < 0)
        return -1.0;
    // Iteration 0 asks for the averaged overall score; a positive number asks for that iteration's
    // own score. An unknown name gives -1, and so does reaching a null item first.
    const bool averaged = iteration == 0;
    for (const auto& item : averaged ? m_overallItems : m_iterationItems) {
        if (!item) {
            wxLogVerbose(averaged ? "%s: invalid overall item" : "%s: invalid result item", kMethod);
            return -1.0;
        }
        if (item->name == scenarioName && (averaged || item->iteration == iteration))
            return item->score;
    }
    return -1.0;
}

// ---------------------------------------------------------------------------
// Writing

void ResultsFile::SerializeFields(Xml2Node& data) const
{
    // Writes the plain fields as children of data in a fixed order; ParseFields reads them back by
    // name, not by position.
    data.AddLiteralChild("benchmark", m_benchmark);
    data.AddLiteralChild("version", m_version);
    data.AddLiteralChild("bitness", m_bitness);
    data.AddLiteralChild("projectname", m_projectName);
    data.AddLiteralChild("debug", BoolText(m_debug));
    data.AddLiteralChild("valid", BoolText(m_valid));
    data.AddLiteralChild("iterationcount", wxString::Format("%d", m_iterationCount));
    data.AddLiteralChild("systemconditioning", BoolText(m_systemConditioning));
    data.AddLiteralChild("processidletask", BoolText(m_processIdleTask));
    data.AddLiteralChild("errorcode", wxString::Format("%d", m_errorCode));
    data.AddLiteralChild("errormessage", m_errorMessage);
    // An unset rating of -1 is written as "-1.00", which reads back as -1.
    data.AddLiteralChild("overallperformance", ScoreText(m_overallPerformance));
    // A date read back from a file that did not hold one stays empty.
    data.AddLiteralChild("completiondate", m_completionDate.IsValid() ? m_completionDate.Format(kDateFormat) : "");
    data.AddLiteralChild("commandline", m_commandLine);
}

// The precision target and the speed probes: absent from runs that had
// neither, so that such files stay as they were.
bool ResultsFile::SerializeRunQuality(Xml2Node& data) const
{
    // Only a run with a precision target writes the precision element, with its four attributes
    // all set or the method fails.
    if (HasPrecisionTarget()) {
        Xml2Node precision = data.AddLiteralChild("precision", wxString());
        if (!precision.IsOk() || !precision.SetLiteralAttribute("target", wxString::FromCDouble(m_precisionTarget, 2))
            || !precision.SetLiteralAttribute("maxiterations", wxString::Format("%d", m_maxIterations))
            || !precision.SetLiteralAttribute("iterations", wxString::Format("%d", m_iterationCount))
            || !precision.SetLiteralAttribute("reached", BoolText(m_precisionReached)))
            return false;
    }
    // Without probes, no speedprobes element is written.
    if (m_speedProbes.empty())
        return true;
    Xml2Node probes = data.AddLiteralChild("speedprobes", wxString());
    if (!probes.IsOk())
        return false;
    for (const SpeedProbe& probe : m_speedProbes) {
        Xml2Node node = probes.AddLiteralChild("probe", wxString());
        if (!node.IsOk() || !node.SetLiteralAttribute("after", wxString::Format("%d", probe.afterIteration))
            || !node.SetLiteralAttribute("seconds", wxString::FromCDouble(probe.seconds, 4)))
            return false;
    }
    return true;
}

bool ResultsFile::Serialize()
{
    constexpr char kMethod[] = "ResultsFile::Serialize";
    Xml2Document& document = NewDocument();
    if (!document.IsValid()) {
        wxLogVerbose("%s: invalid results file document", kMethod);
        return false;
    }
    Xml2Node root = document.SetRoot(Xml2Node::NewElement(kRootElement));
    // Both the root element and the schema reference have to be set before any data is added.
    if (!root.IsOk() || !document.SetSchemaLocation(kSchemaFile)) {
        wxLogVerbose("%s: invalid results file root node", kMethod);
        return false;
    }
    Xml2Node data = root.AddLiteralChild("data", wxString());
    // The data node has to be attached first, because SerializeSysInfo and SerializeMeasurements
    // look it up by path in the document. The resulting order of children is fields, precision and
    // probes, sysinfo, then measurement.
    SerializeFields(data);
    if (!SerializeRunQuality(data)) {
        wxLogVerbose("%s: unable to add the precision target or the speed probes", kMethod);
        return false;
    }
    if (!SerializeSysInfo()) {
        wxLogWarning("%s: failed to serialize results system information measurements", kMethod);
        return false;
    }
    if (!SerializeMeasurements()) {
        wxLogWarning("%s: failed to serialize results measurements", kMethod);
        return false;
    }
    return true;
}

bool ResultsFile::SerializeSysInfo()
{
    constexpr char kMethod[] = "ResultsFile::SerializeSysInfo";
    // No stored system information writes nothing and succeeds.
    if (m_sysInfo.empty())
        return true;
    Xml2Document* document = GetDocument();
    if (document == nullptr)
        return false;
    Xml2Document sysInfo;
    sysInfo.SetEncoding("UTF-8");
    // The stored text is parsed into its own document, and its root is copied under data.
    if (!sysInfo.ParseText(m_sysInfo, false) || !sysInfo.GetRoot().IsOk()) {
        wxLogVerbose("%s: invalid system information document", kMethod);
        return false;
    }
    // An existing sysinfo node makes this fail, so it can run only once on each freshly built
    // document.
    if (document->FindNode(kSysInfoPath).IsOk()) {
        wxLogVerbose("%s: system information already exists", kMethod);
        return false;
    }
    Xml2Node data = document->FindNode(kDataPath);
    if (!data.IsOk()) {
        wxLogVerbose("%s: invalid data node", kMethod);
        return false;
    }
    return data.AddCopy(sysInfo.GetRoot()).IsOk();
}

// Finds or adds the iteration element for a number. Existing elements are searched across the
// whole document by path, so items of one iteration share an element even when they are not
// adjacent in the list.
Xml2Node ResultsFile::IterationNode(Xml2Node& measurement, int iteration)
{
    const wxString number = wxString::Format("%d", iteration);
    for (const Xml2Node& existing : GetDocument()->SelectNodes(kIterationPath)) {
        if (existing.GetAttribute("number") == number)
            return existing;
    }
    Xml2Node added = measurement.AddLiteralChild("iteration", wxString());
    // Any failure returns an invalid node, which makes SerializeMeasurements fail.
    if (added.IsOk() && !added.SetLiteralAttribute("number", number))
        return Xml2Node();
    const auto rating = m_iterationRatings.find(iteration);
    // A new element gets the iteration's own rating only when GenerateOverallScore computed one
    // for it.
    if (added.IsOk() && rating != m_iterationRatings.end()
        && !added.SetLiteralAttribute("overallperformance", ScoreText(rating->second)))
        return Xml2Node();
    return added;
}

bool ResultsFile::SerializeMeasurements()
{
    constexpr char kMethod[] = "ResultsFile::SerializeMeasurements";
    Xml2Document* document = GetDocument();
    Xml2Node data = document != nullptr ? document->FindNode(kDataPath) : Xml2Node();
    if (!data.IsOk()) {
        wxLogVerbose("%s: invalid data node", kMethod);
        return false;
    }
    Xml2Node measurement = data.AddLiteralChild("measurement", wxString());
    if (!measurement.IsOk())
        return false;
    for (const auto& item : m_iterationItems) {
        if (!item) {
            wxLogVerbose("%s: invalid result item", kMethod);
            return false;
        }
        // Items with an iteration below 1 go directly under measurement; all others go under their
        // iteration element.
        Xml2Node parent = item->iteration < 1 ? measurement : IterationNode(measurement, item->iteration);
        if (!parent.IsOk() || !Item2Node(*item, parent)) {
            wxLogVerbose("%s: unable to add iteration item", kMethod);
            return false;
        }
    }
    // The overall element is written even when there are no overall items.
    Xml2Node overall = measurement.AddLiteralChild("overall", wxString());
    for (const auto& item : m_overallItems) {
        if (!item) {
            wxLogVerbose("%s: invalid overall item", kMethod);
            return false;
        }
        if (!overall.IsOk() || !Item2Node(*item, overall)) {
            wxLogVerbose("%s: unable to add overall item", kMethod);
            return false;
        }
    }
    return true;
}

bool ResultsFile::Item2Node(const ResultItem& item, Xml2Node& parent)
{
    // The type becomes the element name, so it has to be a valid XML name without a colon;
    // otherwise the item fails.
    if (item.type.empty() || xmlValidateNCName(BAD_CAST item.type.utf8_str().data(), 0) != 0)
        return false;
    Xml2Node node = parent.AddLiteralChild(item.type.utf8_str().data(), item.value);
    if (!node.IsOk())
        return false;
    // A non-scenario item is written as a bare element holding its value and counts as success.
    if (item.type != kScenarioType) {
        wxLogWarning("%s: Ignoring %s measurement", "ResultsFile::Item2Node", item.type);
        return true;
    }
    // Section is written even when empty, while group is written only when it is set.
    bool written = node.SetLiteralAttribute("name", item.name) && node.SetLiteralAttribute("version", item.version)
                   && node.SetLiteralAttribute("section", item.section);
    if (!item.groupid.empty())
        written = written && node.SetLiteralAttribute("group", item.groupid);
    // A score that is not a number would make a file that no longer reads.
    if (item.score != -1.0 && std::isfinite(item.score))
        written = written && node.SetLiteralAttribute("performance", ScoreText(item.score));
    // Zero times are left out and read back as 0 through ToInt's fallback.
    if (item.measuretime > 0)
        written = written && node.SetLiteralAttribute("measuretime", wxString::Format("%d", item.measuretime));
    if (item.waittime > 0)
        written = written && node.SetLiteralAttribute("waittime", wxString::Format("%d", item.waittime));
    // One decimal: 12.34 percent is stored as "12.3". A missing value stays absent and reads back
    // as -1.
    if (item.otherCpu >= 0 && std::isfinite(item.otherCpu))
        written = written && node.SetLiteralAttribute("othercpu", wxString::FromCDouble(item.otherCpu, 1));
    return written;
}

// ---------------------------------------------------------------------------
// Reading

void ResultsFile::ParseFields(const Xml2Document& document)
{
    auto text = [&document](const char* name) {
        // Each field is read by its path and decoded. Text that is not a number gives the
        // fallback, 0 for counts and -1 for overallperformance, and only the exact word "true"
        // sets a flag.
        return DecodeXmlText(document.GetNodeContent(wxString("/results/data/") + name));
    };
    m_benchmark = text("benchmark");
    m_version = text("version");
    m_bitness = text("bitness");
    m_projectName = text("projectname");
    m_debug = text("debug") == "true";
    m_valid = text("valid") == "true";
    m_iterationCount = ToInt(text("iterationcount"), 0);
    m_systemConditioning = text("systemconditioning") == "true";
    m_processIdleTask = text("processidletask") == "true";
    m_errorCode = ToInt(text("errorcode"), 0);
    m_errorMessage = text("errormessage");
    m_overallPerformance = ToScore(text("overallperformance"));
    m_completionDate = ToDate(text("completiondate"));
    m_commandLine = text("commandline");
    // The precision and probe fields are read together with the plain fields, so Parse needs no
    // separate step for them.
    ParseRunQuality(document);
}

void ResultsFile::ParseRunQuality(const Xml2Document& document)
{
    // These are reset first, so a file without a precision element or probes does not inherit
    // values from an earlier read.
    m_precisionTarget = -1.0;
    m_maxIterations = 0;
    m_precisionReached = false;
    m_speedProbes.clear();
    const Xml2Node precision = document.FindNode("/results/data/precision");
    double target = -1.0;
    // Only a positive, parseable target counts; without one, maxiterations and reached are
    // ignored.
    if (precision.IsOk() && precision.GetAttribute("target").ToCDouble(&target) && target > 0) {
        m_precisionTarget = target;
        m_maxIterations = ToInt(precision.GetAttribute("maxiterations"), 0);
        m_precisionReached = precision.GetAttribute("reached") == "true";
    }
    const Xml2Node probes = document.FindNode("/results/data/speedprobes");
    for (Xml2Node probe = probes.IsOk() ? probes.FirstChild() : Xml2Node(); probe.IsOk();
         probe = probe.NextSibling()) {
        double seconds = -1.0;
        // Probes whose seconds are missing, non-positive or not finite are skipped. A missing
        // after attribute counts as 0, and a repeated place keeps the later value through
        // AddSpeedProbe.
        if (probe.IsElement() && probe.GetName() == "probe" && probe.GetAttribute("seconds").ToCDouble(&seconds)
            && seconds > 0 && std::isfinite(seconds))
            AddSpeedProbe(ToInt(probe.GetAttribute("after"), 0), seconds);
    }
}

bool ResultsFile::ParseSysInfo(Xml2Document& document)
{
    m_sysInfo.clear();
    const Xml2Node sysInfo = document.FindNode(kSysInfoPath);
    if (!sysInfo.IsOk())
        return true;
    // System information is kept as text and parsed again only by SerializeSysInfo.
    m_sysInfo = document.NodeToText(sysInfo);
    // A node that is present but gives empty text counts as a failure.
    return !m_sysInfo.empty();
}

bool ResultsFile::Parse()
{
    constexpr char kMethod[] = "ResultsFile::Parse";
    Xml2Document* document = GetDocument();
    if (document == nullptr || !document->IsValid())
        return false;
    ParseFields(*document);
    // Both parts run even when the first one fails, so as much as possible is loaded; either
    // failure makes Parse return false.
    bool parsed = true;
    if (!ParseSysInfo(*document)) {
        wxLogWarning("%s: failed to parse system information in results file", kMethod);
        parsed = false;
    }
    if (!ParseMeasurements()) {
        wxLogWarning("%s: failed to parse measurements in results file", kMethod);
        parsed = false;
    }
    return parsed;
}

// Turns each element child of parent into a result item with the given iteration number. The
// running index is shared by all iterations and the overall block, so indexes follow document
// order. Only scenario elements get their attributes and text; other elements keep only their
// type.
bool ResultsFile::ParseItems(const Xml2Node& parent, int iteration, ResultItemList& items, int& nextIndex)
{
    for (Xml2Node child = parent.FirstChild(); child.IsOk(); child = child.NextSibling()) {
        if (!child.IsElement())
            continue;
        auto item = std::make_unique<ResultItem>();
        item->index = nextIndex++;
        item->iteration = iteration;
        item->type = DecodeXmlText(child.GetName());
        if (item->type == kScenarioType) {
            item->name = DecodeXmlText(child.GetAttribute("name"));
            item->version = DecodeXmlText(child.GetAttribute("version"));
            item->section = DecodeXmlText(child.GetAttribute("section"));
            item->groupid = DecodeXmlText(child.GetAttribute("group"));
            // A missing or unparseable performance attribute gives -1, the failed-score marker.
            item->score = child.HasAttribute("performance") ? ToScore(child.GetAttribute("performance")) : -1.0;
            item->waittime = ToInt(child.GetAttribute("waittime"), 0);
            item->measuretime = ToInt(child.GetAttribute("measuretime"), 0);
            double otherCpu = -1.0;
            // A negative or unparseable othercpu leaves the item at -1, meaning not measured.
            if (child.HasAttribute("othercpu") && child.GetAttribute("othercpu").ToCDouble(&otherCpu) && otherCpu >= 0)
                item->otherCpu = otherCpu;
            item->value = DecodeXmlText(child.GetContent());
        }
        items.push_back(std::move(item));
    }
    return true;
}

bool ResultsFile::ParseMeasurements()
{
    constexpr char kMethod[] = "ResultsFile::ParseMeasurements";
    // Everything is cleared first, so items and ratings from an earlier read never mix with this
    // file's.
    m_iterationItems.clear();
    m_overallItems.clear();
    m_iterationRatings.clear();
    Xml2Document* document = GetDocument();
    if (document == nullptr)
        return false;
    int nextIndex = 0;
    // The walk goes over siblings from the first iteration element, skips non-element nodes, and
    // stops at the first element with another name, such as the overall element written after
    // them.
    for (Xml2Node iteration = document->FindNode(kIterationPath);
         iteration.IsOk() && (!iteration.IsElement() || iteration.GetName() == "iteration");
         iteration = iteration.NextSibling()) {
        if (!iteration.IsElement())
            continue;
        long number = 0;
        // A non-numeric iteration number fails the whole parse, but items read before it stay in
        // the list.
        if (!iteration.GetAttribute("number").ToLong(&number, 10)) {
            wxLogVerbose("%s: failed to parse scenario iteration number", kMethod);
            return false;
        }
        ParseItems(iteration, static_cast<int>(number), m_iterationItems, nextIndex);
        double rating = -1.0;
        // An iteration's rating is taken only when it is positive and finite;
        // ComputeIterationRatings is not run here.
        if (iteration.HasAttribute("overallperformance")
            && iteration.GetAttribute("overallperformance").ToCDouble(&rating) && rating > 0 && std::isfinite(rating))
            m_iterationRatings[static_cast<int>(number)] = rating;
    }
    const Xml2Node overall = document->FindNode(kOverallPath);
    // Overall items are read back with iteration -1, not the last iteration number they held when
    // written.
    if (overall.IsOk())
        ParseItems(overall, -1, m_overallItems, nextIndex);
    return true;
}
