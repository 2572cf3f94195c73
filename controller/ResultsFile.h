#pragma once

#include "ConfigFile.h"
#include "GroupItem.h"
#include "ResultItem.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

// The outcome of one run (".fdr"): the run's settings, every scenario score of
// every iteration, the scenario scores averaged over the iterations, the
// overall rating, the system description and the error that ended the run.
// The runner builds it as the run proceeds and saves it signed after every
// recorded scenario; the result browser reads it back with the same class.
//
// Text fields hold ordinary (decoded) text. The system information is kept as
// the text of its document as the XML layer serialises it (the document's
// UTF-8 bytes, one character each), which is what the harness delivers.
class ResultsFile : public ConfigFile {
public:
    ResultsFile();
    ~ResultsFile() override;

    // Reads the file, checks the signature of "/results/data" when asked
    // (with the pass phrase of the version that wrote it) and parses it.
    // The file on disk is never touched.
    bool Read(const wxString& fileName, bool checkSignature);
    // Serialises, signs "/results/data" and replaces the file as a whole.
    bool Save(const wxString& fileName) override;
    bool Parse() override;
    bool Serialize() override;

    // Checks the signature of the document as read, with the pass phrase that
    // belongs to the version recorded in it.
    bool CheckSignature();
    // The pass phrase that signs files of the given version: the first
    // releases used another key text than every later one.
    static wxString PassPhraseForVersion(const wxString& version);

    // Takes the item; a second result for the same scenario name and
    // iteration (a retried scenario) replaces the first as a whole.
    bool AddResultItem(std::unique_ptr<ResultItem> item);
    // The iteration item at that position, or none.
    const ResultItem* GetResultItem(int index) const;
    int GetResultItemCount() const { return static_cast<int>(m_iterationItems.size()); }
    // The scenario scores (averages over the iterations), or none.
    const ResultItem* GetOverallItem(int index) const;
    int GetOverallItemCount() const { return static_cast<int>(m_overallItems.size()); }

    // Averages every scenario over its iterations (false for an invalid run).
    bool GenerateScenarioScores(const GroupRefList& groups);
    // The geometric mean of the scenario scores of the groups that count
    // towards the rating; stays -1 unless every such group has a good score.
    bool GenerateOverallScore(const GroupRefList& groups);
    // Iteration 0: the averaged score; above 0: the score of that iteration;
    // -1 when there is none.
    double GetScenarioScore(const wxString& scenarioName, int iteration) const;
    // Each iteration's own rating, computed as the overall rating is but from
    // that iteration's scores alone, by iteration number; iterations that
    // lack a score of a group that counts towards the rating are left out.
    std::map<int, double> ComputeIterationRatings(const GroupRefList& groups) const;
    // What GenerateOverallScore stored of them (and what the file holds).
    const std::map<int, double>& GetIterationRatings() const { return m_iterationRatings; }

    // The machine-speed probe taken after the iteration of that number (0:
    // before the first measured iteration), its time in seconds.
    struct SpeedProbe {
        int afterIteration = 0;
        double seconds = -1.0;
    };
    void AddSpeedProbe(int afterIteration, double seconds);
    const std::vector<SpeedProbe>& GetSpeedProbes() const { return m_speedProbes; }

    // A run that iterated until its overall rating was precise enough: the
    // target (half-width of the 95 % interval, percent; -1 for a run with a
    // fixed number of iterations), the most iterations it could make, and
    // whether the target was met.
    void SetPrecisionTarget(double percent) { m_precisionTarget = percent; }
    double GetPrecisionTarget() const { return m_precisionTarget; }
    bool HasPrecisionTarget() const { return m_precisionTarget > 0; }
    void SetMaxIterations(int value) { m_maxIterations = value; }
    int GetMaxIterations() const { return m_maxIterations; }
    void SetPrecisionReached(bool value) { m_precisionReached = value; }
    bool GetPrecisionReached() const { return m_precisionReached; }

    void SetBenchmark(const wxString& value) { m_benchmark = value; }
    const wxString& GetBenchmark() const { return m_benchmark; }
    void SetVersion(const wxString& value) { m_version = value; }
    const wxString& GetVersion() const { return m_version; }
    void SetBitness(const wxString& value) { m_bitness = value; }
    const wxString& GetBitness() const { return m_bitness; }
    void SetProjectName(const wxString& value) { m_projectName = value; }
    const wxString& GetProjectName() const { return m_projectName; }
    void SetDebug(bool value) { m_debug = value; }
    bool GetDebug() const { return m_debug; }
    void SetValid(bool value) { m_valid = value; }
    bool GetValid() const { return m_valid; }
    void SetIterationCount(int value) { m_iterationCount = value; }
    int GetIterationCount() const { return m_iterationCount; }
    void SetSystemConditioning(bool value) { m_systemConditioning = value; }
    bool GetSystemConditioning() const { return m_systemConditioning; }
    void SetProcessIdleTask(bool value) { m_processIdleTask = value; }
    bool GetProcessIdleTask() const { return m_processIdleTask; }
    void SetErrorCode(int value) { m_errorCode = value; }
    int GetErrorCode() const { return m_errorCode; }
    void SetErrorMessage(const wxString& value) { m_errorMessage = value; }
    const wxString& GetErrorMessage() const { return m_errorMessage; }
    void SetOverallPerformance(double value) { m_overallPerformance = value; }
    double GetOverallPerformance() const { return m_overallPerformance; }
    void SetCompletionDate(const wxDateTime& value) { m_completionDate = value; }
    const wxDateTime& GetCompletionDate() const { return m_completionDate; }
    void SetCommandLine(const wxString& value) { m_commandLine = value; }
    const wxString& GetCommandLine() const { return m_commandLine; }
    void SetSysInfo(const wxString& value) { m_sysInfo = value; }
    const wxString& GetSysInfo() const { return m_sysInfo; }
    // Not part of the file.
    void SetLicenseId(int value) { m_licenseId = value; }
    int GetLicenseId() const { return m_licenseId; }
    void SetFileName(const wxString& value) { m_fileName = value; }
    const wxString& GetFileName() const { return m_fileName; }

protected:
    bool ParseMeasurements();
    bool SerializeMeasurements();
    bool SerializeSysInfo();
    // Writes the item as a child of the parent element.
    bool Item2Node(const ResultItem& item, Xml2Node& parent);

private:
    void ParseFields(const Xml2Document& document);
    bool ParseSysInfo(Xml2Document& document);
    bool ParseItems(const Xml2Node& parent, int iteration, ResultItemList& items, int& nextIndex);
    void SerializeFields(Xml2Node& data) const;
    bool SerializeRunQuality(Xml2Node& data) const;
    void ParseRunQuality(const Xml2Document& document);
    Xml2Node IterationNode(Xml2Node& measurement, int iteration);
    const GroupItem* FindGroup(const GroupRefList& groups, const wxString& id) const;

    wxString m_benchmark;
    wxString m_version;
    wxString m_bitness;
    wxString m_projectName;
    bool m_debug = false;
    bool m_valid = false;
    int m_iterationCount = 0;
    bool m_systemConditioning = false;
    bool m_processIdleTask = false;
    int m_errorCode = 0;
    wxString m_errorMessage;
    double m_overallPerformance = -1.0;
    wxDateTime m_completionDate;
    wxString m_commandLine;
    wxString m_sysInfo;
    int m_licenseId = 0;
    wxString m_fileName;

    double m_precisionTarget = -1.0;
    int m_maxIterations = 0;
    bool m_precisionReached = false;
    std::vector<SpeedProbe> m_speedProbes;
    std::map<int, double> m_iterationRatings;

    ResultItemList m_iterationItems;
    ResultItemList m_overallItems;
};
