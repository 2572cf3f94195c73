/*
 * Tests Aggregation, which reads a signed aggregation file made of scenario groups and an ordered
 * list of measurements, some of them inside one iteration block. The fixture writes aggregation
 * and scenario files into a TestInstallation root with ConfigFile and Scenario, then reads them
 * into m_aggregation, so Read must come before any query or navigation. The tests check parsing
 * and failure logging, signature checks, group availability, the walk through the run with
 * NextMeasure, script totals, and retrying from the last checkpoint. A walk needs SetIterations,
 * SetCurrentIteration and Rewind first, because NextMeasure goes on from the current measurement
 * and iteration.
 */
#include "Aggregation.h"

#include "ConfigFile.h"
#include "KeyText.h"
#include "Scenario.h"
#include "../harness/TestInstallation.h"

#include "LogCapture.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Wraps the groups and measurement markup in a fixed header, so every file written with it reads
// back with the name, version and automation values checked in the parsing test.
wxString AggregationText(const wxString& groups, const wxString& measures)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<aggregation xmlns=\"http://schemas.velmora.com/tarvik2014\">"
           "<name>Tarvik 2014</name><version>1.5</version><automation>auto</automation>"
           "<groups>" + groups + "</groups><measure>" + measures + "</measure></aggregation>";
}

// OP sets all three flags; MC sets only selected, so its required and overall flags are expected
// to default to false.
const wxString kGroups = "<group id=\"OP\" displayname=\"Office Productivity\" type=\"scenario\" required=\"true\""
                         " selected=\"true\" overall=\"true\"/>"
                         "<group id=\"MC\" displayname=\"Media Creation\" type=\"scenario\" selected=\"true\"/>";

// An installation root holding signed aggregation and scenario files.
class AggregationTest : public testing::Test {
protected:
    // Writes the text as a signed file (or unsigned) and returns its path.
    wxString WriteAggregation(const wxString& text, bool sign = true, const std::string& name = "Tarvik2014.agt")
    {
        // The checks are EXPECT rather than ASSERT, so a failed load, sign or save is reported but
        // the path is still returned and the calling test goes on.
        ConfigFile file;
        EXPECT_TRUE(file.Load(text, "aggregation"));
        // With sign false the file is saved without a signature; Read then fails when asked to
        // validate and succeeds when not.
        if (sign) {
            EXPECT_TRUE(file.Sign(GetKeyText(kSigningKeyText), ""));
        }
        const wxString path = m_installation.File(name);
        EXPECT_TRUE(file.Save(path));
        return path;
    }

    // A signed scenario file with that many scripts in its "scripts" section.
    wxString WriteScenario(const std::string& name, int scripts)
    {
        // Scripts are named s0.sh, s1.sh and so on; one test edits the saved text by finding
        // "s0.sh", so it relies on these names.
        Scenario scenario;
        scenario.SetName(name);
        for (int i = 0; i < scripts; ++i)
            scenario.GetScriptsList().Append(std::make_unique<ScriptItem>(wxString::Format("s%d.sh", i)));
        const wxString path = m_installation.File(name);
        EXPECT_TRUE(scenario.Save(path));
        return path;
    }

    // Reads the aggregation made of kGroups and these measurements.
    void ReadMeasures(const wxString& measures)
    {
        // The second argument of Read turns the signature check on. An ASSERT inside a void helper
        // only returns from the helper, so the calling test keeps running after a failed read.
        ASSERT_TRUE(m_aggregation.Read(WriteAggregation(AggregationText(kGroups, measures)), true));
    }

    // Changes every group with that id, so duplicates all change; an unknown id changes nothing.
    void Select(const wxString& id, bool selected)
    {
        for (GroupItem* group : m_aggregation.GetGroups()) {
            if (group->id == id)
                group->selected = selected;
        }
    }

    TestInstallation m_installation;
    // Shared by most tests; cases that must start from a fresh state build a local Aggregation
    // inside their loop instead.
    Aggregation m_aggregation;
};

// reboot, OP scenario, then the iteration block: checkpoint, OP scenario,
// idle, MC scenario; a system-information measurement follows the block.
const wxString kRunMeasures = "<reboot/>"
                              "<scenario group=\"OP\" section=\"initialize\">op.xml</scenario>"
                              "<iteration>"
                              "<checkpoint/>"
                              "<scenario group=\"OP\" section=\"scripts\">op.xml</scenario>"
                              "<idle waittime=\"5\"/>"
                              "<scenario group=\"MC\" section=\"scripts\">mc.xml</scenario>"
                              "</iteration>"
                              "<systeminfo/><reboot/>";

using Step = std::pair<int, int>;  // measurement index, iteration

} // namespace

TEST_F(AggregationTest, ParseReadsGroupsAndMeasurementsInFileOrder)
{
    // The XML comment and the bare text make no measurement, "5x" is read as 5, and the unknown
    // group "nobody" leaves the group pointer null. The iteration element itself gets no index, so
    // the four measurements are numbered 0 to 3.
    ReadMeasures("<!-- warm-up -->text<idle waittime=\"10\" measuretime=\"20\" preidle=\"3\" postidle=\"4\""
                 " pollinterval=\"5x\" group=\"nobody\">value</idle>"
                 "<iteration><scenario group=\"OP\" section=\"scripts\">%BENCHMARK_DIR%/op.xml</scenario>"
                 "<checkpoint/></iteration><battery/>");
    EXPECT_EQ(m_aggregation.GetName(), "Tarvik 2014");
    EXPECT_EQ(m_aggregation.GetVersion(), "1.5");
    EXPECT_EQ(m_aggregation.GetAutomation(), "auto");

    const GroupRefList groups = m_aggregation.GetGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->id, "OP");
    EXPECT_EQ(groups[0]->displayname, "Office Productivity");
    EXPECT_EQ(groups[0]->type, "scenario");
    EXPECT_TRUE(groups[0]->required && groups[0]->selected && groups[0]->overall);
    EXPECT_FALSE(groups[1]->required || groups[1]->overall);

    const MeasureItemList& measures = m_aggregation.GetMeasures();
    ASSERT_EQ(measures.size(), 4u);
    const MeasureItem& idle = *measures[0];
    EXPECT_EQ(idle.type, "idle");
    EXPECT_EQ(idle.value, "value");
    EXPECT_EQ(idle.section, "");
    EXPECT_EQ(idle.group, nullptr);
    EXPECT_EQ(std::vector<int>({idle.waittime, idle.measuretime, idle.preidle, idle.postidle, idle.pollinterval}),
              std::vector<int>({10, 20, 3, 4, 5}));
    EXPECT_FALSE(idle.inIteration);
    EXPECT_EQ(measures[1]->group, groups[0]);
    EXPECT_EQ(measures[1]->section, "scripts");
    EXPECT_EQ(measures[1]->value, "%BENCHMARK_DIR%/op.xml");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(measures[i]->index, i);
    EXPECT_TRUE(measures[1]->inIteration && measures[2]->inIteration);
    EXPECT_FALSE(measures[3]->inIteration);
    // After Read and before any Rewind or SetCurrentMeasure there is no current measurement.
    EXPECT_EQ(m_aggregation.GetCurrentMeasure(), nullptr);
}

TEST_F(AggregationTest, FlagsNeedTheExactTextTrueAndALaterGroupWinsItsId)
{
    // Only the exact text "true" sets a flag, so "TRUE" and "1" leave the first group unselected
    // and not required. Both groups with id OP are kept, and the measurement's group resolves to
    // the later one.
    const wxString groups = "<group id=\"OP\" selected=\"TRUE\" required=\"1\"/>"
                            "<group id=\"OP\" displayname=\"second\" selected=\"true\"/>";
    ASSERT_TRUE(m_aggregation.Read(
        WriteAggregation(AggregationText(groups, "<scenario group=\"OP\">op.xml</scenario>")), true));
    const GroupRefList read = m_aggregation.GetGroups();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_FALSE(read[0]->selected || read[0]->required);
    EXPECT_EQ(m_aggregation.GetMeasures()[0]->group, read[1]);
}

TEST_F(AggregationTest, ActionIdentifiersFollowTheMeasurementType)
{
    // Lookup is case sensitive ("Reboot" gives 0), and "iteration", which is a block rather than a
    // measurement, gives 0, as does the empty type.
    const std::pair<const char*, int> table[] = {
        {"reboot", 4097}, {"off", 4098}, {"sleep", 4099}, {"idle", 4100}, {"scenario", 4101},
        {"security", 4102}, {"decrypt", 4103}, {"encrypt", 4104}, {"processidletasks", 4105},
        {"checkpoint", 4106}, {"getpowersleeptimeout", 4108}, {"getpowermonitortimeout", 4109},
        {"getpowerdisktimeout", 4110}, {"getscreensavertimeout", 4111}, {"setpowersleeptimeout", 4112},
        {"setpowermonitortimeout", 4113}, {"setpowerdisktimeout", 4114}, {"setscreensavertimeout", 4115},
        {"prefetchfolder", 4119}, {"verifysettings", 4120}, {"systeminfo", 4122}, {"runsystemconfig", 4127},
        {"battery", 0x20001}, {"Reboot", 0}, {"iteration", 0}, {"", 0},
    };
    for (const auto& [type, id] : table)
        EXPECT_EQ(Aggregation::GetActionId(type), id) << type;
}

TEST_F(AggregationTest, ReadFailuresAreReported)
{
    struct Case {
        const char* what;
        std::string file;
        std::string content;  // empty: leave the file as written below
        wxString message;
        wxLogLevel level;
    };
    // broken.agt is unterminated XML; other.agt is well formed but has a different root element,
    // and both give the same "unable to read" message.
    m_installation.Root().Write("broken.agt", "<aggregation>");
    m_installation.Root().Write("other.agt", "<results/>");
    WriteAggregation(AggregationText(kGroups, "<reboot/>"), false, "unsigned.agt");
    // Both files are signed, so they fail only while parsing: one has no groups section and the
    // other has no measure section.
    WriteAggregation("<aggregation><measure/></aggregation>", true, "nogroups.agt");
    WriteAggregation("<aggregation><groups/></aggregation>", true, "nomeasure.agt");
    // The "no groups" file is listed twice because its failure logs both a warning and an info
    // line; each case checks for one of them.
    const Case cases[] = {
        {"missing", "absent.agt", "", "Aggregation::Read: aggregation file %s does not exist", wxLOG_Info},
        {"not XML", "broken.agt", "", "Aggregation::Read: unable to read aggregation file %s", wxLOG_Info},
        {"other root", "other.agt", "", "Aggregation::Read: unable to read aggregation file %s", wxLOG_Info},
        {"unsigned", "unsigned.agt", "", "Aggregation::Read: failed to validate aggregation signature", wxLOG_Info},
        {"no groups", "nogroups.agt", "", "Failed to parse groups in aggregation file", wxLOG_Warning},
        {"no groups", "nogroups.agt", "", "Aggregation::Read: failed to parse aggregation file %s", wxLOG_Info},
        {"no measure", "nomeasure.agt", "", "Failed to parse measurements in aggregation file", wxLOG_Warning},
    };
    for (const Case& c : cases) {
        Aggregation aggregation;
        LogCapture log;
        const wxString path = m_installation.File(c.file);
        EXPECT_FALSE(aggregation.Read(path, true)) << c.what;
        EXPECT_TRUE(log.Has(c.level, wxString::Format(c.message, path))) << c.what << ": " << log.All();
    }
    // Without the signature check the unsigned file reads, so the "unsigned" case above fails only
    // on the signature.
    Aggregation unchecked;
    EXPECT_TRUE(unchecked.Read(m_installation.File("unsigned.agt"), false));
}

TEST_F(AggregationTest, AChangedFileFailsTheSignatureCheck)
{
    const wxString path = WriteAggregation(AggregationText(kGroups, "<reboot/>"));
    std::string content = m_installation.Root().Read("Tarvik2014.agt");
    // Both words are six characters long, so the file keeps its size and still parses; only the
    // signature check fails, as the second Read shows.
    content.replace(content.find("reboot"), 6, "sleeps");
    m_installation.Root().Write("Tarvik2014.agt", content);
    EXPECT_FALSE(m_aggregation.Read(path, true));
    EXPECT_TRUE(m_aggregation.Read(path, false));
}

TEST_F(AggregationTest, AGroupIsAvailableWhenAllItsScenarioFilesExist)
{
    WriteScenario("op.xml", 1);
    // op.xml exists and mc.xml does not. For OP to count as available, %BENCHMARK_DIR% has to
    // resolve to the directory m_installation writes into. MC's reboot measurement is available
    // whatever its text, as the last check shows.
    ReadMeasures("<scenario group=\"OP\">%BENCHMARK_DIR%/op.xml</scenario>"
                 "<reboot group=\"MC\">no file needed</reboot>"
                 "<scenario group=\"MC\">%BENCHMARK_DIR%/mc.xml</scenario>");
    const GroupRefList groups = m_aggregation.GetGroups();
    EXPECT_TRUE(m_aggregation.IsGroupAvailable(*groups[0]));
    EXPECT_FALSE(m_aggregation.IsGroupAvailable(*groups[1]));
    GroupItem stranger;
    // A group that owns no measurements in this aggregation is reported available.
    EXPECT_TRUE(m_aggregation.IsGroupAvailable(stranger));
    EXPECT_TRUE(m_aggregation.GetMeasures()[1]->IsAvailable());
}

TEST_F(AggregationTest, NextMeasureWalksTheRunInOrder)
{
    struct Case {
        const char* what;
        bool op;
        bool mc;
        int iterations;
        int firstIteration;
        std::vector<Step> steps;
    };
    // kRunMeasures gives the indices reboot 0, OP initialize 1, then the block of checkpoint 2, OP
    // scripts 3, idle 4 and MC scripts 5, then systeminfo 6 and reboot 7. A walk goes from the
    // first iteration up to the iteration count inclusive: with 1 to 2 it covers 0 to 5 and then 2
    // to 5 again. Measurements of unselected groups are skipped, while reboot, checkpoint and idle
    // always run. With 0 to 0 there is a single pass.
    const Case cases[] = {
        {"all selected", true, true, 2, 1,
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {"conditioning pass", true, true, 1, 0,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {"last of the block unselected", true, false, 2, 1,
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {2, 2}, {3, 2}, {4, 2}}},
        {"unselected inside and outside the block", false, true, 2, 1,
         {{0, 1}, {2, 1}, {4, 1}, {5, 1}, {2, 2}, {4, 2}, {5, 2}}},
        {"nothing selected", false, false, 2, 1, {{0, 1}, {2, 1}, {4, 1}, {2, 2}, {4, 2}}},
        {"no measured iteration", true, true, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
    };
    ReadMeasures(kRunMeasures);
    for (const Case& c : cases) {
        Select("OP", c.op);
        Select("MC", c.mc);
        m_aggregation.SetIterations(c.iterations);
        m_aggregation.SetCurrentIteration(c.firstIteration);
        m_aggregation.Rewind();
        std::vector<Step> steps;
        // The first call passes true so that the rewound measurement 0 itself is returned. The
        // size limit stops an endless walk from hanging the test.
        for (MeasureItem* measure = m_aggregation.NextMeasure(true); measure != nullptr && steps.size() < 50;
             measure = m_aggregation.NextMeasure(false)) {
            // The iteration is read after each step; it goes up when the walk jumps from the end
            // of the block back to index 2.
            steps.emplace_back(measure->index, m_aggregation.GetCurrentIteration());
            EXPECT_EQ(m_aggregation.GetCurrentMeasure(), measure);
        }
        EXPECT_EQ(steps, c.steps) << c.what;
        // The measurement after the block never runs, however often one asks.
        EXPECT_EQ(m_aggregation.NextMeasure(true), nullptr) << c.what;
        EXPECT_EQ(m_aggregation.NextMeasure(false), nullptr) << c.what;
    }
}

TEST_F(AggregationTest, NextMeasureWithStaySkipsAnUnselectedCurrentMeasurement)
{
    // OP is unselected, so the current measurement 1 is skipped and the next selected one,
    // checkpoint 2, is returned.
    ReadMeasures(kRunMeasures);
    Select("OP", false);
    m_aggregation.SetIterations(1);
    m_aggregation.SetCurrentIteration(1);
    ASSERT_TRUE(m_aggregation.SetCurrentMeasure(1));
    MeasureItem* next = m_aggregation.NextMeasure(true);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->index, 2);
}

TEST_F(AggregationTest, SetCurrentMeasureKeepsThePositionForAnUnknownIndex)
{
    ReadMeasures(kRunMeasures);
    ASSERT_TRUE(m_aggregation.SetCurrentMeasure(4));
    // The file has eight measurements, indices 0 to 7, so 8 and -1 are refused and the position
    // stays at 4.
    EXPECT_FALSE(m_aggregation.SetCurrentMeasure(8));
    EXPECT_FALSE(m_aggregation.SetCurrentMeasure(-1));
    ASSERT_NE(m_aggregation.GetCurrentMeasure(), nullptr);
    EXPECT_EQ(m_aggregation.GetCurrentMeasure()->index, 4);
    m_aggregation.Rewind();
    EXPECT_EQ(m_aggregation.GetCurrentMeasure()->index, 0);
}

TEST_F(AggregationTest, TotalScriptsCountEveryPassOfTheSelectedScenarios)
{
    WriteScenario("inside.xml", 10);
    WriteScenario("outside.xml", 10);
    // outside.xml and inside.xml each hold 10 scripts. The OP measurement before the block counts
    // once. The MC scripts measurement inside the block counts once per iteration, plus one more
    // pass when conditioning is on. The MC initialize measurement adds nothing in any of these
    // cases.
    ReadMeasures("<scenario group=\"OP\" section=\"scripts\">%BENCHMARK_DIR%/outside.xml</scenario>"
                 "<scenario group=\"MC\" section=\"initialize\">%BENCHMARK_DIR%/outside.xml</scenario>"
                 "<iteration><scenario group=\"MC\" section=\"scripts\">%BENCHMARK_DIR%/inside.xml</scenario>"
                 "</iteration>");
    struct Case {
        bool op;
        bool mc;
        int iterations;
        bool conditioning;
        int expected;
    };
    // MC alone with 3 iterations gives 10 × (3 + 1) = 40 with conditioning and 10 × 3 = 30
    // without. OP alone gives 10. Both give 10 + 40 = 50. Both with 1 iteration and no
    // conditioning give 10 + 10 = 20.
    const Case cases[] = {
        {false, true, 3, true, 40}, {false, true, 3, false, 30}, {true, false, 3, true, 10},
        {true, true, 3, true, 50},  {false, false, 3, true, 0},  {true, true, 1, false, 20},
    };
    for (const Case& c : cases) {
        Select("OP", c.op);
        Select("MC", c.mc);
        m_aggregation.SetIterations(c.iterations);
        EXPECT_EQ(m_aggregation.GetTotalScripts(true, c.conditioning), c.expected)
            << c.op << c.mc << c.iterations << c.conditioning;
    }
}

TEST_F(AggregationTest, TotalScriptsAreUnknownWhenAScenarioCannotBeRead)
{
    WriteScenario("op.xml", 4);
    std::string content = m_installation.Root().Read("op.xml");
    // The scenario file is edited after it was signed, so a read that checks the signature fails,
    // while an unchecked read still finds 4 scripts.
    content.replace(content.find("s0.sh"), 5, "x0.sh");
    m_installation.Root().Write("op.xml", content);
    ReadMeasures("<scenario group=\"OP\" section=\"scripts\">%BENCHMARK_DIR%/op.xml</scenario>"
                 "<scenario group=\"MC\" section=\"scripts\">%BENCHMARK_DIR%/mc.xml</scenario>");
    m_aggregation.SetIterations(2);
    Select("MC", false);
    // OP lies outside any block, so its 4 scripts count once even with 2 iterations. MC is
    // unselected here, so its missing file is never read.
    EXPECT_EQ(m_aggregation.GetTotalScripts(false, false), 4);
    LogCapture log;
    EXPECT_EQ(m_aggregation.GetTotalScripts(true, false), -1);
    EXPECT_TRUE(log.Has(wxLOG_Info, "Aggregation::GetTotalScripts: failed to read scenario file "
                                    "%BENCHMARK_DIR%/op.xml"));
    Select("MC", true);
    // With MC selected, the missing mc.xml makes the total unknown even without the signature
    // check. The logged path keeps the unexpanded placeholder.
    EXPECT_EQ(m_aggregation.GetTotalScripts(false, false), -1);
    EXPECT_TRUE(log.Has(wxLOG_Info, "Aggregation::GetTotalScripts: failed to read scenario file "
                                    "%BENCHMARK_DIR%/mc.xml"));
}

TEST_F(AggregationTest, RetriesStartFromTheLastCheckpointOnTheSameSideOfTheBlock)
{
    struct Case {
        const char* what;
        wxString measures;
        int failed;
        bool found;
        int current;  // after the call
        const char* message;
    };
    // The layout gives the indices checkpoint 0, reboot 1, then the block of idle 2, checkpoint 3,
    // scenario 4 and scenario 5.
    const wxString layout = "<checkpoint/><reboot/>"
                            "<iteration><idle/><checkpoint/><scenario/><scenario/></iteration>";
    // A failure at 5 goes back to checkpoint 3, and a failed checkpoint restarts from itself. A
    // failure at 2 would have to reach checkpoint 0 outside the block, so it is refused. Each
    // refusal returns false and leaves the current measurement at the failed index.
    const Case cases[] = {
        {"checkpoint earlier in the block", layout, 5, true, 3, "retry measurement index is 3"},
        {"failed checkpoint restarts itself", layout, 3, true, 3, "retry measurement index is 3"},
        {"block start before its checkpoint", layout, 2, false, 2, "crossed iteration boundaries"},
        {"first measurement is the checkpoint", layout, 1, true, 0, "retry measurement index is 0"},
        {"no checkpoint at all", "<reboot/><idle/><scenario/>", 2, false, 2,
         "no checkpoints were found, unable to perform retry"},
        {"only checkpoint before the block", "<checkpoint/><iteration><idle/><scenario/></iteration>", 2, false, 2,
         "crossed iteration boundaries"},
    };
    for (const Case& c : cases) {
        Aggregation aggregation;
        ASSERT_TRUE(aggregation.Read(WriteAggregation(AggregationText(kGroups, c.measures)), true));
        ASSERT_TRUE(aggregation.SetCurrentMeasure(c.failed));
        LogCapture log;
        EXPECT_EQ(aggregation.NavigateToLastCheckpoint(), c.found) << c.what;
        EXPECT_EQ(aggregation.GetCurrentMeasure()->index, c.current) << c.what;
        EXPECT_TRUE(log.Has(wxLOG_Info, wxString("Aggregation::NavigateToLastCheckpoint: ") + c.message))
            << c.what << ": " << log.All();
    }
}

// Every workload of the shipped benchmarks can be retried: each has a
// checkpoint before it on its side of the iteration block.
TEST_F(AggregationTest, ShippedBenchmarksCanRetryEveryWorkload)
{
    for (const char* file : {"Tarvik2014.agt", "Tarvik2014.quick.agt"}) {
        Aggregation aggregation;
        // The shipped files are read from the source tree without the signature check.
        ASSERT_TRUE(aggregation.Read(wxString(SourceDir() + "/installation/Config/" + file), false)) << file;
        EXPECT_TRUE(aggregation.FindUnretryableMeasures().empty()) << file;
        for (const auto& measure : aggregation.GetMeasures()) {
            if (measure->type != "scenario")
                continue;
            // Each scenario becomes the current measurement in turn, as if it had just failed.
            ASSERT_TRUE(aggregation.SetCurrentMeasure(measure->index));
            EXPECT_TRUE(aggregation.NavigateToLastCheckpoint()) << file << " measurement " << measure->index;
        }
    }
}

TEST_F(AggregationTest, WorkloadsWithoutACheckpointBeforeThemAreFound)
{
    const struct {
        const char* what;
        wxString measures;
        std::vector<int> unretryable;
    } cases[] = {
        {"checkpoint first in the block", "<iteration><checkpoint/><scenario/><scenario/></iteration>", {}},
        {"block starts with a workload", "<checkpoint/><iteration><scenario/><checkpoint/><scenario/></iteration>",
         {1}},
        {"no checkpoint at all", "<scenario/><idle/>", {0}},
        {"other measurements are not retried", "<iteration><idle/><security/><checkpoint/></iteration>", {}},
    };
    for (const auto& c : cases) {
        Aggregation aggregation;
        ASSERT_TRUE(aggregation.Read(WriteAggregation(AggregationText(kGroups, c.measures)), true));
        std::vector<int> found;
        for (const MeasureItem* measure : aggregation.FindUnretryableMeasures())
            found.push_back(measure->index);
        EXPECT_EQ(found, c.unretryable) << c.what;
    }
}
