/*
 * Turns the runner's arguments into settings on a ControllerState, using a toolkit command-line
 * parser that is built once from the option table and kept for later calls. Parse first refuses
 * nameless long options, then runs the parser with its syntax errors routed into the error log. It
 * then copies each found option into the state through Evaluate and checks the precision and
 * noreboot rules. SelectGroups comes after a Parse, since it reads the scenarios option from the
 * same parser and applies it to the benchmark groups. Each rejection is logged, and most are also
 * shown in an error box.
 */
#include "CommandLine.h"

#include "Aggregation.h"

#include "ControllerState.h"
#include "PrecisionCheck.h"
#include "ProductIdentity.h"
#include "UserMessages.h"

#include <wx/cmdline.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/msgout.h>
#include <wx/tokenzr.h>

#include <cstdio>
#include <vector>

namespace {

// A long option whose name is missing ("--=", "--!"). The toolkit's parser
// fails an internal check on it instead of refusing it, so it is refused
// before the parser sees it. Names are letters, digits, '-' and '_'.
bool IsNamelessLongOption(const wxString& argument)
{
    // Only arguments of three or more characters can carry a name after "--": "--" itself goes on
    // to the parser, "--=" is refused, and "---x" passes because '-' may start a name.
    if (argument.length() < 3 || !argument.StartsWith("--"))
        return false;
    const wxUniChar first = argument[2];
    return !(wxIsalnum(first) || first == '-' || first == '_');
}

// The option table; its order is also the order of the usage text.
const wxCmdLineEntryDesc kOptions[] = {
    {wxCMD_LINE_OPTION, "p", "project", "Specify project name", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "i", "iterations", "Specify number of iterations", wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_OPTION, "r", "retries",
     "Specify number of retries.  If the\n\t\t\tnoreboot option was selected, retry will\n\t\t\tbe disabled",
     wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_OPTION, "w", "retrywait", "Specify how long to wait before retry", wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_OPTION, "s", "scenarios",
     "Specify which scenario(s) to run\n\t\t\t(OP, MC, FA).\n\t\t\tWhen specifying multiple scenarios each\n\t\t\titem "
     "is separated by a comma with no\n\t\t\tspaces.",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "d", "debug", "\tTurn on debug mode", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "m", "instrument", "Turn on instrument mode", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "nc", "noconditioning", "Disable system conditioning run", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "np", "noprocessIdleTask", "Disable Process Idle Tasks", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "h", "help", "\tDisplays this help", wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "v", "verbose", "\tTurn on verbose log messages", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "n", "noreboot",
     "\tDisable rebooting, no retries if noreboot\n\t\t\twas selected. Requires noautoconfig.", wxCMD_LINE_VAL_NONE,
     0},
    {wxCMD_LINE_SWITCH, "t", "noautoconfig", "Turn off auto config tool", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "f", "nosysinfo", "\tTurn off system information", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, "a", "ipaddress", "Specify ip address for a remote\n\t\t\tconnection", wxCMD_LINE_VAL_STRING,
     0},
    {wxCMD_LINE_OPTION, nullptr, "precision",
     "Iterate until the overall rating's 95 %\n\t\t\tconfidence interval is within this many\n\t\t\tpercent (at "
     "least 3 iterations)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "max-iterations", "With --precision: the most iterations\n\t\t\t(default 10)",
     wxCMD_LINE_VAL_NUMBER, 0},
    // Both are answered before start-up (InstallationChoice, RunnerMain);
    // they are here for the usage text and so that the parser accepts them.
    {wxCMD_LINE_SWITCH, nullptr, "quick", "Run the quick variant of the\n\t\t\tinstalled benchmark", wxCMD_LINE_VAL_NONE,
     0},
    {wxCMD_LINE_SWITCH, nullptr, "version", "Show the version and end", wxCMD_LINE_VAL_NONE, 0},
    wxCMD_LINE_DESC_END,
};

// Both '-' and '/' start an option, so "-p X" and "/p X" are read alike.
constexpr char kSwitchChars[] = "-/";
// As many iterations as the launcher's slider offers.
constexpr int kMostIterations = 100;
constexpr long kErrorBoxStyle = wxOK | wxICON_ERROR;

// The parser tells about syntax errors through the message output, which
// would be stderr or a box of its own; the runner wants them in its log.
class ErrorLogOutput : public wxMessageOutput {
public:
    // Installs itself as the message output for its lifetime and restores the previous one when
    // destroyed; copying is deleted so the restore happens only once.
    ErrorLogOutput()
        : m_previous(wxMessageOutput::Set(this))
    {
    }
    ~ErrorLogOutput() override { wxMessageOutput::Set(m_previous); }
    ErrorLogOutput(const ErrorLogOutput&) = delete;
    ErrorLogOutput& operator=(const ErrorLogOutput&) = delete;

    void Output(const wxString& text) override
    {
        // Trim drops trailing blanks and line breaks, so an output made only of them is not
        // logged.
        wxString line = text;
        line.Trim();
        if (!line.empty())
            wxLogError("%s: %s", "CommandLine::Parse", line);
    }

private:
    wxMessageOutput* m_previous;
};

// Texts joined by ", ".
wxString JoinWithCommas(const wxArrayString& texts)
{
    wxString joined;
    for (const wxString& text : texts) {
        if (!joined.empty())
            joined << ", ";
        joined << text;
    }
    return joined;
}

// Null entries in the list are skipped here, in HasGroupId and in SelectGroups alike.
wxArrayString GroupIds(const GroupRefList& groups)
{
    wxArrayString ids;
    for (const GroupItem* group : groups) {
        if (group != nullptr)
            ids.Add(group->id);
    }
    return ids;
}

bool HasGroupId(const GroupRefList& groups, const wxString& name)
{
    for (const GroupItem* group : groups) {
        if (group != nullptr && group->id == name)
            return true;
    }
    return false;
}

} // namespace

CommandLine::CommandLine() = default;

CommandLine::~CommandLine() = default;

wxCmdLineParser& CommandLine::Parser()
{
    // The parser is made on first use, by Parse or by the usage text, and then reused; Evaluate
    // and CheckPrecisionOptions dereference it, so they only run after Parse has made it.
    if (!m_parser) {
        m_parser = std::make_unique<wxCmdLineParser>();
        m_parser->SetDesc(kOptions);
        m_parser->SetSwitchChars(kSwitchChars);
        // Until arguments arrive, the usage text names the runner's program.
        wxChar program[] = L"tarvik2014";
        wxChar* programOnly[] = {program, nullptr};
        m_parser->SetCmdLine(1, programOnly);
    }
    return *m_parser;
}

bool CommandLine::Parse(ControllerState* state, int argc, wxChar** argv)
{
    wxArrayString arguments;
    // A null argv gives an empty list.
    for (int i = 0; i < argc && argv != nullptr; ++i)
        arguments.Add(argv[i]);
    return Parse(state, arguments);
}

bool CommandLine::Parse(ControllerState* state, const wxArrayString& arguments)
{
    constexpr char kMethod[] = "CommandLine::Parse";
    if (state == nullptr)
        return false;
    // The text is appended before any check, so it also holds arguments that are later rejected;
    // the program name at index 0 is left out.
    for (size_t i = 1; i < arguments.size(); ++i)
        m_commandLineText << arguments[i] << ' ';
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (IsNamelessLongOption(arguments[i])) {
            wxLogError("%s: unknown option '%s'", kMethod, arguments[i]);
            return false;
        }
    }

    // The parser copies the texts it is given.
    std::vector<wxWCharBuffer> buffers;
    // Pointers are taken only once every buffer exists, and a null ends the list as in argv.
    std::vector<wxChar*> pointers;
    for (const wxString& argument : arguments)
        buffers.push_back(argument.wc_str());
    for (wxWCharBuffer& buffer : buffers)
        pointers.push_back(buffer.data());
    pointers.push_back(nullptr);

    wxCmdLineParser& parser = Parser();
    // Reset clears what an earlier Parse found, so options from a previous call do not carry over.
    parser.Reset();
    parser.SetCmdLine(static_cast<int>(arguments.size()), pointers.data());
    int result = 0;
    {
        ErrorLogOutput toLog;
        // False asks the parser not to show the usage itself; a nonzero result means a syntax
        // error or a help request, and both end here with false.
        result = parser.Parse(false);
    }
    if (result != 0)
        return false;

    // Evaluate runs before the precision check, which then overwrites the iteration count with the
    // maximum when a target is given.
    Evaluate(*state);
    if (!CheckPrecisionOptions(*state))
        return false;

    // -n needs -t: "-n" alone is refused with an error box, while "-n -t" passes and, without -d,
    // only warns.
    if (parser.Found("n") && !parser.Found("t")) {
        const wxString text = "noreboot is specified without noautoconfig mode: \n\n";
        wxLogError("%s: noreboot is specified without noautoconfig mode", kMethod);
        ShowUserMessage(text, GetProductName(), kErrorBoxStyle);
        return false;
    }
    if (parser.Found("n") && !parser.Found("d"))
        WarnNoRebootWithoutDebug();
    // A run that may not reboot cannot retry from a checkpoint either.
    if (state->GetNoReboot()) {
        // GetNoReboot is read from the state, so the retries are cleared here even when -r and -w
        // set them on the same line.
        state->SetRetryMax(0);
        state->SetRetryWait(0);
    }
    return true;
}

// Start-up drops noreboot outside debug mode; whoever asked for it is told,
// as the run will reboot where its measurements say.
void CommandLine::WarnNoRebootWithoutDebug()
{
    const char* text = "noreboot (-n) has no effect without debug mode (-d): the run reboots where it asks to";
    wxLogWarning("%s: %s", "CommandLine::Parse", text);
    std::fprintf(stderr, "%s: %s\n", GetProductName().utf8_str().data(), text);
}

void CommandLine::Evaluate(ControllerState& state)
{
    // Each switch only turns its setting on or off when found, and absent switches leave the state
    // as it was; the address is the exception, as it always sets either local or remote.
    const wxCmdLineParser& parser = *m_parser;
    if (parser.Found("v"))
        state.SetVerbose(true);
    if (parser.Found("nc"))
        state.SetConditioningRun(false);
    if (parser.Found("np"))
        state.SetProcessIdleTask(false);
    if (parser.Found("n"))
        state.SetNoReboot(true);
    if (parser.Found("t"))
        state.SetNoAutoConfig(true);
    if (parser.Found("d"))
        state.SetDebug(true);
    if (parser.Found("m"))
        state.SetInstrument(true);
    if (parser.Found("f"))
        state.SetNoSysInfo(true);

    wxString text;
    if (parser.Found("a", &text)) {
        state.SetLocal(false);
        state.SetIpAddress(text);
    } else {
        state.SetLocal(true);
    }
    if (parser.Found("p", &text)) {
        state.SetProjectName(text);
        m_projectGiven = true;
    }

    long number = 0;
    // Numbers arrive as long and are narrowed to int.
    if (parser.Found("i", &number))
        state.SetIteration(static_cast<int>(number));
    if (parser.Found("r", &number)) {
        state.SetRetryMax(static_cast<int>(number));
        // The wait only means something together with a number of retries.
        if (parser.Found("w", &number))
            state.SetRetryWait(static_cast<int>(number));
    }
}

bool CommandLine::CheckPrecisionOptions(ControllerState& state)
{
    constexpr char kMethod[] = "CommandLine::Parse";
    const wxCmdLineParser& parser = *m_parser;
    wxString problem;
    wxString text;
    // The maximum starts at the default, so it holds a value even when --max-iterations is absent;
    // maximumGiven records whether it was typed.
    long maximum = PrecisionCheck::kDefaultMaxIterations;
    const bool maximumGiven = parser.Found("max-iterations", &maximum);
    if (parser.Found("precision", &text)) {
        double percent = 0;
        // A decimal point or comma, whatever the locale.
        text.Replace(",", ".");
        // ToCDouble reads in the C locale, so after the replacement "2,5" and "2.5" both become
        // 2.5; the negated test also refuses a result that is not a number.
        if (!text.ToCDouble(&percent) || !(percent > 0) || percent > 100)
            problem = wxString::Format("--precision needs a percentage above 0 and up to 100, such as 2 (not '%s')",
                                       text);
        else if (parser.Found("i"))
            problem = "--precision decides the number of iterations itself: give either -i or --precision "
                      "(with --max-iterations for the most iterations)";
        else if (maximum < PrecisionCheck::kMinimumIterations || maximum > kMostIterations)
            problem = wxString::Format("--max-iterations needs a number from %d to %d", PrecisionCheck::kMinimumIterations,
                                       kMostIterations);
        else {
            // For example, "--precision 2 --max-iterations 20" stores 2, a cap of 20 and an
            // iteration count of 20; without --max-iterations the default cap is used.
            state.SetPrecision(percent);
            state.SetMaxIterations(static_cast<int>(maximum));
            state.SetIteration(static_cast<int>(maximum));
        }
    } else if (maximumGiven) {
        // A cap without a target is refused rather than ignored.
        problem = "--max-iterations only goes with --precision; for a fixed number of iterations use -i";
    }
    if (problem.empty())
        return true;
    wxLogError("%s: %s", kMethod, problem);
    ShowUserMessage(problem, GetProductName(), kErrorBoxStyle);
    return false;
}

// Logs under SelectGroups' name, shows the text in an error box and always returns false, so
// callers can return its result directly.
bool CommandLine::RejectGroups(const wxString& text, const wxString& logText)
{
    wxLogError("%s: %s", "CommandLine::SelectGroups", logText);
    ShowUserMessage(text, GetProductName(), kErrorBoxStyle);
    return false;
}

bool CommandLine::SelectGroups(Aggregation& aggregation, bool debug)
{
    // The aggregation decides the availability of each group.
    return SelectGroups(aggregation.GetGroups(), debug,
                        [&aggregation](const GroupItem& group) { return aggregation.IsGroupAvailable(group); });
}

bool CommandLine::SelectGroups(const GroupRefList& groups, bool debug,
                               const std::function<bool(const GroupItem&)>& isGroupAvailable)
{
    constexpr char kMethod[] = "CommandLine::SelectGroups";
    wxString value;
    // When the option is absent, or no parser exists yet, no group is selected or deselected.
    if (!m_parser || !m_parser->Found("s", &value))
        return true;

    const wxString validOptions = JoinWithCommas(GroupIds(groups));
    if (value.empty()) {
        return RejectGroups("Invalid scenario specified: '" + value + "'\n\n" + "Valid options are: " + validOptions,
                            "Invalid scenario specified: '' (valid options are: " + validOptions + ")");
    }

    wxArrayString names;
    wxArrayString unknown;
    // wxTOKEN_STRTOK skips empty pieces, so "OP,,MC" yields OP and MC, and a value made only of
    // commas yields no names at all.
    wxStringTokenizer pieces(value, ",", wxTOKEN_STRTOK);
    while (pieces.HasMoreTokens()) {
        const wxString name = pieces.GetNextToken();
        names.Add(name);
        if (!HasGroupId(groups, name))
            unknown.Add(name);
    }
    // All names are checked before any group is touched, so "OP,XX" is refused with XX named and
    // no selection changed.
    if (!unknown.empty()) {
        const wxString unknownNames = JoinWithCommas(unknown);
        return RejectGroups("Invalid scenario specified: " + unknownNames + "\n\n" + "Valid options are: "
                                + validOptions,
                            "Invalid scenario specified: " + unknownNames + " (valid options are: " + validOptions
                                + ")");
    }

    for (GroupItem* group : groups) {
        if (group == nullptr)
            continue;
        // In debug mode a required group falls through to the availability test and the named list
        // like any other.
        if (group->required && !debug) {
            group->selected = true;
            wxLogVerbose("%s: selecting required group '%s'", kMethod, group->displayname);
        } else if (isGroupAvailable && !isGroupAvailable(*group)) {
            group->selected = false;
            wxLogVerbose("%s: group '%s' not available", kMethod, group->displayname);
        } else {
            // The match on the id is case-sensitive, as in HasGroupId above.
            group->selected = names.Index(group->id, true) != wxNOT_FOUND;
        }
    }
    return true;
}

wxString CommandLine::GetUsageText()
{
    // Parser() makes the parser if needed, so the usage text is available before any Parse.
    return Parser().GetUsageString();
}

void CommandLine::ShowUsage()
{
    ShowUserMessage(GetUsageText(), GetProductName(), wxOK | wxICON_INFORMATION);
}
