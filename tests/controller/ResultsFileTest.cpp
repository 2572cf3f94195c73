/*
 * Tests ResultsFile end to end. Results are built from MeasureItem data by MakeResult and added
 * with AddResultItem. Scenario and overall scores are generated against the three groups OP, MC
 * and FA. Runs are then saved to XML, checked against the results schema and the signature, and
 * read back. The fixture gives each test a temporary installation root, points BENCHMARK_DIR at it
 * and copies this source tree's Results.xsd into Config/Schema, so both checked parsing and
 * xmllint use that copy. Most tests start from FillFinishedRun, whose OP mean is 1000 and MC mean
 * 4000, and expected numbers are compared as two-decimal text through Two.
 */
#include "ResultsFile.h"

#include "AnsiCodePage.h"
#include "KeyText.h"
#include "Xml2Document.h"
#include "Xml2Schema.h"

#include "LogCapture.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Reads the file in binary mode, so there is no newline translation and saved files can be
// compared byte for byte. A file that cannot be opened gives an empty string, because inserting
// its buffer copies no characters.
std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The schema of this source tree: TARVIK_SOURCE_DIR when the test runner
// sets it, otherwise found from this file's own place in the tree.
std::string SchemaSource()
{
    const char* source = std::getenv("TARVIK_SOURCE_DIR");
    // An empty TARVIK_SOURCE_DIR counts as unset. The fallback root lies three levels above this
    // file, e.g. <root>/tests/controller/ResultsFileTest.cpp gives <root>.
    const std::filesystem::path root = source != nullptr && *source != '\0'
                                           ? std::filesystem::path(source)
                                           : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    return (root / "installation" / "Config" / "Schema" / "Results.xsd").string();
}

// One recorded result: the scenario name, the id of its group, the iteration it belongs to and its
// score. A score of -1 marks a failed result in the cases below.
struct Score {
    const char* scenario;
    const char* group;
    int iteration;
    double score;
};

// Builds a ResultItem from a MeasureItem the way a run would. The scenario path comes from the
// group id, e.g. OP gives %BENCHMARK_DIR%/Scenarios/OP.scn. The item keeps only the group's id,
// drops the group pointer and comes out with inIteration false, as
// ResultItemCopiesTheMeasurementWithoutItsGroup checks. Index 7 and measuretime 30 are the values
// other tests expect back.
std::unique_ptr<ResultItem> MakeResult(const Score& score, GroupItem* group)
{
    MeasureItem measure;
    measure.index = 7;
    measure.inIteration = true;
    measure.type = "scenario";
    measure.value = wxString("%BENCHMARK_DIR%/Scenarios/") + score.group + ".scn";
    measure.section = "scripts";
    measure.group = group;
    measure.measuretime = 30;
    auto item = std::make_unique<ResultItem>(measure);
    item->iteration = score.iteration;
    item->score = score.score;
    item->name = score.scenario;
    item->version = "1.0";
    return item;
}

// The three groups of the benchmark; OP and MC count towards the rating.
class Groups {
public:
    Groups()
    {
        // OP and MC are marked overall and FA is not; the scoring cases rely on FA scores being
        // left out of the rating.
        for (auto [id, overall] : {std::pair{"OP", true}, {"MC", true}, {"FA", false}}) {
            auto group = std::make_unique<GroupItem>();
            group->id = id;
            group->overall = overall;
            // The raw pointer is taken before the move. m_owned keeps the groups alive as long as
            // the fixture, and m_refs is the list handed to the score generators.
            m_refs.push_back(group.get());
            m_owned.push_back(std::move(group));
        }
    }
    // Linear search by id. An unknown id such as "none" yields nullptr, which MakeResult then
    // stores as an item without a group.
    GroupItem* Find(const wxString& id) const
    {
        for (GroupItem* group : m_refs) {
            if (group->id == id)
                return group;
        }
        return nullptr;
    }
    const GroupRefList& Refs() const { return m_refs; }

private:
    GroupItemList m_owned;
    GroupRefList m_refs;
};

// ASSERT_TRUE in a void helper returns only from this helper. A rejected item therefore skips the
// remaining scores while the calling test goes on, so callers check item counts where it matters.
void Record(ResultsFile& results, const Groups& groups, std::initializer_list<Score> scores)
{
    for (const Score& score : scores)
        ASSERT_TRUE(results.AddResultItem(MakeResult(score, groups.Find(score.group))));
}

// Formats with exactly two decimals in the C locale, e.g. 2000 gives "2000.00" and -1 gives
// "-1.00", so comparisons don't depend on exact binary values.
wxString Two(double value)
{
    return wxString::FromCDouble(value, 2);
}

// An installation root whose Config/Schema holds the results schema of this
// source tree, found through BENCHMARK_DIR like the programs find it.
class ResultsFileTest : public testing::Test {
protected:
    // Member initializers have already run here: m_root exists and BENCHMARK_DIR points at it, so
    // the copied schema sits where that variable leads.
    void SetUp() override
    {
        std::filesystem::create_directories(m_root.Path() / "Config" / "Schema");
        m_schema = m_root.File("Config/Schema/Results.xsd");
        std::filesystem::copy_file(SchemaSource(), m_schema);
        // Released both here and in TearDown, so each test starts and ends without a search list
        // left by earlier lookups.
        Xml2Schema::ReleaseSearchList();
    }
    void TearDown() override { Xml2Schema::ReleaseSearchList(); }

    // A finished run of OP and MC over three iterations.
    void FillFinishedRun(ResultsFile& results)
    {
        results.SetBenchmark("Tarvik 2014");
        results.SetVersion("1.5.1.47");
        results.SetBitness("64");
        // The project name holds a non-ASCII letter and the XML special characters &, < and ", so
        // saving has to escape them and reading has to restore them.
        results.SetProjectName(wxString::FromUTF8("Büro & <Labor> \"7\""));
        results.SetIterationCount(3);
        results.SetSystemConditioning(true);
        results.SetCommandLine("tarvik2014 -p Lab -i 3");
        results.SetValid(true);
        results.SetCompletionDate(wxDateTime(14, wxDateTime::Mar, 2014, 9, 26, 53));
        // OP averages (900.25 + 1000 + 1099.75) / 3 = 1000 and MC averages (3990 + 4000 + 4010) /
        // 3 = 4000. The rating is their geometric mean, sqrt(1000 x 4000) = 2000.
        Record(results, m_groups,
               {{"Office Productivity", "OP", 1, 900.25}, {"Media Creation", "MC", 1, 3990},
                {"Office Productivity", "OP", 2, 1000}, {"Media Creation", "MC", 2, 4000},
                {"Office Productivity", "OP", 3, 1099.75}, {"Media Creation", "MC", 3, 4010}});
        // Called in the same order as in the scoring test: scenario scores first, then the overall
        // score.
        ASSERT_TRUE(results.GenerateScenarioScores(m_groups.Refs()));
        ASSERT_TRUE(results.GenerateOverallScore(m_groups.Refs()));
    }

    int XmlLint(const std::string& file) const
    {
        // Both paths are wrapped in single quotes for the shell and all output is discarded, so
        // only the exit status of std::system is checked: 0 means the file validated against the
        // copied schema.
        const std::string command = "xmllint --noout --schema '" + m_schema + "' '" + file + "' >/dev/null 2>&1";
        return std::system(command.c_str());
    }

    TempDir m_root;
    // Declared after m_root because members initialize in declaration order and this one reads
    // m_root.Path(). BENCHMARK_DIR stays set for the fixture's lifetime.
    ScopedEnv m_dir{"BENCHMARK_DIR", m_root.Path().string()};
    std::string m_schema;
    Groups m_groups;
};

} // namespace

// One scoring case: whether the run is valid, the scores recorded, the expected two-decimal mean
// per scenario (asked for as iteration 0) and the expected overall rating.
struct ScoringCase {
    const char* description;
    bool valid;
    std::vector<Score> scores;
    std::vector<std::pair<const char*, const char*>> expectedScenarioScores;
    const char* expectedRating;
};

TEST_F(ResultsFileTest, ScenarioScoresAndRatingFollowTheRecordedScores)
{
    // OP (1000 + 1100 + 1200) / 3 = 1100 with MC 1100 gives a rating of 1100, and OP 1000 with MC
    // 4000 gives sqrt(4,000,000) = 2000. FA's 9000 is averaged but left out of the rating, and
    // with MC missing the rating is -1. One -1 iteration makes OP's mean -1, and the rating with
    // it. A repeated iteration 1 replaces 1000 by 3000, so sqrt(3000 x 3000) = 3000, and an
    // invalid run generates nothing and keeps -1.
    const ScoringCase cases[] = {
        {"mean over three iterations", true,
         {{"Office", "OP", 1, 1000}, {"Office", "OP", 2, 1100}, {"Office", "OP", 3, 1200}, {"Media", "MC", 1, 1100}},
         {{"Office", "1100.00"}, {"Media", "1100.00"}},
         "1100.00"},
        {"geometric mean of the rated groups", true,
         {{"Office", "OP", 1, 1000}, {"Media", "MC", 1, 4000}},
         {{"Office", "1000.00"}, {"Media", "4000.00"}},
         "2000.00"},
        {"a group outside the rating changes nothing", true,
         {{"Office", "OP", 1, 1000}, {"Media", "MC", 1, 4000}, {"Data", "FA", 1, 9000}},
         {{"Data", "9000.00"}},
         "2000.00"},
        {"only one of the rated groups run", true,
         {{"Office", "OP", 1, 1000}, {"Office", "OP", 2, 1200}},
         {{"Office", "1100.00"}},
         "-1.00"},
        {"a failed iteration: no mean for it and no rating", true,
         {{"Office", "OP", 1, 1000}, {"Office", "OP", 2, -1}, {"Office", "OP", 3, 1200},
          {"Media", "MC", 1, 3000}, {"Media", "MC", 2, 5000}},
         {{"Office", "-1.00"}, {"Media", "4000.00"}},
         "-1.00"},
        {"a second result for the same iteration replaces the score", true,
         {{"Office", "OP", 1, 1000}, {"Office", "OP", 1, 3000}, {"Media", "MC", 1, 3000}},
         {{"Office", "3000.00"}},
         "3000.00"},
        {"an invalid run gets nothing", false,
         {{"Office", "OP", 1, 1000}, {"Media", "MC", 1, 4000}},
         {{"Office", "-1.00"}},
         "-1.00"},
    };
    for (const ScoringCase& c : cases) {
        SCOPED_TRACE(c.description);
        // A fresh ResultsFile per case, so scores from one case cannot leak into the next.
        ResultsFile results;
        results.SetValid(c.valid);
        for (const Score& score : c.scores)
            ASSERT_TRUE(results.AddResultItem(MakeResult(score, m_groups.Find(score.group))));
        // Both generators must report success exactly when the run is marked valid.
        EXPECT_EQ(results.GenerateScenarioScores(m_groups.Refs()), c.valid);
        EXPECT_EQ(results.GenerateOverallScore(m_groups.Refs()), c.valid);
        // Iteration 0 asks for the scenario's mean over its iterations, not for a single
        // iteration.
        for (const auto& [scenario, expected] : c.expectedScenarioScores)
            EXPECT_EQ(Two(results.GetScenarioScore(scenario, 0)), expected) << scenario;
        EXPECT_EQ(Two(results.GetOverallPerformance()), c.expectedRating);
    }
}

TEST_F(ResultsFileTest, SecondResultForTheSameIterationIsNotStoredTwice)
{
    ResultsFile results;
    LogCapture log;
    // Office iteration 1 is recorded twice. The second result (900) replaces the first (1000)
    // instead of adding a third item.
    Record(results, m_groups, {{"Office", "OP", 1, 1000}, {"Office", "OP", 2, 1100}, {"Office", "OP", 1, 900}});
    EXPECT_EQ(results.GetResultItemCount(), 2);
    EXPECT_EQ(results.GetScenarioScore("Office", 1), 900);
    EXPECT_EQ(results.GetScenarioScore("Office", 2), 1100);
    // An iteration never recorded, a negative iteration and an unknown scenario all give -1 rather
    // than failing.
    EXPECT_EQ(results.GetScenarioScore("Office", 3), -1);
    EXPECT_EQ(results.GetScenarioScore("Office", -1), -1);
    EXPECT_EQ(results.GetScenarioScore("Other", 1), -1);
    EXPECT_TRUE(log.Has(wxLOG_Info, "ResultsFile::AddResultItem: result already exist."));

    EXPECT_FALSE(results.AddResultItem(nullptr));
    EXPECT_TRUE(log.Has(wxLOG_Warning, "ResultsFile::AddResultItem: failed to add null measurement"));
    // With two items stored, index 2 is one past the end and gives nullptr along with an info
    // message.
    EXPECT_EQ(results.GetResultItem(2), nullptr);
    EXPECT_TRUE(log.Has(wxLOG_Info, "ResultsFile::GetResultItem: index 2 out of range"));
}

TEST_F(ResultsFileTest, RetriedScenarioReplacesEverythingTheFirstAttemptMeasured)
{
    ResultsFile results;
    auto first = MakeResult({"Office", "OP", 1, 700}, m_groups.Find("OP"));
    // The first attempt differs from the retry in score, other CPU, measure time and index, so the
    // test can see which values survive.
    first->otherCpu = 45.0;  // the first attempt was disturbed, then failed
    first->measuretime = 99;
    ASSERT_TRUE(results.AddResultItem(std::move(first)));
    auto retry = MakeResult({"Office", "OP", 1, 1000}, m_groups.Find("OP"));
    retry->otherCpu = 1.5;
    retry->index = 12;
    // Same scenario and iteration as the first attempt, so the retry replaces it rather than being
    // stored as a second item.
    ASSERT_TRUE(results.AddResultItem(std::move(retry)));
    ASSERT_EQ(results.GetResultItemCount(), 1);
    const ResultItem* kept = results.GetResultItem(0);
    EXPECT_EQ(kept->score, 1000);
    EXPECT_EQ(kept->otherCpu, 1.5);
    EXPECT_FALSE(kept->IsDisturbed());
    EXPECT_EQ(kept->measuretime, 30);
    // The measured values come from the retry, but the retry's index 12 is dropped and the stored
    // item keeps index 7 from the first attempt.
    EXPECT_EQ(kept->index, 7) << "the item keeps its place in the run";
}

TEST_F(ResultsFileTest, PrecisionTargetSpeedProbesAndIterationRatingsAreKept)
{
    ResultsFile written;
    FillFinishedRun(written);
    written.SetPrecisionTarget(2.0);
    written.SetMaxIterations(8);
    written.SetPrecisionReached(true);
    written.AddSpeedProbe(0, 0.3012);
    written.AddSpeedProbe(1, 0.30456);
    // This probe has the same afterIteration as the one before, so it replaces 0.30456, and three
    // probes remain: after 0, 1 and 3.
    written.AddSpeedProbe(1, 0.3051);  // taken again at the same place: replaces
    written.AddSpeedProbe(3, 0.2999);
    const std::string file = m_root.File("precise.fdr");
    ASSERT_TRUE(written.Save(file));
    EXPECT_EQ(XmlLint(file), 0);

    Xml2Document document;
    ASSERT_TRUE(document.ParseFile(file, true));
    const Xml2Node precision = document.FindNode("/results/data/precision");
    // The target is written with two decimals. The iterations attribute matches the iteration
    // count of 3, not maxiterations.
    EXPECT_EQ(precision.GetAttribute("target"), "2.00");
    EXPECT_EQ(precision.GetAttribute("maxiterations"), "8");
    EXPECT_EQ(precision.GetAttribute("iterations"), "3");
    EXPECT_EQ(precision.GetAttribute("reached"), "true");
    EXPECT_EQ(document.SelectNodes("/results/data/speedprobes/probe").size(), 3u);
    // Each iteration's own rating: the geometric mean of its OP and MC scores.
    EXPECT_EQ(document.FindNode("/results/data/measurement/iteration[@number='2']").GetAttribute("overallperformance"),
              "2000.00");

    // Reading must restore what was written, including only the later of the two probes taken
    // after iteration 1.
    ResultsFile read;
    ASSERT_TRUE(read.Read(file, true));
    EXPECT_TRUE(read.HasPrecisionTarget());
    EXPECT_EQ(read.GetPrecisionTarget(), 2.0);
    EXPECT_EQ(read.GetMaxIterations(), 8);
    EXPECT_TRUE(read.GetPrecisionReached());
    ASSERT_EQ(read.GetSpeedProbes().size(), 3u);
    EXPECT_EQ(read.GetSpeedProbes()[1].afterIteration, 1);
    EXPECT_EQ(read.GetSpeedProbes()[1].seconds, 0.3051);
    ASSERT_EQ(read.GetIterationRatings().size(), 3u);
    // The rating read back at position 1 must equal the written one to two decimals, the precision
    // the file stores numbers with.
    EXPECT_EQ(Two(read.GetIterationRatings().at(1)), Two(written.GetIterationRatings().at(1)));

    // A run without either writes neither, as files always were.
    ResultsFile plain;
    // The same run without precision settings or probes, to check that neither element is written
    // nor reported as present on read.
    FillFinishedRun(plain);
    const std::string plainFile = m_root.File("plain.fdr");
    ASSERT_TRUE(plain.Save(plainFile));
    ASSERT_TRUE(document.ParseFile(plainFile, true));
    EXPECT_FALSE(document.FindNode("/results/data/precision").IsOk());
    EXPECT_FALSE(document.FindNode("/results/data/speedprobes").IsOk());
    ResultsFile readPlain;
    ASSERT_TRUE(readPlain.Read(plainFile, true));
    EXPECT_FALSE(readPlain.HasPrecisionTarget());
    EXPECT_TRUE(readPlain.GetSpeedProbes().empty());
}

TEST_F(ResultsFileTest, ResultItemCopiesTheMeasurementWithoutItsGroup)
{
    // Group OP is passed, yet the item holds only its id, and inIteration, set true in MakeResult,
    // comes out false.
    const auto item = MakeResult({"Office", "OP", 2, 1000}, m_groups.Find("OP"));
    EXPECT_EQ(item->group, nullptr);
    EXPECT_FALSE(item->inIteration);
    EXPECT_EQ(item->groupid, "OP");
    EXPECT_EQ(item->index, 7);
    EXPECT_EQ(item->section, "scripts");
    EXPECT_EQ(item->measuretime, 30);
    // A default MeasureItem has no group, so groupid stays empty. A default ResultItem starts at
    // iteration -1 with score -1.
    EXPECT_EQ(ResultItem(MeasureItem()).groupid, "");
    EXPECT_EQ(ResultItem().iteration, -1);
    EXPECT_EQ(ResultItem().score, -1.0);
}

TEST_F(ResultsFileTest, WriteThenReadGivesTheSameRun)
{
    ResultsFile written;
    FillFinishedRun(written);
    // As the harness delivers it: the document's UTF-8 bytes, one character each.
    written.SetSysInfo(WidenAnsi("<sysinfo><report Title=\"SIW 2013\"><hardware><page Title=\"CPU\">"
                                 "<item Property=\"Name\" Value=\"Z\xc3\xbcrich\"/></page></hardware>"
                                 "</report><additional><DirectX>11</DirectX></additional></sysinfo>"));
    const std::string file = m_root.File("run.fdr");
    ASSERT_TRUE(written.Save(file));

    ResultsFile read;
    ASSERT_TRUE(read.Read(file, true));
    // The project name, with its escaped characters, must come back exactly as written.
    EXPECT_EQ(read.GetProjectName(), written.GetProjectName());
    EXPECT_EQ(read.GetBenchmark(), "Tarvik 2014");
    EXPECT_EQ(read.GetVersion(), "1.5.1.47");
    EXPECT_EQ(read.GetBitness(), "64");
    EXPECT_EQ(read.GetIterationCount(), 3);
    EXPECT_TRUE(read.GetSystemConditioning());
    EXPECT_FALSE(read.GetProcessIdleTask());
    EXPECT_FALSE(read.GetDebug());
    EXPECT_TRUE(read.GetValid());
    EXPECT_EQ(read.GetErrorCode(), 0);
    EXPECT_EQ(read.GetCommandLine(), "tarvik2014 -p Lab -i 3");
    EXPECT_EQ(read.GetCompletionDate(), written.GetCompletionDate());
    EXPECT_EQ(Two(read.GetOverallPerformance()), Two(written.GetOverallPerformance()));
    // 2000 is sqrt(1000 x 4000), from FillFinishedRun's two means.
    EXPECT_EQ(Two(read.GetOverallPerformance()), "2000.00");
    ASSERT_EQ(read.GetResultItemCount(), 6);
    for (const char* scenario : {"Office Productivity", "Media Creation"}) {
        // Iteration 0 is the mean and iterations 1 to 3 are single results, so this loop checks
        // both kinds of score for each scenario.
        for (int iteration = 0; iteration <= 3; ++iteration)
            EXPECT_EQ(Two(read.GetScenarioScore(scenario, iteration)),
                      Two(written.GetScenarioScore(scenario, iteration)))
                << scenario << " " << iteration;
    }
    EXPECT_EQ(Two(read.GetScenarioScore("Office Productivity", 0)), "1000.00");
    // Items come back in file order, so item 0 is the first one recorded: OP's iteration 1.
    const ResultItem* first = read.GetResultItem(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->groupid, "OP");
    EXPECT_EQ(first->section, "scripts");
    EXPECT_EQ(first->value, "%BENCHMARK_DIR%/Scenarios/OP.scn");
    EXPECT_EQ(first->measuretime, 30);
    EXPECT_EQ(first->iteration, 1);

    // The stored description is the same document again.
    Xml2Document sysInfo;
    // The stored text must parse again as its own document, with its root and nested values intact
    // after being stored inside the results file.
    ASSERT_TRUE(sysInfo.ParseText(read.GetSysInfo(), false));
    EXPECT_EQ(sysInfo.GetRoot().GetName(), "sysinfo");
    EXPECT_EQ(sysInfo.GetNodeContent("/sysinfo/additional/DirectX"), "11");
    // NarrowAnsi turns the one-character-per-byte text back into bytes, which are then decoded as
    // UTF-8 for the comparison with the original.
    EXPECT_EQ(wxString::FromUTF8(NarrowAnsi(sysInfo.FindNode("/sysinfo/report/hardware/page/item")
                                                .GetAttribute("Value"))),
              wxString::FromUTF8("Z\xc3\xbcrich"));

    // Saving what was read gives the same file.
    const std::string again = m_root.File("again.fdr");
    // Set again from the written run, so the byte comparison below covers every other part of the
    // file.
    read.SetCompletionDate(written.GetCompletionDate());
    ASSERT_TRUE(read.Save(again));
    // Byte-for-byte equality means reading keeps everything the writer emits, including the system
    // information and the signature.
    EXPECT_EQ(ReadWhole(again), ReadWhole(file));
}

TEST_F(ResultsFileTest, SavedFileHoldsTheElementsInOrderAndValidates)
{
    // Runs once without and once with system information, because the sysinfo element appears only
    // when it was set.
    for (const bool withSysInfo : {false, true}) {
        SCOPED_TRACE(withSysInfo ? "with system information" : "without system information");
        ResultsFile results;
        FillFinishedRun(results);
        results.SetErrorCode(3001);
        results.SetErrorMessage("Script error");
        if (withSysInfo)
            results.SetSysInfo("<sysinfo><report Title=\"x\"><results/><version/></report></sysinfo>");
        const std::string file = m_root.File("order.fdr");
        ASSERT_TRUE(results.Save(file));

        Xml2Document document;
        ASSERT_TRUE(document.ParseFile(file, true)) << "the results schema accepts the file";
        wxString names;
        // Collects the names of data's children in document order, each followed by one space, to
        // match the trailing space of the expected string.
        for (Xml2Node child = document.FindNode("/results/data").FirstChild(); child.IsOk();
             child = child.NextSibling())
            names += child.GetName() + " ";
        EXPECT_EQ(names, wxString("benchmark version bitness projectname debug valid iterationcount "
                                  "systemconditioning processidletask errorcode errormessage overallperformance "
                                  "completiondate commandline ")
                             + (withSysInfo ? "sysinfo " : "") + "measurement signature ");
        // The completion date is written as year-month-day and hour:minute:second, each part
        // zero-padded.
        EXPECT_EQ(document.GetNodeContent("/results/data/completiondate"), "2014-03-14 09:26:53");
        EXPECT_EQ(document.GetNodeContent("/results/data/overallperformance"), "2000.00");
        EXPECT_EQ(document.GetNodeContent("/results/data/errorcode"), "3001");
        EXPECT_EQ(document.SelectNodes("/results/data/measurement/iteration").size(), 3u);
        // iteration[2] selects the second iteration element by position, and its number must be 2,
        // so the iterations are written in ascending order.
        EXPECT_EQ(document.FindNode("/results/data/measurement/iteration[2]").GetAttribute("number"), "2");
        EXPECT_EQ(document.SelectNodes("/results/data/measurement/overall/scenario").size(), 2u);
        // The signature over /results/data must verify with the signing key text, which this run's
        // version uses.
        EXPECT_TRUE(document.CheckSig(GetKeyText(kSigningKeyText), "/results/data"));
        EXPECT_EQ(XmlLint(file), 0);
    }
}

TEST_F(ResultsFileTest, ItemAttributesAreWrittenOnlyWhenKnown)
{
    ResultsFile results;
    results.SetValid(true);
    // Both results are OP iteration 1 but have different scenario names, so both are kept.
    // Failed's -1 marks a failed result.
    Record(results, m_groups, {{"Office", "OP", 1, 1000}, {"Failed", "OP", 1, -1}});
    // Group id "none" is unknown, so Find returns nullptr and the item has no group.
    auto ungrouped = MakeResult({"Loose", "none", 2, 500}, nullptr);
    // A measuretime of 0 counts as unknown and must be left out of the file, while a waittime of
    // 12 must be written.
    ungrouped->measuretime = 0;
    ungrouped->waittime = 12;
    ASSERT_TRUE(results.AddResultItem(std::move(ungrouped)));
    MeasureItem checkpoint;
    checkpoint.type = "checkpoint";
    checkpoint.value = "after OP";
    // A checkpoint item without a name. The file must still hold it as a checkpoint element
    // carrying its value, next to the logged warning.
    auto other = std::make_unique<ResultItem>(checkpoint);
    other->iteration = 2;
    ASSERT_TRUE(results.AddResultItem(std::move(other)));
    LogCapture log;
    const std::string file = m_root.File("items.fdr");
    ASSERT_TRUE(results.Save(file));
    EXPECT_TRUE(log.Has(wxLOG_Warning, "ResultsFile::Item2Node: Ignoring checkpoint measurement"));

    Xml2Document document;
    ASSERT_TRUE(document.ParseFile(file, true));
    // Both iteration-1 items are written as scenario elements. The failed one has no performance
    // attribute, which is how -1 is stored.
    const Xml2NodeList first = document.SelectNodes("/results/data/measurement/iteration[@number='1']/scenario");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].GetAttribute("performance"), "1000.00");
    EXPECT_EQ(first[0].GetAttribute("group"), "OP");
    EXPECT_EQ(first[0].GetAttribute("measuretime"), "30");
    EXPECT_FALSE(first[0].HasAttribute("waittime"));
    EXPECT_FALSE(first[1].HasAttribute("performance"));
    const Xml2Node loose = document.FindNode("/results/data/measurement/iteration[@number='2']/scenario");
    EXPECT_FALSE(loose.HasAttribute("group"));
    EXPECT_FALSE(loose.HasAttribute("measuretime"));
    EXPECT_EQ(loose.GetAttribute("waittime"), "12");
    const Xml2Node kept = document.FindNode("/results/data/measurement/iteration[@number='2']/checkpoint");
    EXPECT_EQ(kept.GetContent(), "after OP");
    EXPECT_EQ(kept.HasAttribute("name"), false);
    EXPECT_EQ(XmlLint(file), 0);

    ResultsFile read;
    ASSERT_TRUE(read.Read(file, true));
    // Reading turns a missing performance back into -1 and keeps the ungrouped item, giving four
    // items with the checkpoint last.
    EXPECT_EQ(read.GetScenarioScore("Failed", 1), -1);
    EXPECT_EQ(read.GetScenarioScore("Loose", 2), 500);
    ASSERT_EQ(read.GetResultItemCount(), 4);
    EXPECT_EQ(read.GetResultItem(3)->type, "checkpoint");
}

TEST_F(ResultsFileTest, SignatureCoversTheDataElementOnly)
{
    ResultsFile results;
    FillFinishedRun(results);
    const std::string file = m_root.File("run.fdr");
    ASSERT_TRUE(results.Save(file));
    // The signed file, kept so that two edited copies can be made from it.
    const std::string original = ReadWhole(file);

    std::string inside = original;
    // The last score of the file is OP's average.
    inside.replace(inside.rfind("performance=\"1000.00\""), 21, "performance=\"1900.00\"");
    m_root.Write("inside.fdr", inside);
    std::string outside = original;
    // The comment goes before <data>, outside the signed element, so the signature still holds.
    outside.insert(outside.find("<data>"), "<!-- checked by the lab -->\n  ");
    m_root.Write("outside.fdr", outside);

    ResultsFile read;
    LogCapture log;
    EXPECT_FALSE(read.Read(m_root.File("inside.fdr"), true));
    EXPECT_TRUE(log.Has(wxLOG_Info, "ResultsFile::Read: failed to validate results file signature"));
    // With checking off, the altered score is taken as it is: a mean of 1900.00 instead of
    // 1000.00.
    EXPECT_TRUE(read.Read(m_root.File("inside.fdr"), false)) << "an unchecked read takes the file as it is";
    EXPECT_EQ(Two(read.GetScenarioScore("Office Productivity", 0)), "1900.00");
    // The comment outside data leaves both the signature and the score unchanged.
    EXPECT_TRUE(read.Read(m_root.File("outside.fdr"), true));
    EXPECT_EQ(Two(read.GetScenarioScore("Office Productivity", 0)), "1000.00");
}

TEST_F(ResultsFileTest, PassPhraseDependsOnTheVersionThatWroteTheFile)
{
    struct Case {
        const char* version;
        int keyText;
        bool verifies;
    };
    const Case cases[] = {
        {"1.0.0.70", kWorkloadKeyText, true},  {"1.0.0.54", kWorkloadKeyText, true},
        {"1.0.0.70", kSigningKeyText, false},  {"1.5.1.47", kSigningKeyText, true},
        {"1.5.1.47", kWorkloadKeyText, false}, {"1.0.0.71", kWorkloadKeyText, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " signed with key text " + std::to_string(c.keyText));
        ResultsFile results;
        FillFinishedRun(results);
        results.SetVersion(c.version);
        const std::string file = m_root.File("old.fdr");
        ASSERT_TRUE(results.Save(file));
        Xml2Document document;
        ASSERT_TRUE(document.ParseFile(file, false));
        // Signs the saved data again with the case's key text. Read must accept the file only when
        // that key text is the one it applies to the file's version.
        ASSERT_TRUE(document.Sign(GetKeyText(c.keyText), "/results/data"));
        ASSERT_GT(document.SaveFile(file), 0);
        ResultsFile read;
        EXPECT_EQ(read.Read(file, true), c.verifies);
    }
}

TEST_F(ResultsFileTest, UnusableFilesAreRefusedWithTheirMessageAndLeftAlone)
{
    ResultsFile good;
    FillFinishedRun(good);
    ASSERT_TRUE(good.Save(m_root.File("good.fdr")));
    const std::string saved = ReadWhole(m_root.File("good.fdr"));
    // Returns a copy of the saved file with every occurrence of from replaced by to. The search
    // resumes after the inserted text, so a replacement that contains from, like <signature>0, is
    // not matched again.
    auto edited = [&saved](const std::string& from, const std::string& to) {
        std::string text = saved;
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    struct Case {
        const char* file;
        std::optional<std::string> content;
        const char* message;
    };
    // Each case names a file, its content (none for a file never written) and the info message
    // Read must log, with %s standing for the full path. The edits break the file in different
    // ways: a renamed element, a removed one, a renamed item, a non-number, another root or an
    // altered signature.
    const Case cases[] = {
        {"missing.fdr", std::nullopt, "ResultsFile::Read: results file %s does not exist"},
        {"empty.fdr", "", "ResultsFile::Read: unable to read results file %s"},
        {"text.fdr", "not < xml", "ResultsFile::Read: unable to read results file %s"},
        {"misspelt.fdr", edited("projectname>", "projectnmae>"), "ResultsFile::Read: unable to read results file %s"},
        {"missing-element.fdr", edited("<bitness>64</bitness>", ""),
         "ResultsFile::Read: unable to read results file %s"},
        {"bad-item.fdr", edited("<scenario ", "<scenarios "), "ResultsFile::Read: unable to read results file %s"},
        {"bad-number.fdr", edited("<iterationcount>3<", "<iterationcount>three<"),
         "ResultsFile::Read: unable to read results file %s"},
        {"other-root.fdr", "<scenario/>", "ResultsFile::Read: unable to read results file %s"},
        {"unsigned.fdr", edited("<signature>", "<signature>0"),
         "ResultsFile::Read: failed to validate results file signature"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.content)
            m_root.Write(c.file, *c.content);
        ResultsFile results;
        LogCapture log;
        // Every case is read with checking on and must fail.
        EXPECT_FALSE(results.Read(m_root.File(c.file), true));
        wxString message = c.message;
        message.Replace("%s", m_root.File(c.file));
        EXPECT_TRUE(log.Has(wxLOG_Info, message)) << log.All();
        // A failed read must leave the file exactly as it was and must not create a missing one.
        if (c.content)
            EXPECT_EQ(ReadWhole(m_root.File(c.file)), *c.content);
        else
            EXPECT_FALSE(std::filesystem::exists(m_root.File(c.file)));
    }
    // The renamed and the removed element are rejected by the schema itself, not only by the
    // reader.
    EXPECT_NE(XmlLint(m_root.File("misspelt.fdr")), 0);
    EXPECT_NE(XmlLint(m_root.File("missing-element.fdr")), 0);

    // A good read leaves the file byte for byte as it was, and nothing beside it.
    ResultsFile results;
    ASSERT_TRUE(results.Read(m_root.File("good.fdr"), true));
    EXPECT_EQ(ReadWhole(m_root.File("good.fdr")), saved);
    // Nine regular files must remain: good.fdr plus the eight case files written, since
    // missing.fdr is never created. That equals the nine cases, so reading leaves nothing beside
    // the files.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_root.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, std::size(cases));
}

TEST_F(ResultsFileTest, SaveWithUnusableSystemInformationKeepsTheOldFile)
{
    ResultsFile results;
    FillFinishedRun(results);
    const std::string file = m_root.File("run.fdr");
    ASSERT_TRUE(results.Save(file));
    const std::string before = ReadWhole(file);

    // An unclosed sysinfo document cannot be serialized, so Save must fail.
    results.SetSysInfo("<sysinfo><report>");
    LogCapture log;
    EXPECT_FALSE(results.Save(file));
    EXPECT_TRUE(log.Has(wxLOG_Warning,
                        "ResultsFile::Serialize: failed to serialize results system information measurements"));
    EXPECT_TRUE(log.Has(wxLOG_Info, "ResultsFile::Save: failed to serailize results file " + file));
    // The failed save must not touch the file saved before it.
    EXPECT_EQ(ReadWhole(file), before);
}

TEST_F(ResultsFileTest, FileWithoutSchemaLocationStillNeedsReadableIterations)
{
    ResultsFile results;
    FillFinishedRun(results);
    const std::string file = m_root.File("run.fdr");
    ASSERT_TRUE(results.Save(file));
    // The schema location lies outside the signed element: without it the
    // schema is not applied, and the parse itself has to refuse the file.
    std::string text = ReadWhole(file);
    // The schemaLocation attribute sits on the root, outside the signed data element.
    const size_t location = text.find(" xsi:schemaLocation=");
    ASSERT_NE(location, std::string::npos);
    // Erases from the leading space through the closing quote. The inner find gives the opening
    // quote, the outer one the closing quote, and +1 includes it.
    text.erase(location, text.find('"', text.find('"', location) + 1) + 1 - location);
    m_root.Write("unchecked.fdr", text);
    ResultsFile read;
    // Without the attribute the schema is not applied, but the signature still holds, so the read
    // succeeds.
    ASSERT_TRUE(read.Read(m_root.File("unchecked.fdr"), true));
    EXPECT_EQ(Two(read.GetOverallPerformance()), "2000.00");

    Xml2Document document;
    // Parsed without checks, from the text widened one byte per character, the same as the system
    // information in the round-trip test.
    ASSERT_TRUE(document.ParseText(WidenAnsi(text), false));
    Xml2Node iteration = document.FindNode("/results/data/measurement/iteration");
    // Sets the first iteration's number to a non-number directly through libxml2; the schema would
    // reject this if it were applied.
    xmlSetProp(iteration.Handle(), BAD_CAST "number", BAD_CAST "first");
    // Signed again so the signature check passes and the failure can come only from parsing the
    // iteration number.
    ASSERT_TRUE(document.Sign(GetKeyText(kSigningKeyText), "/results/data"));
    ASSERT_GT(document.SaveFile(m_root.File("unchecked.fdr")), 0);
    LogCapture log;
    // The bad number fails in ParseMeasurements, and the failure is passed up through Parse and
    // Read, each of which logs its own message.
    EXPECT_FALSE(read.Read(m_root.File("unchecked.fdr"), true));
    EXPECT_TRUE(log.Has(wxLOG_Info, "ResultsFile::ParseMeasurements: failed to parse scenario iteration number"));
    EXPECT_TRUE(log.Has(wxLOG_Warning, "ResultsFile::Parse: failed to parse measurements in results file"));
    EXPECT_TRUE(log.Has(wxLOG_Info, "ResultsFile::Read: failed to parse results file " + m_root.File("unchecked.fdr")));
}
