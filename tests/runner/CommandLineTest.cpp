/*
 * Tests CommandLine: Parse reads an argument list into a ControllerState, and SelectGroups then
 * applies the scenario option to the aggregation's groups. Each test starts from StartUpState,
 * which carries the start-up values, and builds its argument list with Arguments. It watches the
 * outcome through the state, the kept command-line text, LogCapture for log lines and
 * RecordingUserMessages for message boxes. Parse errors go only to the error log, leaving the
 * usage text to the caller, while the noreboot rule and bad scenario names also show a box.
 * NormalizeRunOptions, called after parsing, drops the options that need debug mode.
 */
#include "Aggregation.h"
#include "CommandLine.h"
#include "ControllerState.h"

#include "LogCapture.h"
#include "RecordingUserMessages.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace {

// A controller state as start-up prepares it before the command line is read.
struct StartUpState : ControllerState {
    StartUpState()
    {
        // Distinct non-default values let tests see whether an option or a rejection changed them;
        // for example, a rejected line must leave the iteration at 3.
        SetIteration(3);
        SetRetryMax(5);
        SetRetryWait(120);
    }
};

// The first element plays argv[0], the program path; the options follow, converted from UTF-8.
wxArrayString Arguments(std::initializer_list<const char*> options)
{
    wxArrayString arguments;
    arguments.Add("/opt/tarvik/bin/tarvik2014");
    for (const char* option : options)
        arguments.Add(wxString::FromUTF8(option));
    return arguments;
}

// Puts each word after the program path in brackets, so blanks and empty words stay visible in
// failure traces.
std::string Describe(const wxArrayString& arguments)
{
    std::string text;
    for (size_t i = 1; i < arguments.size(); ++i)
        text += "[" + arguments[i].ToStdString() + "] ";
    return text;
}

} // namespace

TEST(CommandLine, EveryOptionWorksInEachSpelling)
{
    using Check = std::function<void(const StartUpState&)>;
    struct Option {
        const char* shortName;
        const char* longName;
        const char* value;  // nullptr for a switch
        Check check;
    };
    const Option options[] = {
        {"p", "project", "Night run", [](const StartUpState& s) { EXPECT_EQ(s.GetProjectName(), "Night run"); }},
        {"i", "iterations", "7", [](const StartUpState& s) { EXPECT_EQ(s.GetIteration(), 7); }},
        {"r", "retries", "2", [](const StartUpState& s) { EXPECT_EQ(s.GetRetryMax(), 2); }},
        {"d", "debug", nullptr, [](const StartUpState& s) { EXPECT_TRUE(s.GetDebug()); }},
        {"m", "instrument", nullptr, [](const StartUpState& s) { EXPECT_TRUE(s.GetInstrument()); }},
        {"nc", "noconditioning", nullptr, [](const StartUpState& s) { EXPECT_FALSE(s.GetConditioningRun()); }},
        {"np", "noprocessIdleTask", nullptr, [](const StartUpState& s) { EXPECT_FALSE(s.GetProcessIdleTask()); }},
        {"v", "verbose", nullptr, [](const StartUpState& s) { EXPECT_TRUE(s.GetVerbose()); }},
        {"t", "noautoconfig", nullptr, [](const StartUpState& s) { EXPECT_TRUE(s.GetNoAutoConfig()); }},
        {"f", "nosysinfo", nullptr, [](const StartUpState& s) { EXPECT_TRUE(s.GetNoSysInfo()); }},
        {"a", "ipaddress", "10.0.0.8",
         [](const StartUpState& s) {
             EXPECT_FALSE(s.GetLocal());
             EXPECT_EQ(s.GetIpAddress(), "10.0.0.8");
         }},
    };
    // Each option is tried as -x, /x and --long, with its value as the next word when it takes
    // one.
    for (const Option& option : options) {
        const std::string spellings[] = {std::string("-") + option.shortName, std::string("/") + option.shortName,
                                         std::string("--") + option.longName};
        for (const std::string& spelling : spellings) {
            wxArrayString arguments = Arguments({spelling.c_str()});
            if (option.value != nullptr)
                arguments.Add(option.value);
            SCOPED_TRACE(Describe(arguments));
            // A fresh state, parser and log for each spelling, so nothing leaks in from an earlier
            // run.
            StartUpState state;
            CommandLine commandLine;
            LogCapture log;
            // On failure, the captured log is printed to show why Parse refused.
            ASSERT_TRUE(commandLine.Parse(&state, arguments)) << log.All();
            option.check(state);
        }
    }
}

TEST(CommandLine, WithoutOptionsTheStartUpValuesStay)
{
    StartUpState state;
    CommandLine commandLine;
    // With only the program path, Parse succeeds and every start-up value stays, including local
    // mode and conditioning.
    ASSERT_TRUE(commandLine.Parse(&state, Arguments({})));
    EXPECT_EQ(state.GetIteration(), 3);
    EXPECT_EQ(state.GetRetryMax(), 5);
    EXPECT_EQ(state.GetRetryWait(), 120);
    EXPECT_TRUE(state.GetConditioningRun());
    EXPECT_TRUE(state.GetProcessIdleTask());
    EXPECT_TRUE(state.GetLocal());
    EXPECT_FALSE(state.GetDebug());
    EXPECT_FALSE(commandLine.GetProjectGiven());
    // The program path itself is not recorded as text.
    EXPECT_TRUE(commandLine.GetCommandLineText().empty());
}

TEST(CommandLine, ValuesMayFollowTheNameDirectlyOrAfterASeparator)
{
    struct Case {
        std::initializer_list<const char*> options;
        int iterations;
    };
    // "-i5" joins the value to the short name, "/i" takes the next word and "--iterations=" joins
    // it to the long name. The values 0 and 250 pass through unchanged.
    const Case cases[] = {
        {{"-i5"}, 5},
        {{"/i", "6"}, 6},
        {{"--iterations=8"}, 8},
        {{"-i", "0"}, 0},
        {{"-i", "250"}, 250},  // no range check here; the main window checks
    };
    for (const Case& c : cases) {
        const wxArrayString arguments = Arguments(c.options);
        SCOPED_TRACE(Describe(arguments));
        StartUpState state;
        CommandLine commandLine;
        LogCapture log;
        ASSERT_TRUE(commandLine.Parse(&state, arguments)) << log.All();
        EXPECT_EQ(state.GetIteration(), c.iterations);
    }
}

TEST(CommandLine, SwitchesCombineInOneArgument)
{
    StartUpState state;
    CommandLine commandLine;
    // "-dv" sets both debug and verbose, but "-nc" is read as noconditioning and not as -n plus
    // -c. An -n without -t would have made Parse fail, and processIdleTask staying on shows that
    // -np was not touched either.
    ASSERT_TRUE(commandLine.Parse(&state, Arguments({"-dv", "-nc"})));
    EXPECT_TRUE(state.GetDebug());
    EXPECT_TRUE(state.GetVerbose());
    EXPECT_FALSE(state.GetConditioningRun());
    EXPECT_TRUE(state.GetProcessIdleTask());
}

TEST(CommandLine, BadArgumentsAreRejectedThroughTheErrorLog)
{
    // Cases: values that are not numbers, 1.5 for an integer wait, unknown switches, missing
    // values, a stray word, wrong-case names (names are matched case-sensitively), and long
    // options whose name is empty or unprintable.
    const std::initializer_list<const char*> cases[] = {
        {"-i", "many"}, {"--retries=x"}, {"-w", "1.5"}, {"-z"},     {"--bogus"},
        {"-p"},         {"leftover"},    {"-i"},        {"-P", "x"}, {"--Project", "x"},
        // Long options without a name (found by fuzzing the command line).
        {"--="},        {"--!"},         {"-d", "--\x01"},
    };
    for (const auto& options : cases) {
        const wxArrayString arguments = Arguments(options);
        SCOPED_TRACE(Describe(arguments));
        StartUpState state;
        CommandLine commandLine;
        RecordingUserMessages boxes;
        LogCapture log;
        EXPECT_FALSE(commandLine.Parse(&state, arguments));
        // Every rejection logs an error that starts with the method's name.
        EXPECT_TRUE(log.Has(wxLOG_Error, "CommandLine::Parse: ")) << log.All();
        EXPECT_TRUE(boxes.boxes.empty()) << "the caller shows the usage text";
        EXPECT_EQ(state.GetIteration(), 3) << "a rejected line changes nothing";
    }
}

TEST(CommandLine, HelpIsARejectionWithoutMessage)
{
    for (const char* help : {"-h", "/h", "--help"}) {
        SCOPED_TRACE(help);
        StartUpState state;
        CommandLine commandLine;
        RecordingUserMessages boxes;
        // Help stops parsing, so the -d after it is never applied, and no box is shown.
        EXPECT_FALSE(commandLine.Parse(&state, Arguments({help, "-d"})));
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_FALSE(state.GetDebug());
    }
}

TEST(CommandLine, NoRebootNeedsNoAutoConfig)
{
    StartUpState state;
    CommandLine commandLine;
    RecordingUserMessages boxes;
    LogCapture log;
    // -n without -t fails even with -d, and unlike the parse errors above this rule shows a box.
    EXPECT_FALSE(commandLine.Parse(&state, Arguments({"-n", "-d"})));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "noreboot is specified without noautoconfig mode: \n\n");
    EXPECT_EQ(boxes.boxes[0].title, "Tarvik 2014");
    EXPECT_TRUE(boxes.boxes[0].style & wxICON_ERROR);
    EXPECT_TRUE(log.Has(wxLOG_Error, "CommandLine::Parse: noreboot is specified without noautoconfig mode"));

    // Either order is fine: only the presence of noautoconfig counts.
    for (const auto& options : {std::initializer_list<const char*>{"-t", "-n"}, {"/n", "/t"}, {"--noreboot", "-t"}}) {
        const wxArrayString arguments = Arguments(options);
        SCOPED_TRACE(Describe(arguments));
        StartUpState accepted;
        CommandLine other;
        EXPECT_TRUE(other.Parse(&accepted, arguments));
        EXPECT_TRUE(accepted.GetNoReboot());
        EXPECT_TRUE(accepted.GetNoAutoConfig());
    }
    // The accepted parses showed no box, so the count is still one.
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// Start-up drops noreboot without debug: the person is told on the terminal
// and in the log, and only then.
TEST(CommandLine, NoRebootWithoutDebugIsReportedAsHavingNoEffect)
{
    const char* const warning = "noreboot (-n) has no effect without debug mode (-d)";
    for (const auto& options : {std::initializer_list<const char*>{"-n", "-t"}, {"-n", "-t", "-d"}, {"-t"}}) {
        const wxArrayString arguments = Arguments(options);
        SCOPED_TRACE(Describe(arguments));
        // The warning is expected exactly when -n is present and -d is absent; {"-t"} alone gets
        // no warning.
        const bool warned = arguments.Index("-n") != wxNOT_FOUND && arguments.Index("-d") == wxNOT_FOUND;
        StartUpState state;
        CommandLine commandLine;
        LogCapture log;
        // gtest's internal capture collects what Parse writes to stderr, so the terminal half of
        // the report can be checked.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(commandLine.Parse(&state, arguments));
        const std::string terminal = testing::internal::GetCapturedStderr();
        EXPECT_EQ(terminal.find(warning) != std::string::npos, warned) << terminal;
        EXPECT_EQ(log.Contains(warning), warned) << log.All();
    }
}

TEST(CommandLine, RetrySettingsFollowTheirRules)
{
    struct Case {
        std::initializer_list<const char*> options;
        bool normalize;
        int retryMax;
        int retryWait;
        bool noReboot;
    };
    // Traces: "-w 30" alone leaves the wait at 120 because no retry count was given. Both orders
    // of -r and -w give 2 and 30. With -n, the retries become 0 and 0 whatever -r and -w say.
    const Case cases[] = {
        {{"-w", "30"}, false, 5, 120, false},                   // the wait needs a number of retries
        {{"-r", "2", "-w", "30"}, false, 2, 30, false},
        {{"-w", "30", "-r", "2"}, false, 2, 30, false},
        {{"-n", "-t", "-d", "-r", "3", "-w", "9"}, false, 0, 0, true},  // noreboot wins over -r
        {{"-n", "-t"}, false, 0, 0, true},
        // Without debug noreboot goes after parsing, but the retries stay off.
        {{"-n", "-t"}, true, 0, 0, false},
        {{"-n", "-t", "-d"}, true, 0, 0, true},
        {{"-r", "4"}, true, 4, 120, false},
    };
    for (const Case& c : cases) {
        const wxArrayString arguments = Arguments(c.options);
        SCOPED_TRACE(Describe(arguments) + (c.normalize ? "then normalized" : ""));
        StartUpState state;
        CommandLine commandLine;
        ASSERT_TRUE(commandLine.Parse(&state, arguments));
        // Normalizing without -d drops noreboot, but the retries stay at zero.
        if (c.normalize)
            state.NormalizeRunOptions();
        EXPECT_EQ(state.GetRetryMax(), c.retryMax);
        EXPECT_EQ(state.GetRetryWait(), c.retryWait);
        EXPECT_EQ(state.GetNoReboot(), c.noReboot);
    }
    // Turns wxLog's verbose flag off again so later tests start with it off.
    wxLog::SetVerbose(false);
}

TEST(CommandLine, DebugOnlySwitchesHaveNoEffectWithoutDebug)
{
    StartUpState state;
    CommandLine commandLine;
    ASSERT_TRUE(commandLine.Parse(&state, Arguments({"-m", "-f", "-t"})));
    // Without -d, normalizing clears -m and -f but keeps -t, which does not depend on debug.
    state.NormalizeRunOptions();
    EXPECT_FALSE(state.GetInstrument());
    EXPECT_FALSE(state.GetNoSysInfo());
    EXPECT_TRUE(state.GetNoAutoConfig());

    StartUpState debugState;
    CommandLine debugLine;
    ASSERT_TRUE(debugLine.Parse(&debugState, Arguments({"-m", "-f", "-d"})));
    debugState.NormalizeRunOptions();
    EXPECT_TRUE(debugState.GetInstrument());
    EXPECT_TRUE(debugState.GetNoSysInfo());
    wxLog::SetVerbose(false);
}

TEST(CommandLine, KeepsTheArgumentsAsText)
{
    StartUpState state;
    CommandLine commandLine;
    ASSERT_TRUE(commandLine.Parse(&state, Arguments({"-p", "My Project", "-i", "2"})));
    // Each word is appended with one trailing blank, even a word that itself contains a blank.
    EXPECT_EQ(commandLine.GetCommandLineText(), "-p My Project -i 2 ");
    EXPECT_TRUE(commandLine.GetProjectGiven());
    EXPECT_EQ(state.GetProjectName(), "My Project");

    // A later parse appends, and so does one that is rejected.
    EXPECT_FALSE(commandLine.Parse(&state, Arguments({"-z"})));
    // The rejected "-z" was still appended.
    EXPECT_EQ(commandLine.GetCommandLineText(), "-p My Project -i 2 -z ");

    // Without a state nothing is looked at.
    EXPECT_FALSE(commandLine.Parse(nullptr, Arguments({"-d"})));
    EXPECT_EQ(commandLine.GetCommandLineText(), "-p My Project -i 2 -z ");
}

TEST(CommandLine, ParsesTheProgramsOwnArgumentVector)
{
    wchar_t program[] = L"tarvik2014";
    wchar_t option[] = L"--project";
    wchar_t value[] = L"Caf\u00e9";
    wxChar* argv[] = {program, option, value, nullptr};
    StartUpState state;
    CommandLine commandLine;
    // argc 3 covers the program name and the two words; the trailing nullptr ends argv the way the
    // C runtime does.
    ASSERT_TRUE(commandLine.Parse(&state, 3, argv));
    EXPECT_EQ(state.GetProjectName(), wxString(L"Caf\u00e9"));
    // The non-ASCII é survives as a wide character in both the state and the text.
    EXPECT_EQ(commandLine.GetCommandLineText(), wxString(L"--project Caf\u00e9 "));
}

TEST(CommandLine, UsageListsTheOptionTableInABox)
{
    CommandLine commandLine;
    RecordingUserMessages boxes;
    commandLine.ShowUsage();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const wxString& usage = boxes.boxes[0].text;
    EXPECT_EQ(boxes.boxes[0].title, "Tarvik 2014");
    const char* expected[] = {"--project",     "Specify project name", "--iterations",        "--retries",
                              "--retrywait",   "--scenarios",          "(OP, MC, FA).",       "--debug",
                              "--instrument",  "--noconditioning",     "--noprocessIdleTask", "--help",
                              "--verbose",     "--noreboot",           "Requires noautoconfig.",
                              "--noautoconfig", "--nosysinfo",         "--ipaddress",
                              "Run the quick variant", "Show the version"};
    // Each expected text must be found at or after the one before it, which checks table order
    // without fixing exact positions.
    size_t previous = 0;
    for (const char* text : expected) {
        const size_t at = usage.find(text);
        ASSERT_NE(at, wxString::npos) << text << "\n" << usage;
        EXPECT_GE(at, previous) << text << " appears in table order";
        previous = at;
    }
    // The box shows exactly the text GetUsageText returns.
    EXPECT_EQ(usage, commandLine.GetUsageText());
    EXPECT_NE(usage.find("When specifying multiple scenarios"), wxString::npos) << usage;
    EXPECT_NE(usage.find("no retries if noreboot"), wxString::npos) << usage;
}

namespace {

// Three groups as the aggregation file lists them.
struct Groups {
    GroupItem op;
    GroupItem mc;
    GroupItem fa;
    GroupRefList list;

    // list points at this object's own members, so a Groups must be used where it was built and
    // never copied.
    Groups()
    {
        op.id = "OP";
        op.displayname = "Office Productivity";
        mc.id = "MC";
        mc.displayname = "Media Creation";
        fa.id = "FA";
        fa.displayname = "Data/Financial Analysis";
        // The order OP, MC, FA is the order of the "Valid options are" lists below.
        list = {&op, &mc, &fa};
    }

    // Returns the ids of the selected groups as a set, so comparisons ignore order.
    std::set<wxString> Selected() const
    {
        std::set<wxString> ids;
        for (const GroupItem* group : list) {
            if (group->selected)
                ids.insert(group->id);
        }
        return ids;
    }
};

} // namespace

TEST(CommandLine, SelectsTheNamedGroups)
{
    struct Case {
        const char* name;
        std::initializer_list<const char*> options;
        bool debug;
        std::set<wxString> required;
        std::set<wxString> unavailable;
        std::set<wxString> expected;
        const char* verboseLine;
    };
    // Traces: "-s OP" replaces the file's MC selection with OP. A required FA joins unless debug
    // is on. A group the predicate rejects is dropped and logged, except a required group outside
    // debug mode, which joins anyway.
    const Case cases[] = {
        {"absent option keeps the file's selection", {}, false, {}, {}, {"MC"}, nullptr},
        {"one name", {"-s", "OP"}, false, {}, {}, {"OP"}, nullptr},
        {"two names, long option", {"--scenarios=FA,OP"}, false, {}, {}, {"OP", "FA"}, nullptr},
        {"empty pieces are ignored", {"-s", "OP,,MC,"}, false, {}, {}, {"OP", "MC"}, nullptr},
        {"duplicates select once", {"/s", "OP,OP"}, false, {}, {}, {"OP"}, nullptr},
        {"only commas name nothing", {"-s", ",,"}, false, {}, {}, {}, nullptr},
        {"only commas keep required groups", {"-s", ","}, false, {"FA"}, {}, {"FA"},
         "CommandLine::SelectGroups: selecting required group 'Data/Financial Analysis'"},
        {"required group joins", {"-s", "OP"}, false, {"FA"}, {}, {"OP", "FA"},
         "CommandLine::SelectGroups: selecting required group 'Data/Financial Analysis'"},
        {"debug drops the requirement", {"-s", "OP"}, true, {"FA"}, {}, {"OP"}, nullptr},
        {"unavailable group is dropped", {"-s", "OP,MC"}, false, {}, {"OP"}, {"MC"},
         "CommandLine::SelectGroups: group 'Office Productivity' not available"},
        {"required beats unavailable", {"-s", "MC"}, false, {"FA"}, {"FA"}, {"MC", "FA"}, nullptr},
        {"unavailable required group in debug", {"-s", "FA"}, true, {"FA"}, {"FA"}, {},
         "CommandLine::SelectGroups: group 'Data/Financial Analysis' not available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Groups groups;
        // MC starts selected, so the first case shows that without -s the file's choice stays.
        groups.mc.selected = true;  // as read from the aggregation file
        for (GroupItem* group : groups.list)
            group->required = c.required.count(group->id) > 0;
        StartUpState state;
        CommandLine commandLine;
        ASSERT_TRUE(commandLine.Parse(&state, Arguments(c.options)));
        RecordingUserMessages boxes;
        LogCapture log;
        // The predicate decides availability: any group not listed in c.unavailable is available.
        EXPECT_TRUE(commandLine.SelectGroups(groups.list, c.debug, [&c](const GroupItem& group) {
            return c.unavailable.count(group.id) == 0;
        }));
        EXPECT_EQ(groups.Selected(), c.expected);
        EXPECT_TRUE(boxes.boxes.empty());
        if (c.verboseLine != nullptr) {
            // Info lines are checked only for cases that name one.
            EXPECT_TRUE(log.Has(wxLOG_Info, c.verboseLine)) << log.All();
        }
    }
}

TEST(CommandLine, RefusesUnknownScenarioNames)
{
    struct Case {
        std::initializer_list<const char*> options;
        const char* message;
    };
    // Names are case-sensitive and not trimmed. Invalid pieces are listed joined by ", " with
    // empty pieces left out, and an empty value prints as ''. An empty value is refused even
    // though a value of only commas is accepted.
    const Case cases[] = {
        {{"-s", "op"}, "Invalid scenario specified: op\n\nValid options are: OP, MC, FA"},
        {{"-s", "OP,XX,,Media"}, "Invalid scenario specified: XX, Media\n\nValid options are: OP, MC, FA"},
        {{"-s", " OP"}, "Invalid scenario specified:  OP\n\nValid options are: OP, MC, FA"},
        {{"-s", ""}, "Invalid scenario specified: ''\n\nValid options are: OP, MC, FA"},
        {{"--scenarios="}, "Invalid scenario specified: ''\n\nValid options are: OP, MC, FA"},
    };
    for (const Case& c : cases) {
        const wxArrayString arguments = Arguments(c.options);
        SCOPED_TRACE(Describe(arguments));
        Groups groups;
        groups.fa.selected = true;
        groups.fa.required = true;
        StartUpState state;
        CommandLine commandLine;
        LogCapture log;
        // Parse accepts any scenario value; the names are checked only by SelectGroups.
        ASSERT_TRUE(commandLine.Parse(&state, arguments)) << log.All();
        RecordingUserMessages boxes;
        // No availability predicate is given; the refusal comes before any group is checked.
        EXPECT_FALSE(commandLine.SelectGroups(groups.list, false, nullptr));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, c.message);
        EXPECT_EQ(boxes.boxes[0].title, "Tarvik 2014");
        EXPECT_TRUE(boxes.boxes[0].style & wxICON_ERROR);
        EXPECT_TRUE(log.Has(wxLOG_Error, "CommandLine::SelectGroups: Invalid scenario specified: "));
        // FA stays selected even though it is required, so a refusal changes no group.
        EXPECT_EQ(groups.Selected(), std::set<wxString>{"FA"}) << "no group changes";
    }
}

TEST(CommandLine, SelectingBeforeParsingChangesNothing)
{
    Groups groups;
    groups.op.selected = true;
    CommandLine commandLine;
    // Without a parse there is no scenario option, so SelectGroups succeeds and leaves OP
    // selected.
    EXPECT_TRUE(commandLine.SelectGroups(groups.list, false, nullptr));
    EXPECT_EQ(groups.Selected(), std::set<wxString>{"OP"});
}

TEST(CommandLine, AGroupWhoseScenarioFileIsMissingCannotBeSelected)
{
    TempDir dir;
    // Only OP.xml is written; agg.xml names MC.xml as MC's scenario file, but that file is never
    // created.
    dir.Write("OP.xml", "<scenario/>");
    dir.Write("agg.xml", "<aggregation><groups>"
                         "<group id=\"OP\" displayname=\"Office Productivity\" selected=\"false\"/>"
                         "<group id=\"MC\" displayname=\"Media Creation\" selected=\"false\"/>"
                         "</groups><measure>"
                         "<scenario group=\"OP\">" + dir.File("OP.xml") + "</scenario>"
                         "<scenario group=\"MC\">" + dir.File("MC.xml") + "</scenario>"
                         "</measure></aggregation>");
    Aggregation aggregation;
    ASSERT_TRUE(aggregation.Read(dir.File("agg.xml"), false));
    StartUpState state;
    CommandLine commandLine;
    ASSERT_TRUE(commandLine.Parse(&state, Arguments({"-s", "OP,MC"})));
    RecordingUserMessages boxes;
    // MC stays unselected because its scenario file does not exist, yet the call still succeeds.
    EXPECT_TRUE(commandLine.SelectGroups(aggregation, false));
    const GroupRefList groups = aggregation.GetGroups();
    EXPECT_TRUE(groups[0]->selected);
    EXPECT_FALSE(groups[1]->selected);
}
