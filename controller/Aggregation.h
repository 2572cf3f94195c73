#pragma once

#include "ConfigFile.h"
#include "GroupItem.h"
#include "MeasureItem.h"

#include <optional>
#include <vector>

#include <wx/string.h>

#include <cstddef>

// The benchmark's aggregation file (root "aggregation", signed, read only):
// the groups the user can select and the measurements of a run, part of which
// repeat once per iteration. Holds the position of a run in it and steps
// through the measurements in run order, skipping unselected groups.
class Aggregation : public ConfigFile {
public:
    Aggregation();

    // Reads, optionally checks the signature of, and parses the file.
    bool Read(const wxString& fileName, bool checkSignature);
    // Fills name, version, automation, groups and measurements from the document.
    bool Parse() override;

    const wxString& GetName() const { return m_name; }
    const wxString& GetVersion() const { return m_version; }
    const wxString& GetAutomation() const { return m_automation; }

    // References to the groups, in file order; the aggregation keeps them.
    GroupRefList GetGroups() const;
    // True unless a measurement of the group is not available.
    bool IsGroupAvailable(const GroupItem& group) const;
    // The measurements, in file order.
    const MeasureItemList& GetMeasures() const { return m_measures; }

    void SetIterations(int iterations) { m_iterations = iterations; }
    int GetIterations() const { return m_iterations; }
    void SetCurrentIteration(int iteration) { m_currentIteration = iteration; }
    int GetCurrentIteration() const { return m_currentIteration; }

    // The first measurement of the file becomes current, without skipping.
    void Rewind();
    // Makes the measurement with that index current; false (position
    // unchanged) when there is none.
    bool SetCurrentMeasure(int index);
    MeasureItem* GetCurrentMeasure() const;
    // The next measurement to run (with stay, the current one is a candidate
    // too), or none when the run is complete.
    MeasureItem* NextMeasure(bool stay);

    // Scripts of the whole run for the progress display, or -1 when a
    // scenario file cannot be read.
    int GetTotalScripts(bool checkSignatures, bool conditioning) const;
    // Moves back from the failed (current) measurement to the checkpoint a
    // retry starts from, within the same part of the run (inside or outside
    // the iteration block). False, position unchanged, when there is none.
    bool NavigateToLastCheckpoint();
    // The measurements whose script errors could not be retried: scenario
    // runs with no checkpoint before them on their side of the iteration
    // block's edge. Empty for a well-formed benchmark.
    std::vector<const MeasureItem*> FindUnretryableMeasures() const;

    // The action identifier a measurement type becomes; 0 for an unknown type.
    static int GetActionId(const wxString& type);

private:
    bool ParseGroups();
    bool ParseMeasures();
    void AddMeasure(const Xml2Node& element, bool inIteration);
    GroupItem* FindGroup(const wxString& id) const;
    bool IsSkipped(size_t position) const;
    MeasureItem* StartNextIteration();
    // The position of the checkpoint a retry of the measurement at failed
    // starts from; logs the search when asked to.
    std::optional<size_t> FindRetryCheckpoint(size_t failed, bool log) const;

    wxString m_name;
    wxString m_version;
    wxString m_automation;
    GroupItemList m_groups;
    MeasureItemList m_measures;
    // Position in m_measures; m_measures.size() means none.
    size_t m_current = 0;
    int m_iterations = 0;
    int m_currentIteration = 0;
};
