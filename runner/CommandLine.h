#pragma once

#include "GroupItem.h"

class Aggregation;

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <memory>

class ControllerState;
class wxCmdLineParser;

// The runner's command line: presets for a new run (project, iterations,
// retries, scenario selection) and the switches for debugging, unattended
// runs and remote harnesses. Options start with "-" or "/" and the short
// name, or with "--" and the long name. Only a new run reads it; a resumed
// run goes on with the stored controller state.
class CommandLine {
public:
    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // Fills the state's options from the arguments (argv[0] is the program).
    // False when there is no state, the arguments are rejected (syntax errors
    // go to the error log, the noreboot rule to a message box too) or help
    // was asked for; the caller then shows the usage text and ends.
    bool Parse(ControllerState* state, int argc, wxChar** argv);
    bool Parse(ControllerState* state, const wxArrayString& arguments);

    // Applies the scenarios option to the groups: required groups stay
    // selected unless in debug mode, unavailable ones are deselected, the
    // others are selected exactly when named (an empty isGroupAvailable counts
    // every group as available). True when the option is absent;
    // false, with a message box and no group changed, for an empty value or
    // an unknown name.
    // Applies the scenario selection to the aggregation's groups; a group is
    // available when every scenario file it names exists.
    bool SelectGroups(Aggregation& aggregation, bool debug);
    bool SelectGroups(const GroupRefList& groups, bool debug,
                      const std::function<bool(const GroupItem&)>& isGroupAvailable);

    // The usage text built from the option table, in a message box.
    void ShowUsage();
    wxString GetUsageText();

    // Whether the project option was given (the run then starts by itself).
    bool GetProjectGiven() const { return m_projectGiven; }
    // Every argument after the program name, each followed by one blank.
    const wxString& GetCommandLineText() const { return m_commandLineText; }

private:
    wxCmdLineParser& Parser();
    void Evaluate(ControllerState& state);
    bool RejectGroups(const wxString& text, const wxString& logText);
    // --precision and --max-iterations: checked, then kept in the state
    // (a run with a target iterates up to the most iterations).
    bool CheckPrecisionOptions(ControllerState& state);
    static void WarnNoRebootWithoutDebug();

    std::unique_ptr<wxCmdLineParser> m_parser;
    bool m_projectGiven = false;
    wxString m_commandLineText;
};
