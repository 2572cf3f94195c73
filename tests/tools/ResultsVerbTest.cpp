/*
 * Runs the real tool's results verbs on signed results files built through ResultsFile in a
 * temporary installation: show, export as JSON or CSV, and compare as text, Markdown, JSON or CSV.
 * ResultsVerbTest copies the results schema in, sets BENCHMARK_DIR and a UTF-8 locale, and owns
 * the two groups, OP and MC, that every Add call and each score generation refer to. SaveRun
 * builds a run of three iterations; SaveShapedRun builds one with chosen scores, precision target
 * and speed probes. RunToolThrough can pipe the tool's output into a python3 script written by
 * Python, so the exports are checked the way another program parses them. ResultsCompareTest adds
 * three saved runs for compare, and small helpers pick a line of the output, split a Markdown row
 * and count terminal columns.
 */
#include "ResultsFile.h"

#include "KeyText.h"
#include "Xml2Document.h"
#include "Xml2Schema.h"

#include "ScopedEnv.h"
#include "CommandRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <sys/wait.h>

namespace {

// Runs the real tarvik2014-tool with the arguments (already shell-quoted);
// with a filter, the tool's stdout is then fed to that shell command, whose
// outcome is returned once the tool has succeeded.
CommandOutcome RunToolThrough(const std::string& arguments, const std::string& filter = std::string())
{
    // A function-local static: the folder lasts for the whole test program, and each filtered call
    // overwrites its stdout file.
    static TempDir toolOutput;
    const CommandOutcome outcome = RunTool(arguments);
    // Without a filter, or when the tool fails, the tool's own outcome comes back, so callers see
    // its exit status and error text rather than those of the filter.
    if (filter.empty() || outcome.exitCode != 0)
        return outcome;
    toolOutput.Write("stdout", outcome.out);
    // From here on the filter's outcome, including its exit status, stands in place of the tool's.
    return RunCommand(filter, toolOutput.File("stdout"));
}


bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::filesystem::path SourceRoot()
{
    // A non-empty TARVIK_SOURCE_DIR names the source tree; otherwise the root is three folders
    // above this file.
    const char* source = std::getenv("TARVIK_SOURCE_DIR");
    if (source != nullptr && *source != '\0')
        return source;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

// The processor name in the system description fixture; SaveRun searches for this exact text when
// m_cpuName is set, so it must match the fixture.
constexpr char kFixtureCpu[] = "Example Ryzen 7 5800U with Radeon Graphics";

// Holds a double quote, a comma, a backslash and a non-ASCII character as UTF-8 bytes, so the
// project name exercises the quoting and escaping of each output format.
constexpr char kProject[] = "Lab \"A\", back\\slash \xc3\xa4";

// An installation with the results schema (the tool validates what it reads)
// and a finished run of OP and MC over three iterations.
class ResultsVerbTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Only the schema is copied; with no calibration description installed, show reports the
        // calibration system as unknown until a test copies one in.
        std::filesystem::create_directories(m_root.Path() / "Config" / "Schema");
        std::filesystem::copy_file(SourceRoot() / "installation" / "Config" / "Schema" / "Results.xsd",
                                   m_root.Path() / "Config" / "Schema" / "Results.xsd");
        Xml2Schema::ReleaseSearchList();
        // Both groups count toward the overall rating; m_owned holds them, and m_groups hands
        // their raw pointers to Add and to score generation, index 0 being OP and index 1 MC.
        for (auto [id, overall] : {std::pair{"OP", true}, {"MC", true}}) {
            m_owned.push_back(std::make_unique<GroupItem>());
            m_owned.back()->id = id;
            m_owned.back()->overall = overall;
            m_groups.push_back(m_owned.back().get());
        }
    }
    void TearDown() override { Xml2Schema::ReleaseSearchList(); }

    // group indexes m_groups, so 0 is OP and 1 is MC. otherCpu is the percentage of the machine
    // that other work took, which show prints as "50.0%". An ASSERT inside a void helper ends only
    // this helper on failure, not the test that called it.
    void Add(ResultsFile& results, const char* name, int group, int iteration, double score, double otherCpu = -1.0)
    {
        MeasureItem measure;
        measure.type = "scenario";
        measure.value = "%BENCHMARK_DIR%/Scenarios/x.scn";
        measure.group = m_groups[static_cast<size_t>(group)];
        auto item = std::make_unique<ResultItem>(measure);
        item->name = name;
        item->iteration = iteration;
        item->score = score;
        item->otherCpu = otherCpu;
        ASSERT_TRUE(results.AddResultItem(std::move(item)));
    }

    // The settings of a run of this project over that many iterations.
    static void Describe(ResultsFile& results, const wxString& project, int iterations, bool complete)
    {
        results.SetBenchmark("Tarvik 2014");
        results.SetVersion("1.5.1.47");
        results.SetBitness("64");
        results.SetProjectName(project);
        results.SetIterationCount(iterations);
        results.SetValid(complete);
    }

    std::string Save(const std::string& fileName, ResultsFile& results)
    {
        const std::string file = m_root.File(fileName);
        EXPECT_TRUE(results.Save(file));
        return file;
    }

    // speed scales every score; withSystem stores a system description naming the processor.
    std::string SaveRun(const std::string& fileName, bool complete, double speed = 1.0, bool withSystem = false,
                        bool debug = false)
    {
        // Media Creation is added only to a complete run, so a partial run holds Office
        // Productivity scores alone plus error 3001. With speed 1.1 the scores become 1100, 1210,
        // 1320 and 4400.
        ResultsFile results;
        results.SetDebug(debug);
        Describe(results, wxString::FromUTF8(kProject), 3, complete);
        results.SetCompletionDate(wxDateTime(2, wxDateTime::Jun, 2014, 18, 5, 0));
        const double office[] = {1000, 1100, 1200};
        for (int iteration = 1; iteration <= 3; ++iteration) {
            Add(results, "Office Productivity", 0, iteration, office[iteration - 1] * speed);
            // Other work took half the machine while Media Creation's second iteration ran.
            if (complete)
                Add(results, "Media Creation", 1, iteration, 4000 * speed, iteration == 2 ? 50.0 : 1.5);
        }
        if (!complete) {
            results.SetErrorCode(3001);
            results.SetErrorMessage("script failed:\n\t\"export\" step");
        }
        // Runs after all items are in. For a complete run the overall rating is sqrt(1100 * 4000)
        // = 2097.62; the partial run has no Media Creation rating and so no overall rating.
        results.GenerateScenarioScores(m_groups);
        results.GenerateOverallScore(m_groups);
        if (withSystem) {
            std::ifstream in(SourceRoot() / "tests/sysdesc/fixtures/report-newest.xml", std::ios::binary);
            std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // A non-empty m_cpuName replaces the fixture's processor name; find succeeds only
            // while the fixture still holds kFixtureCpu.
            if (!m_cpuName.empty())
                report.replace(report.find(kFixtureCpu), std::strlen(kFixtureCpu), m_cpuName);
            // The edited report is written out and parsed back, and the parser's text of its root
            // is what gets stored.
            m_root.Write("report.xml", report);
            Xml2Document sysinfo;
            EXPECT_TRUE(sysinfo.ParseFile(m_root.File("report.xml"), false));
            results.SetSysInfo(sysinfo.NodeToText(sysinfo.GetRoot()));
        }
        return Save(fileName, results);
    }

    // A finished run of OP and MC with the given scores per iteration, and
    // what it recorded of its precision target and the speed probes.
    struct RunShape {
        // office and media must have the same length, because SaveShapedRun indexes media by
        // office's positions.
        std::vector<double> office = {};
        std::vector<double> media = {};
        // With -1.0 and 0 the run has no precision target; the fixed-iterations case and the check
        // against precisionTarget > 0 rely on this.
        double precisionTarget = -1.0;
        int maxIterations = 0;
        bool reached = false;
        std::vector<double> probes = {};  // seconds; the first before iteration 1
    };
    std::string SaveShapedRun(const std::string& fileName, const RunShape& shape)
    {
        ResultsFile results;
        // The iteration count is the length of office.
        Describe(results, "Shaped", static_cast<int>(shape.office.size()), true);
        for (size_t i = 0; i < shape.office.size(); ++i) {
            Add(results, "Office Productivity", 0, static_cast<int>(i + 1), shape.office[i]);
            Add(results, "Media Creation", 1, static_cast<int>(i + 1), shape.media[i]);
        }
        results.SetPrecisionTarget(shape.precisionTarget);
        results.SetMaxIterations(shape.maxIterations);
        results.SetPrecisionReached(shape.reached);
        // Probe i is stored under index i, where 0 is the probe taken before the first iteration.
        for (size_t i = 0; i < shape.probes.size(); ++i)
            results.AddSpeedProbe(static_cast<int>(i), shape.probes[i]);
        // Unlike in SaveRun, both Generate calls are checked here.
        EXPECT_TRUE(results.GenerateScenarioScores(m_groups));
        EXPECT_TRUE(results.GenerateOverallScore(m_groups));
        return Save(fileName, results);
    }

    // A python3 check over the tool's stdout, as another tool would read it.
    std::string Python(const std::string& name, const std::string& script)
    {
        // The script goes into the installation folder, and the returned command is meant as
        // RunToolThrough's filter.
        m_root.Write(name, script);
        return "python3 " + m_root.File(name);
    }

    TempDir m_root;
    ScopedEnv m_dir{"BENCHMARK_DIR", m_root.Path().string()};
    // The tool writes in the locale's character set; these tests read UTF-8.
    ScopedEnv m_locale{"LC_ALL", std::string("C.UTF-8")};
    // With withSystem: the processor the stored description names, when set.
    std::string m_cpuName;
    // m_owned keeps the groups alive for the fixture's lifetime; m_groups holds non-owning
    // pointers to them in the same order.
    GroupItemList m_owned;
    GroupRefList m_groups;
};

} // namespace

TEST_F(ResultsVerbTest, ADebugRunIsNotValidForPublicationAsTheReportSays)
{
    // The fifth argument marks the run as debug. show says so on its Valid line, and the JSON
    // export has "debug": true, while a plain run's CSV has a debug header record of false.
    const std::string file = SaveRun("debug.fdr", true, 1.0, false, true);
    const CommandOutcome shown = RunToolThrough("results show " + file);
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_TRUE(Contains(shown.out, "\nValid:            no - a debug run (-d): results are not valid for publication\n"))
        << shown.out;
    const CommandOutcome exported = RunToolThrough("results export " + file + " --format json");
    EXPECT_TRUE(Contains(exported.out, "\"debug\": true,")) << exported.out;
    const CommandOutcome plain = RunToolThrough("results export " + SaveRun("plain.fdr", true) + " --format csv");
    EXPECT_TRUE(Contains(plain.out, "header,debug,,false\n")) << plain.out;
}

TEST_F(ResultsVerbTest, ShowPrintsHeaderScoresAndRatings)
{
    // The default complete run: Office Productivity is 1000, 1100 and 1200, averaging 1100.00, and
    // Media Creation is 4000.00 in each iteration.
    const CommandOutcome shown = RunToolThrough("results show " + SaveRun("run.fdr", true));
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    for (const char* part : {"Project:", kProject, "Tarvik 2014", "1.5.1.47", "2014-06-02 18:05:00", "Valid:",
                             "yes", "Error:", "none", "verified", "Iteration 1", "Iteration 3", "Rating",
                             "Office Productivity", "1000.00", "1200.00", "1100.00", "Media Creation", "4000.00"})
        EXPECT_TRUE(Contains(shown.out, part)) << part << "\n" << shown.out;
    EXPECT_TRUE(Contains(shown.out, "Overall rating:   2097.62")) << shown.out;  // sqrt(1100 * 4000)
    EXPECT_TRUE(shown.err.empty()) << shown.err;

    const CommandOutcome partial = RunToolThrough("results show " + SaveRun("partial.fdr", false));
    ASSERT_EQ(partial.exitCode, 0) << partial.err;
    EXPECT_TRUE(Contains(partial.out, "Overall rating:   none")) << partial.out;
    // show prints the message's newline and tab each as a space, which gives the two spaces before
    // the quoted step.
    EXPECT_TRUE(Contains(partial.out, "\nError:            3001 script failed:  \"export\" step\n")) << partial.out;
}

// The line of the show output that starts with the label, "" when none does.
std::string LineOf(const std::string& text, const std::string& label)
{
    // A newline before the label and a space after it match only a whole label at the start of a
    // line, never on the text's first line. When no newline follows the match, the computed length
    // comes out huge and substr stops at the end of the text.
    const size_t at = text.find("\n" + label + " ");
    if (at == std::string::npos)
        return std::string();
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// The terminal columns of text in UTF-8 or ASCII with no wide characters: one
// per character.
size_t ShownColumns(const std::string& text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting only the other bytes counts
    // characters; for example, the two-byte plus-minus sign counts as one column.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char b) { return (b & 0xc0) != 0x80; }));
}

TEST_F(ResultsVerbTest, ShowSetsThisSystemBesideTheInstalledCalibrationSystem)
{
    // withSystem stores the fixture description, whose memory show gives as 16384 MB; no
    // calibration description is installed yet, so that column's processor is Unknown.
    const std::string run = SaveRun("run.fdr", true, 1.0, true);
    const CommandOutcome uncalibrated = RunToolThrough("results show " + run);
    ASSERT_EQ(uncalibrated.exitCode, 0) << uncalibrated.err;
    EXPECT_TRUE(Contains(uncalibrated.out, "\nSystem ")) << uncalibrated.out;
    for (const char* part : {"This system", "Calibration system"})
        EXPECT_TRUE(Contains(LineOf(uncalibrated.out, "System"), part)) << uncalibrated.out;
    EXPECT_TRUE(Contains(LineOf(uncalibrated.out, "Memory"), "16384 MB")) << uncalibrated.out;
    EXPECT_TRUE(Contains(LineOf(uncalibrated.out, "Processor"), "Unknown")) << uncalibrated.out;
    EXPECT_TRUE(Contains(uncalibrated.out, "(calibration system unknown: the installation holds no description"))
        << uncalibrated.out;

    // The shipped description of the machine the shipped values come from.
    const std::filesystem::path shipped = SourceRoot() / "installation" / "Config" / "CalibrationSystem.xml";
    const std::filesystem::path installed = m_root.Path() / "Config" / "CalibrationSystem.xml";
    // Installing the shipped description turns the Calibration system column into that machine, so
    // its processor and date must both appear next to this system's.
    std::filesystem::copy_file(shipped, installed);
    Xml2Document description;
    ASSERT_TRUE(description.ParseFile(shipped.string(), false));
    const std::string processor =
        description.FindNode(R"(//page[@Title="CPU"]/item/item[@Property="CPU Name"])").GetAttribute("Value").ToStdString();
    const std::string date = description.GetNodeContent("/calibrationsystem/date").ToStdString();
    ASSERT_FALSE(processor.empty());
    const CommandOutcome calibrated = RunToolThrough("results show " + run);
    ASSERT_EQ(calibrated.exitCode, 0) << calibrated.err;
    EXPECT_TRUE(Contains(LineOf(calibrated.out, "Processor"), "Example Ryzen 7 5800U")) << calibrated.out;
    EXPECT_TRUE(Contains(LineOf(calibrated.out, "Processor"), processor)) << calibrated.out;
    EXPECT_TRUE(Contains(LineOf(calibrated.out, "Date"), "2014-06-02")) << calibrated.out;
    EXPECT_TRUE(Contains(LineOf(calibrated.out, "Date"), date)) << calibrated.out;
    EXPECT_FALSE(Contains(calibrated.out, "calibration system unknown")) << calibrated.out;
    EXPECT_FALSE(Contains(calibrated.out, "-1 MB")) << calibrated.out;

    // An edited description is not taken for the calibration machine.
    const std::string text = m_root.Read("Config/CalibrationSystem.xml");
    std::string edited = text;
    // Changing only the processor name breaks the description's signature; show still succeeds,
    // but it ignores the edited name and says why.
    edited.replace(edited.find(processor), processor.size(), "Faster CPU");
    m_root.Write("Config/CalibrationSystem.xml", edited);
    const CommandOutcome tampered = RunToolThrough("results show " + run);
    ASSERT_EQ(tampered.exitCode, 0) << tampered.err;
    EXPECT_FALSE(Contains(tampered.out, "Faster CPU")) << tampered.out;
    EXPECT_TRUE(Contains(tampered.out, "(calibration system unknown: the signature")) << tampered.out;
}

TEST_F(ResultsVerbTest, ShowAndExportsCarryTheSpreadAndTheDisturbedIteration)
{
    const std::string run = SaveRun("run.fdr", true);
    const CommandOutcome shown = RunToolThrough("results show " + run);
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // Office Productivity: 1000, 1100, 1200 vary by 9.09 %; Media Creation not at all.
    const std::string office = LineOf(shown.out, "Office Productivity");
    // The sample standard deviation of 1000, 1100 and 1200 is 100, and 100 / 1100 gives the 9.09 %
    // shown; at that spread show marks the scenario unstable.
    for (const char* part : {"9.09%", "1000.00", "1200.00", "unstable"})
        EXPECT_TRUE(Contains(office, part)) << part << "\n" << shown.out;
    const std::string media = LineOf(shown.out, "Media Creation");
    // The asterisk marks the scenario whose iteration 2 had other work at 50.0 %, and the footnote
    // below names that iteration.
    EXPECT_TRUE(Contains(media, "4000.00*")) << shown.out;
    EXPECT_TRUE(Contains(media, "0.00%")) << shown.out;
    EXPECT_FALSE(Contains(media, "unstable")) << shown.out;
    EXPECT_TRUE(Contains(shown.out, "* disturbed: other work kept 50.0% of the machine busy during Media Creation, "
                                    "iteration 2")) << shown.out;

    const CommandOutcome json = RunToolThrough(
        "results export " + run + " --format json",
        Python("spread.py", "import json, sys\n"
                            "d = json.load(sys.stdin)\n"
                            "o, m = d['scenarios']\n"
                            "print(round(o['cv'], 2), o['min'], o['max'], o['unstable'], m['unstable'])\n"
                            "print([(i['othercpu'], i['disturbed']) for i in m['iterations']])\n"));
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // The script prints the rounded cv, min, max and both unstable flags, then each Media Creation
    // iteration's othercpu with its disturbed flag, which is true only for 50.0 and not for 1.5.
    EXPECT_EQ(json.out, "9.09 1000.0 1200.0 True False\n[(1.5, False), (50.0, True), (1.5, False)]\n");

    const CommandOutcome csv = RunToolThrough("results export " + run + " --format csv");
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    // Each CSV row is record, name, iteration, value; the iteration stays empty for per-scenario
    // statistics.
    for (const char* row : {"othercpu,Media Creation,2,50.0", "cv,Office Productivity,,9.09",
                            "unstable,Office Productivity,,true", "disturbed,Media Creation,,true"})
        EXPECT_TRUE(Contains(csv.out, row)) << row << "\n" << csv.out;
}

// With two or more iterations every rating carries its 95 % interval; one
// iteration gives none, and show says how to get one instead of inventing it.
TEST_F(ResultsVerbTest, ShowGivesEachRatingItsIntervalOrSaysHowToGetOne)
{
    const std::string plusMinus = "\u00b1";
    const struct {
        const char* name;
        std::vector<double> office;
        std::vector<double> media;
        const char* officeRating;
        const char* mediaRating;
        const char* overall;
        bool hint;
    } cases[] = {
        // Office Productivity 1000, 1100, 1200: t(2) 4.303 x 9.09 % / sqrt(3); the overall
        // interval comes from the iterations' own ratings 2000.00, 2097.62, 2190.89.
        {"three iterations", {1000, 1100, 1200}, {4000, 4000, 4000}, "1100.00 \u00b1 22.6 % (95 %, n = 3)",
         "4000.00 \u00b1 0.0 % (95 %, n = 3)", "Overall rating:   2097.62 \u00b1 11.3 % (95 %, n = 3)\n", false},
        {"one iteration", {1000}, {4000}, "1000.00", "4000.00", "Overall rating:   2000.00\n", true},
    };
    // SaveShapedRun is given neither a precision target nor probes here, so only the intervals and
    // the hint differ between the cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandOutcome shown =
            RunToolThrough("results show " + SaveShapedRun("run.fdr", {.office = c.office, .media = c.media}));
        ASSERT_EQ(shown.exitCode, 0) << shown.err;
        EXPECT_TRUE(Contains(LineOf(shown.out, "Office Productivity"), c.officeRating)) << shown.out;
        EXPECT_TRUE(Contains(LineOf(shown.out, "Media Creation"), c.mediaRating)) << shown.out;
        EXPECT_TRUE(Contains(shown.out, c.overall)) << shown.out;
        EXPECT_EQ(Contains(shown.out, "(one iteration gives no interval: run with -i 2 or more, or with --precision "
                                      "PERCENT, to get one)\n"),
                  c.hint)
            << shown.out;
        // With one iteration no ± sign may appear anywhere in the output.
        if (c.hint) {
            EXPECT_FALSE(Contains(shown.out, plusMinus)) << "no interval is made up\n" << shown.out;
        }
    }
}

TEST_F(ResultsVerbTest, ShowSaysWhetherThePrecisionTargetWasReached)
{
    const struct {
        const char* name;
        RunShape shape;
        const char* line;  // empty: no such line
    } cases[] = {
        {"reached",
         {.office = {1000, 1001, 1000}, .media = {4000, 4000, 4001}, .precisionTarget = 2, .maxIterations = 8,
          .reached = true},
         "Precision target: \u00b1 2 % (95 %); 3 iterations made (at most 8); reached\n"},
        {"not reached",
         {.office = {1000, 1100, 1200, 1100}, .media = {4000, 4000, 4000, 4000}, .precisionTarget = 1.25,
          .maxIterations = 4},
         "Precision target: \u00b1 1.25 % (95 %); 4 iterations made (at most 4); precision target not reached\n"},
        {"fixed iterations", {.office = {1000, 1100}, .media = {4000, 4000}}, ""},
    };
    // The target line appears only for a run with a target: "reached" made 3 of at most 8
    // iterations, and "not reached" used all 4 it was allowed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandOutcome shown = RunToolThrough("results show " + SaveShapedRun("run.fdr", c.shape));
        ASSERT_EQ(shown.exitCode, 0) << shown.err;
        if (*c.line != '\0') {
            EXPECT_TRUE(Contains(shown.out, c.line)) << shown.out;
        } else {
            EXPECT_FALSE(Contains(shown.out, "Precision target")) << shown.out;
        }
        // The not-reached note appears exactly when a target above 0 was set and not reached,
        // checked apart from the whole-line check above.
        EXPECT_EQ(Contains(shown.out, "precision target not reached"), !c.shape.reached && c.shape.precisionTarget > 0);
    }
}

TEST_F(ResultsVerbTest, ShowGivesTheProbeTimesAndSaysWhenTheMachinesSpeedChanged)
{
    const struct {
        const char* name;
        std::vector<double> probes;
        const char* line;  // empty: no such line
        bool changed;
    } cases[] = {
        {"steady", {0.200, 0.204, 0.202},
         "Speed probes:     median 0.202 s, fastest 0.200 s, slowest 0.204 s (3 probes, 2.0 % apart)\n", false},
        // A processor quota of half a core after the first iteration.
        {"slowed", {0.200, 0.400, 0.210},
         "Speed probes:     median 0.210 s, fastest 0.200 s, slowest 0.400 s (3 probes); "
         "machine speed changed (100.0 %)\n",
         true},
        {"a single probe", {0.2}, "Speed probes:     median 0.200 s, fastest 0.200 s, slowest 0.200 s (1 probe)\n",
         false},
        {"a file from before the probes", {}, "", false},
    };
    // The steady probes are (0.204 - 0.200) / 0.200 = 2.0 % apart, which counts as no change; the
    // slowed ones are (0.400 - 0.200) / 0.200 = 100.0 %, which does. The median is the middle
    // value once sorted: 0.202 and 0.210.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two iterations with fixed scores, so only the probes differ between the cases.
        const RunShape shape{.office = {1000, 1100}, .media = {4000, 4000}, .probes = c.probes};
        const CommandOutcome shown = RunToolThrough("results show " + SaveShapedRun("run.fdr", shape));
        ASSERT_EQ(shown.exitCode, 0) << shown.err;
        if (*c.line != '\0') {
            EXPECT_TRUE(Contains(shown.out, c.line)) << shown.out;
        } else {
            EXPECT_FALSE(Contains(shown.out, "Speed probes")) << shown.out;
        }
        EXPECT_EQ(Contains(shown.out, "machine speed changed"), c.changed) << shown.out;
    }
}

// Other programs read the exports: the new values come after every older
// one, and what a run does not have is null (JSON) or empty (CSV).
TEST_F(ResultsVerbTest, ExportsCarryTheIntervalsThePrecisionTargetAndTheProbes)
{
    // The script prints the last four top-level keys and the last three keys of a scenario, which
    // shows that the new keys follow every older one. It then prints the intervals, the precision
    // block and the summary of the probes.
    const std::string json = Python("quality.py", R"(import json, sys
d = json.load(sys.stdin)
print(list(d)[-4:], list(d["scenarios"][0])[-3:])
print([(s["halfwidth"], s["n"]) for s in d["scenarios"]], d["overall"]["halfwidth"], d["overall"]["n"],
      [i["rating"] for i in d["overall"]["iterations"]])
print(d["precision"])
s = d["speed"]
print([p["seconds"] for p in s["probes"]], s["median"], s["fastest"], s["slowest"], s["change"], s["changed"])
)");
    // The header row is dropped; the script lists record kinds in order of first appearance, then
    // the name, iteration and value of the interval, precision and speed rows.
    const std::string csv = Python("quality-csv.py", R"(import csv, sys
rows = list(csv.reader(sys.stdin))[1:]
kinds = []
for r in rows:
    if r[0] not in kinds:
        kinds.append(r[0])
print(kinds)
print([r[1:] for r in rows if r[0] in ("halfwidth", "n", "iterationrating", "overallhalfwidth", "overalln")])
print([r[1:] for r in rows if r[0] in ("precision", "speedprobe", "speed")])
)");
    // For probes 0.200, 0.300, 0.210 and 0.220 the median is (0.210 + 0.220) / 2 = 0.215 and the
    // change is (0.300 - 0.200) / 0.200 = 50.0 %, which counts as changed. With no probes the CSV
    // keeps its five speed summary records, empty, but has no speedprobe rows, so that kind drops
    // out of the list.
    const struct {
        const char* name;
        RunShape shape;
        const char* json;
        const char* csv;
    } cases[] = {
        {"a precision target and probes over three iterations",
         {.office = {1000, 1100, 1200}, .media = {4000, 4000, 4000}, .precisionTarget = 2, .maxIterations = 8,
          .probes = {0.200, 0.300, 0.210, 0.220}},
         "['scenarios', 'overall', 'precision', 'speed'] ['iterations', 'halfwidth', 'n']\n"
         "[(22.6, 3), (0.0, 3)] 11.3 3 [2000.0, 2097.62, 2190.89]\n"
         "{'target': 2, 'maxiterations': 8, 'iterations': 3, 'reached': False}\n"
         "[0.2, 0.3, 0.21, 0.22] 0.215 0.2 0.3 50.0 True\n",
         "['header', 'score', 'rating', 'cv', 'min', 'max', 'unstable', 'disturbed', 'overall', 'halfwidth', "
         "'n', 'iterationrating', 'overallhalfwidth', 'overalln', 'precision', 'speedprobe', 'speed']\n"
         "[['Office Productivity', '', '22.6'], ['Office Productivity', '', '3'], ['Media Creation', '', '0.0'], "
         "['Media Creation', '', '3'], ['', '1', '2000.00'], ['', '2', '2097.62'], ['', '3', '2190.89'], "
         "['', '', '11.3'], ['', '', '3']]\n"
         "[['target', '', '2'], ['maxiterations', '', '8'], ['iterations', '', '3'], ['reached', '', 'false'], "
         "['', '0', '0.200'], ['', '1', '0.300'], ['', '2', '0.210'], ['', '3', '0.220'], "
         "['median', '', '0.215'], ['fastest', '', '0.200'], ['slowest', '', '0.300'], ['change', '', '50.0'], "
         "['changed', '', 'true']]\n"},
        {"one iteration with neither",
         {.office = {1000}, .media = {4000}},
         "['scenarios', 'overall', 'precision', 'speed'] ['iterations', 'halfwidth', 'n']\n"
         "[(None, 1), (None, 1)] None 1 [2000.0]\n"
         "{'target': None, 'maxiterations': None, 'iterations': 1, 'reached': None}\n"
         "[] None None None None None\n",
         "['header', 'score', 'rating', 'cv', 'min', 'max', 'unstable', 'disturbed', 'overall', 'halfwidth', "
         "'n', 'iterationrating', 'overallhalfwidth', 'overalln', 'precision', 'speed']\n"
         "[['Office Productivity', '', ''], ['Office Productivity', '', '1'], ['Media Creation', '', ''], "
         "['Media Creation', '', '1'], ['', '1', '2000.00'], ['', '', ''], ['', '', '1']]\n"
         "[['target', '', ''], ['maxiterations', '', ''], ['iterations', '', '1'], ['reached', '', ''], "
         "['median', '', ''], ['fastest', '', ''], ['slowest', '', ''], ['change', '', ''], "
         "['changed', '', '']]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string run = SaveShapedRun("run.fdr", c.shape);
        // The options may come before the file.
        const CommandOutcome asJson = RunToolThrough("results export --format json " + run, json);
        ASSERT_EQ(asJson.exitCode, 0) << asJson.err;
        EXPECT_EQ(asJson.out, c.json);
        const CommandOutcome asCsv = RunToolThrough("results export --format csv " + run, csv);
        ASSERT_EQ(asCsv.exitCode, 0) << asCsv.err;
        EXPECT_EQ(asCsv.out, c.csv);
    }
}

TEST_F(ResultsVerbTest, JsonExportParsesAndCarriesTheSameData)
{
    // Fields are joined with | so the project name's comma and quotes stay visible; repr shows the
    // escapes in the error message.
    const std::string check = Python("check.py", R"(import json, sys
d = json.load(sys.stdin)
office = d["scenarios"][0]
print(d["project"], d["verified"], d["valid"], d["overallrating"], d["errorcode"], repr(d["errormessage"]),
      office["name"], office["group"], office["rating"], [i["score"] for i in office["iterations"]], sep="|")
)");
    const CommandOutcome complete = RunToolThrough("results export " + SaveRun("run.fdr", true) + " --format json", check);
    ASSERT_EQ(complete.exitCode, 0) << complete.err;
    EXPECT_EQ(complete.out, std::string(kProject) + "|True|True|2097.62|0|''|Office Productivity|OP|1100.0|"
                                                    "[1000.0, 1100.0, 1200.0]\n");

    // python3 -m json.tool fails on invalid JSON, so the partial run's export, with a null rating
    // and an escaped newline and tab in its message, must still parse.
    const std::string file = SaveRun("partial.fdr", false);
    EXPECT_EQ(RunToolThrough("results export " + file + " --format json", "python3 -m json.tool").exitCode, 0);
    const CommandOutcome partial = RunToolThrough("results export " + file + " --format json", check);
    ASSERT_EQ(partial.exitCode, 0) << partial.err;
    EXPECT_EQ(partial.out, std::string(kProject) + "|True|False|None|3001|'script failed:\\n\\t\"export\" step'|"
                                                   "Office Productivity|OP|None|[1000.0, 1100.0, 1200.0]\n");
}

TEST_F(ResultsVerbTest, CsvExportHasAHeaderRowAndQuotedFields)
{
    // values maps (record, name, iteration) to the value column; len(rows) includes the header
    // row.
    const std::string check = Python("check.py", R"(import csv, sys
rows = list(csv.reader(sys.stdin))
print(rows[0])
values = {(r[0], r[1], r[2]): r[3] for r in rows[1:]}
print(values[("header", "project", "")], values[("score", "Media Creation", "2")],
      values[("rating", "Office Productivity", "")], values[("overall", "", "")], len(rows), sep="|")
)");
    // The 52 rows add up as 11 + 6 + 2 + 1 + 3 + 5 x 2 + 2 x 2 + 3 + 2 + 4 + 5 + 1; with no probes
    // the speed part is its five summary records alone.
    const CommandOutcome outcome = RunToolThrough("results export " + SaveRun("run.fdr", true) + " --format csv", check);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    // 11 header records, 6 scores, 2 ratings, the overall rating, 3 shares of other work, 5 statistics
    // per scenario, per scenario its interval and count, 3 iteration ratings, the overall interval and
    // count, 4 records of the precision target, 5 of the speed probes and the header row.
    EXPECT_EQ(outcome.out, std::string("['record', 'name', 'iteration', 'value']\n") + kProject
                               + "|4000.00|1100.00|2097.62|52\n");
}

TEST_F(ResultsVerbTest, FailedSignatureIsRefusedUnlessAskedAndThenFlagged)
{
    const std::string file = SaveRun("run.fdr", true);
    std::string text = m_root.Read("run.fdr");
    // Both strings are 21 characters long, so the edit changes only the third Office Productivity
    // score, and the signature then no longer holds.
    text.replace(text.find("performance=\"1200.00\""), 21, "performance=\"1900.00\"");
    m_root.Write("run.fdr", text);

    // Each verb refuses the file with 1, exactly one error line and nothing on standard output.
    for (const char* arguments : {"results show ", "results export --format json ", "results export --format csv "}) {
        SCOPED_TRACE(arguments);
        const CommandOutcome refused = RunToolThrough(arguments + file);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(CountLines(refused.err), 1) << refused.err;
        EXPECT_TRUE(Contains(refused.err, "signature does not hold")) << refused.err;
        EXPECT_TRUE(refused.out.empty());
    }
    // --no-verify shows the altered score but marks the report UNVERIFIED, and both exports say
    // that verified is false.
    const CommandOutcome shown = RunToolThrough("results show " + file + " --no-verify");
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_TRUE(Contains(shown.out, "UNVERIFIED")) << shown.out;
    EXPECT_TRUE(Contains(shown.out, "1900.00")) << shown.out;
    const CommandOutcome json = RunToolThrough("results export " + file + " --no-verify --format json",
                                 Python("verified.py", "import json, sys\nprint(json.load(sys.stdin)['verified'])\n"));
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(json.out, "False\n");
    const CommandOutcome csv = RunToolThrough("results export --no-verify " + file + " --format csv");
    EXPECT_TRUE(Contains(csv.out, "\nheader,verified,,false\n")) << csv.out;
    // None of the verbs rewrites the file it reads.
    EXPECT_EQ(m_root.Read("run.fdr"), text);
}

// Without BENCHMARK_DIR the schema is found through the installation the
// file lies in, or else through the tool's own.
TEST_F(ResultsVerbTest, FilesAreReadWithoutBenchmarkDir)
{
    // inInstallation lies two folders below the installation that holds the schema; outside lies
    // in an unrelated temporary folder.
    std::filesystem::create_directories(m_root.Path() / "Results" / "proj");
    const std::string inInstallation = m_root.File("Results/proj/run.fdr");
    std::filesystem::copy_file(SaveRun("run.fdr", true), inInstallation);
    TempDir elsewhere;
    const std::string outside = elsewhere.File("run.fdr");
    std::filesystem::copy_file(inInstallation, outside);
    // std::nullopt unsets the variable for the rest of the test.
    ScopedEnv unset("BENCHMARK_DIR", std::nullopt);
    for (const std::string& file : {inInstallation, outside}) {
        const CommandOutcome outcome = RunToolThrough("results show " + ShellQuote(file));
        EXPECT_EQ(outcome.exitCode, 0) << file << ": " << outcome.err;
        EXPECT_TRUE(Contains(outcome.out, "Media Creation")) << outcome.out;
    }
}

TEST_F(ResultsVerbTest, BadInputGivesOneLineAndExitCode2)
{
    const std::string good = SaveRun("run.fdr", true);
    const std::string saved = m_root.Read("run.fdr");
    // The bad files are a missing one, one that is not XML, and one whose bitness tags are both
    // renamed so that it parses but fails the schema, even with --no-verify; the malformed command
    // lines count as bad input too.
    m_root.Write("text.fdr", "not < xml");
    std::string misspelt = saved;
    misspelt.replace(misspelt.find("<bitness>"), 9, "<bitnes>");
    misspelt.replace(misspelt.find("</bitness>"), 10, "</bitnes>");
    m_root.Write("misspelt.fdr", misspelt);
    const std::string cases[] = {
        "results show " + m_root.File("missing.fdr"),
        "results export " + m_root.File("missing.fdr") + " --format json --no-verify",
        "results show " + m_root.File("text.fdr"),
        "results show " + m_root.File("misspelt.fdr") + " --no-verify",
        "results show",
        "results " + good,
        "results list " + good,
        "results export " + good,
        "results export " + good + " --format xml",
        "results show " + good + " --format json",
        "results show " + good + " --bogus x",
    };
    for (const std::string& arguments : cases) {
        const CommandOutcome outcome = RunToolThrough(arguments);
        EXPECT_EQ(outcome.exitCode, 2) << arguments;
        EXPECT_EQ(CountLines(outcome.err), 1) << arguments << ": " << outcome.err;
        EXPECT_TRUE(outcome.out.empty()) << arguments;
    }
    // Neither the good file nor the misspelt one is changed by the failed runs.
    EXPECT_EQ(m_root.Read("run.fdr"), saved);
    EXPECT_EQ(m_root.Read("misspelt.fdr"), misspelt);
    // The help text lists the show and export usage.
    EXPECT_TRUE(Contains(RunToolThrough("--help").out, "results show|export FILE"));
}

// The cells of a Markdown table row, its label first.
std::vector<std::string> MarkdownCells(const std::string& row)
{
    // For example, "| File | a | b |" gives the inner "File | a | b" and the cells File, a and b.
    // A row shorter than four characters, or one without the "| " and " |" edges, gives no cells,
    // which the size checks in the tests then catch.
    std::vector<std::string> cells;
    if (row.size() < 4 || row.compare(0, 2, "| ") != 0 || row.compare(row.size() - 2, 2, " |") != 0)
        return cells;
    const std::string inner = row.substr(2, row.size() - 4);
    for (size_t start = 0;;) {
        const size_t end = inner.find(" | ", start);
        cells.push_back(inner.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return cells;
        start = end + 3;
    }
}

// The reference run (#1, with its processor), a run 10 % faster in every
// scenario and, in a folder with it, a run that failed after Office
// Productivity.
class ResultsCompareTest : public ResultsVerbTest {
protected:
    // The base SetUp runs first, so the schema, groups and BENCHMARK_DIR are in place. Only the
    // reference stores the system description; the failed run at half speed holds Office
    // Productivity 500, 550 and 600 with no Media Creation.
    void SetUp() override
    {
        ResultsVerbTest::SetUp();
        std::filesystem::create_directories(m_root.Path() / "more");
        m_reference = SaveRun("reference.fdr", true, 1.0, true);
        m_faster = SaveRun("more/faster.fdr", true, 1.1);
        m_failed = SaveRun("more/failed.fdr", false, 0.5);
    }

    std::string m_reference;
    std::string m_faster;
    std::string m_failed;
};

TEST_F(ResultsCompareTest, TwoFilesSideBySideWithRatiosAndSpreads)
{
    // The Markdown form doubles the project name's backslash and keeps its quotes and comma as
    // they are.
    const std::string kMarkdownProject = "Lab \"A\", back\\\\slash \xc3\xa4";  // the backslash escaped
    const CommandOutcome markdown = RunToolThrough("results compare " + m_reference + " " + m_faster
                                                   + " --format markdown");
    ASSERT_EQ(markdown.exitCode, 0) << markdown.err;
    // The faster run's Office Productivity ratio of 1.10 stays within noise against a cv of 9.1 %
    // per iteration, but Media Creation's 1.10 is significant because its three scores do not
    // vary. The overall 2307.38 is 2097.62 times 1.1.
    EXPECT_EQ(markdown.out, "|  | #1 | #2 |\n"
                            "| --- | ---: | ---: |\n"
                            "| File | " + m_reference + " | " + m_faster + " |\n"
                            "| Project | " + kMarkdownProject + " | " + kMarkdownProject + " |\n"
                            "| Processor | Example Ryzen 7 5800U with Radeon Graphics | unknown |\n"
                            "| Completed | 2014-06-02 18:05:00 | 2014-06-02 18:05:00 |\n"
                            "| Signature | verified | verified |\n"
                            "| Run | complete | complete |\n"
                            "| Speed probe | - | - |\n"
                            "| Office Productivity | 1100.00 \u00b1 22.6 % (95 %, n = 3) x1.00 cv 9.1% unstable | "
                            "1210.00 \u00b1 22.6 % (95 %, n = 3) x1.10 within noise cv 9.1% unstable |\n"
                            "| Media Creation | 4000.00 \u00b1 0.0 % (95 %, n = 3) x1.00 cv 0.0% disturbed | "
                            "4400.00 \u00b1 0.0 % (95 %, n = 3) x1.10 significant cv 0.0% disturbed |\n"
                            "| Overall rating | 2097.62 \u00b1 11.3 % (95 %, n = 3) x1.00 | "
                            "2307.38 \u00b1 11.3 % (95 %, n = 3) x1.10 within noise |\n");

    const CommandOutcome text = RunToolThrough("results compare " + m_reference + " " + m_faster);
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_TRUE(Contains(text.out, "\nOverall rating       2097.62 \u00b1 11.3 % (95 %, n = 3) x1.00")) << text.out;
    // Text is the default format, so naming it explicitly changes nothing.
    EXPECT_EQ(RunToolThrough("results compare " + m_reference + " " + m_faster + " --format text").out, text.out);
}

// A debug run (no reboots, fewer checks) says in its column that it is not
// for publishing.
TEST_F(ResultsCompareTest, ADebugRunIsMarkedNotValidForPublication)
{
    const std::string debug = SaveRun("debug.fdr", true, 1.0, false, true);
    const CommandOutcome compared = RunToolThrough("results compare " + m_reference + " " + debug
                                                   + " --format markdown");
    ASSERT_EQ(compared.exitCode, 0) << compared.err;
    // The debug run's Run cell is "complete" followed by the publication note.
    EXPECT_TRUE(Contains(compared.out, "| Run | complete | complete, debug run: not valid for publication |\n"))
        << compared.out;
}

// A folder brings its files in path order; the failed run shows its error and
// no rating where it has none.
TEST_F(ResultsCompareTest, AFolderAndAFailedRunInEveryMachineFormat)
{
    // A folder argument adds its files in path order, so the results read reference, failed,
    // faster, and the text table gets a #3 column.
    const std::string files = m_reference + " " + m_root.File("more");
    const CommandOutcome json = RunToolThrough("results compare " + files + " --format json",
                                               Python("compare.py", R"(import json, sys
d = json.load(sys.stdin)
print(d["scenarios"])
for r in d["results"]:
    print(r["file"].rsplit("/", 1)[1], r["verified"], r["valid"], r["errorcode"], r["overall"],
          [(s["name"], s["rating"], s["ratio"], s["spread"]) for s in r["scenarios"]])
    print(" ", [(s["halfwidth"], s["n"], s["verdict"]) for s in r["scenarios"]], r["speed"])
)"));
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // Halving every score leaves the spread unchanged, so the failed run keeps an Office
    // Productivity spread of 9.1 with n 3, but it has no ratings, no ratios and no Media Creation
    // statistics. The reference gets ratio 1.0 and no verdict.
    EXPECT_EQ(json.out,
              "['Office Productivity', 'Media Creation']\n"
              "reference.fdr True True 0 {'rating': 2097.62, 'ratio': 1.0, 'spread': None, "
              "'halfwidth': 11.3, 'n': 3, 'verdict': None} "
              "[('Office Productivity', 1100.0, 1.0, 9.1), ('Media Creation', 4000.0, 1.0, 0.0)]\n"
              "  [(22.6, 3, None), (0.0, 3, None)] {'median': None, 'probes': 0, 'change': None, 'changed': None}\n"
              "failed.fdr True False 3001 {'rating': None, 'ratio': None, 'spread': None, "
              "'halfwidth': None, 'n': 0, 'verdict': None} "
              "[('Office Productivity', None, None, 9.1), ('Media Creation', None, None, None)]\n"
              "  [(22.6, 3, None), (None, 0, None)] {'median': None, 'probes': 0, 'change': None, 'changed': None}\n"
              "faster.fdr True True 0 {'rating': 2307.38, 'ratio': 1.1, 'spread': None, "
              "'halfwidth': 11.3, 'n': 3, 'verdict': 'within noise'} "
              "[('Office Productivity', 1210.0, 1.1, 9.1), ('Media Creation', 4400.0, 1.1, 0.0)]\n"
              "  [(22.6, 3, 'within noise'), (0.0, 3, 'significant')] "
              "{'median': None, 'probes': 0, 'change': None, 'changed': None}\n");

    // The script gets the project name as its first argument to compare the project column; it
    // prints columns 7 to 11 as a list and the newer columns joined by commas.
    const CommandOutcome csv = RunToolThrough("results compare " + files + " --format csv",
                                              Python("compare-csv.py", R"(import csv, sys
rows = list(csv.reader(sys.stdin))
print(rows[0])
for r in rows[1:]:
    print(r[0].rsplit("/", 1)[1], r[1] == sys.argv[1], r[7:12], ",".join(r[12:]))
)") + " " + ShellQuote(kProject));
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    // The columns that came with the intervals follow every older one.
    EXPECT_EQ(csv.out, "['file', 'project', 'processor', 'completiondate', 'verified', 'valid', 'errorcode', "
                       "'kind', 'name', 'rating', 'ratio', 'spread', 'halfwidth', 'n', 'verdict', 'probemedian', "
                       "'probes', 'speedchange', 'speedchanged']\n"
                       "reference.fdr True ['scenario', 'Office Productivity', '1100.00', '1.000', '9.1'] "
                       "22.6,3,,,0,,\n"
                       "reference.fdr True ['scenario', 'Media Creation', '4000.00', '1.000', '0.0'] 0.0,3,,,0,,\n"
                       "reference.fdr True ['overall', '', '2097.62', '1.000', ''] 11.3,3,,,0,,\n"
                       "failed.fdr True ['scenario', 'Office Productivity', '', '', '9.1'] 22.6,3,,,0,,\n"
                       "failed.fdr True ['scenario', 'Media Creation', '', '', ''] ,0,,,0,,\n"
                       "failed.fdr True ['overall', '', '', '', ''] ,0,,,0,,\n"
                       "faster.fdr True ['scenario', 'Office Productivity', '1210.00', '1.100', '9.1'] "
                       "22.6,3,within noise,,0,,\n"
                       "faster.fdr True ['scenario', 'Media Creation', '4400.00', '1.100', '0.0'] "
                       "0.0,3,significant,,0,,\n"
                       "faster.fdr True ['overall', '', '2307.38', '1.100', ''] 11.3,3,within noise,,0,,\n");

    const CommandOutcome text = RunToolThrough("results compare " + files);
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The failed run's error is printed with the message's newline and tab shown as spaces.
    EXPECT_TRUE(Contains(text.out, "error 3001: script failed:  \"export\" step")) << text.out;
    EXPECT_TRUE(Contains(text.out, "#3")) << text.out;
}

// The verdict on a ratio comes from Welch's test over the iterations' values:
// the scenario scores, or the iterations' own overall ratings.
TEST_F(ResultsCompareTest, EachRatioSaysWhetherItIsWithinNoiseOrSignificant)
{
    const struct {
        const char* name;
        RunShape other;
        const char* office;
        const char* media;
        const char* overall;
    } cases[] = {
        {"the same machine again", {.office = {1100, 1000, 1200}, .media = {4000, 4000, 4000}},
         "x1.00 within noise", "x1.00 within noise", "x1.00 within noise"},
        {"a machine 30 % faster", {.office = {1300, 1430, 1560}, .media = {5200, 5200, 5200}},
         "x1.30 significant", "x1.30 significant", "x1.30 significant"},
        // Office Productivity is 10 % faster, well inside its spread of 9 % an iteration.
        {"Office Productivity 10 % faster", {.office = {1100, 1210, 1320}, .media = {4000, 4000, 4000}},
         "x1.10 within noise", "x1.00 within noise", "x1.05 within noise"},
        {"one iteration", {.office = {1300}, .media = {5200}}, "x1.18", "x1.30", "x1.24"},
    };
    // Ratios are taken against this run. In the one-iteration case, Office Productivity 1300 /
    // 1100 = 1.18, Media Creation 5200 / 4000 = 1.30, and the overall sqrt(1300 * 5200) = 2600
    // over 2097.62 gives 1.24. Office Productivity 1100, 1210 and 1320 average 1210 for x1.10, and
    // sqrt(1210 * 4000) = 2200 gives the overall x1.05.
    const RunShape reference{
        .office = {1000, 1100, 1200}, .media = {4000, 4000, 4000}, .probes = {0.200, 0.204, 0.202}};
    const std::string first = SaveShapedRun("first.fdr", reference);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandOutcome compared = RunToolThrough("results compare --format markdown " + first + " "
                                                       + SaveShapedRun("other.fdr", c.other));
        ASSERT_EQ(compared.exitCode, 0) << compared.err;
        // Each row splits into its label, the reference cell and the other cell, hence three
        // cells.
        const std::vector<std::string> office = MarkdownCells(LineOf(compared.out, "| Office Productivity"));
        const std::vector<std::string> media = MarkdownCells(LineOf(compared.out, "| Media Creation"));
        const std::vector<std::string> overall = MarkdownCells(LineOf(compared.out, "| Overall rating"));
        ASSERT_EQ(office.size(), 3u) << compared.out;
        ASSERT_EQ(media.size(), 3u) << compared.out;
        ASSERT_EQ(overall.size(), 3u) << compared.out;
        EXPECT_TRUE(Contains(office[2], c.office)) << compared.out;
        EXPECT_TRUE(Contains(media[2], c.media)) << compared.out;
        EXPECT_TRUE(Contains(overall[2], c.overall)) << compared.out;
        for (const auto* row : {&office, &media, &overall}) {
            EXPECT_FALSE(Contains((*row)[1], "within noise") || Contains((*row)[1], "significant"))
                << "the reference gets no verdict on itself\n" << compared.out;
            if (c.other.office.size() == 1) {
                EXPECT_FALSE(Contains((*row)[2], "within noise") || Contains((*row)[2], "significant"))
                    << "no verdict on a single iteration\n" << compared.out;
            }
        }
        // Only the reference was saved with probes, and the median of 0.200, 0.204 and 0.202 is
        // 0.202; the other run has none and shows a dash.
        EXPECT_EQ(LineOf(compared.out, "| Speed probe"), "| Speed probe | 0.202 s (median of 3) | - |") << compared.out;
    }
}

// The others are compared; the tampered file is named with its reason under
// the table and on standard error, and the exit status says one was left out.
TEST_F(ResultsCompareTest, ATamperedFileIsLeftOutByNameUnlessShownMarked)
{
    std::string text = m_root.Read("more/faster.fdr");
    // 1320.00 is the third Office Productivity score of the run saved at speed 1.1, and the
    // replacement has the same length.
    text.replace(text.find("performance=\"1320.00\""), 21, "performance=\"1900.00\"");
    m_root.Write("more/faster.fdr", text);

    const CommandOutcome refused = RunToolThrough("results compare " + m_reference + " " + m_faster + " " + m_failed
                                                  + " --format markdown");
    // Leaving one file out gives 1, yet the other two are still compared: the table has columns
    // only for the reference and the failed run.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(Contains(refused.err, m_faster + ": the signature does not hold")) << refused.err;
    EXPECT_TRUE(Contains(refused.out, "| File | " + m_reference + " | " + m_failed + " |\n")) << refused.out;
    EXPECT_TRUE(Contains(refused.out, "**Left out of the comparison:**\n\n- `" + m_faster + "`: the signature does not hold"))
        << refused.out;
    const CommandOutcome asText = RunToolThrough("results compare " + m_reference + " " + m_faster + " " + m_failed);
    EXPECT_EQ(asText.exitCode, 1);
    EXPECT_TRUE(Contains(asText.out, "Left out of the comparison:\n  " + m_faster + ": the signature does not hold"))
        << asText.out;

    // Nothing left to compare is said as such.
    const CommandOutcome none = RunToolThrough("results compare " + m_faster + " " + m_faster);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.out.empty()) << none.out;
    EXPECT_TRUE(Contains(none.err, "none of the results files could be compared")) << none.err;

    const CommandOutcome marked = RunToolThrough("results compare --no-verify " + m_reference + " " + m_faster
                                                 + " --format markdown");
    EXPECT_EQ(marked.exitCode, 0) << marked.err;
    EXPECT_TRUE(Contains(marked.out, "| Signature | verified | UNVERIFIED |\n")) << marked.out;
    // The tampered file is left as the test wrote it.
    EXPECT_EQ(m_root.Read("more/faster.fdr"), text);
}

TEST_F(ResultsCompareTest, BadInputGivesOneLineAndExitCode2)
{
    std::filesystem::create_directories(m_root.Path() / "empty");
    // After folders are expanded, compare needs at least two files: one file alone, or one beside
    // an empty folder, is bad input, as are a missing file, an unknown or missing format, and
    // --lang.
    const std::string cases[] = {
        "results compare",
        "results compare " + m_reference,
        "results compare " + m_reference + " " + m_root.File("empty"),
        "results compare " + m_reference + " " + m_root.File("missing.fdr"),
        "results compare " + m_reference + " " + m_faster + " --format xml",
        "results compare " + m_reference + " " + m_faster + " --format",
        "results compare " + m_reference + " " + m_faster + " --lang de",
    };
    for (const std::string& arguments : cases) {
        const CommandOutcome outcome = RunToolThrough(arguments);
        EXPECT_EQ(outcome.exitCode, 2) << arguments;
        EXPECT_EQ(CountLines(outcome.err), 1) << arguments << ": " << outcome.err;
        EXPECT_TRUE(outcome.out.empty()) << arguments;
    }
}

// Under a UTF-8 locale the processor's name and the signs are themselves;
// under one that cannot show them they get ASCII stand-ins, never stray bytes.
TEST_F(ResultsCompareTest, NonAsciiTextIsRightUnderEveryLocale)
{
    // Set before SaveRun so that the stored description names this processor, which holds a
    // registered sign and a trade mark sign.
    m_cpuName = "Intel\u00ae Core\u2122 i7-8700";
    const std::string intel = SaveRun("intel.fdr", true, 1.0, true);
    const struct {
        const char* locale;
        const char* processor;
        const char* overall;
    } cases[] = {
        {"C.UTF-8", "Intel\u00ae Core\u2122 i7-8700", "2097.62 \u00b1 11.3 % (95 %, n = 3)"},
        {"C", "Intel(R) Core(TM) i7-8700", "2097.62 +/- 11.3 % (95 %, n = 3)"},
    };
    for (const auto& c : cases) {
        // ScopedEnv puts the fixture's UTF-8 locale back after each case.
        ScopedEnv locale("LC_ALL", std::string(c.locale));
        const CommandOutcome text = RunToolThrough("results compare " + intel + " " + m_faster);
        ASSERT_EQ(text.exitCode, 0) << c.locale << ": " << text.err;
        EXPECT_TRUE(Contains(LineOf(text.out, "Processor"), c.processor)) << c.locale << ": " << text.out;
        EXPECT_TRUE(Contains(LineOf(text.out, "Overall rating"), c.overall)) << c.locale << ": " << text.out;
        // Under the C locale every output byte must be ASCII.
        if (std::string(c.locale) == "C")
            EXPECT_TRUE(std::all_of(text.out.begin(), text.out.end(), [](char b) { return (b & 0x80) == 0; }))
                << text.out;
        // The second file's column starts in the same terminal column on every
        // row, the stand-ins' extra characters counted; the legend below fits
        // 80 columns.
        const std::string header = text.out.substr(0, text.out.find('\n'));
        // Column where #2 starts in the header; the overall row must start 2307.38 in that same
        // column, which holds only if padding counts the three-character "+/-" in place of the
        // one-character sign.
        const size_t secondColumn = ShownColumns(header.substr(0, header.find("#2")));
        const std::string overall = LineOf(text.out, "Overall rating");
        EXPECT_EQ(ShownColumns(overall.substr(0, overall.find("2307.38"))), secondColumn) << c.locale << ":\n"
                                                                                        << text.out;
        // The legend is everything after the first blank line.
        const std::string legend = text.out.substr(text.out.find("\n\n") + 2);
        for (const std::string& line : Lines(legend))
            EXPECT_LT(ShownColumns(line), 80u) << c.locale << ": " << line;
    }
}

// A folder's links to folders are not walked (here one back to the folder
// above, which holds another results file) and a link to a file already
// listed adds nothing: each file once.
TEST_F(ResultsCompareTest, AFolderListsEachFileOnceAndFollowsNoLinkToAFolder)
{
    // up points back at the folder above, whose reference.fdr must not come in; same.fdr points at
    // faster.fdr, and the expected list names faster.fdr alone, not same.fdr.
    std::filesystem::create_directory_symlink("..", m_root.Path() / "more" / "up");
    std::filesystem::create_symlink("faster.fdr", m_root.Path() / "more" / "same.fdr");
    const CommandOutcome json = RunToolThrough("results compare " + m_root.File("more") + " --format json",
                                               Python("files.py", R"(import json, sys
print([r["file"].rsplit("/", 1)[1] for r in json.load(sys.stdin)["results"]])
)"));
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out, "['failed.fdr', 'faster.fdr']\n");
}
