#include "TerminalProgress.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Runs = TerminalProgress::Runs;

// What the progress wrote, read back from a stream in memory.
class Captured {
public:
    Captured() : m_stream(tmpfile()) {}
    ~Captured() { std::fclose(m_stream); }
    FILE* Stream() const { return m_stream; }
    std::string Text() const
    {
        std::fflush(m_stream);
        std::rewind(m_stream);
        std::string text;
        for (int c; (c = std::fgetc(m_stream)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }

private:
    FILE* m_stream;
};

// Two measurements, both in the iteration block, two iterations.
TerminalProgress::Position At(int iteration, int measure, const char* scenario, const char* section = "scripts")
{
    TerminalProgress::Position position;
    position.iteration = iteration;
    position.iterations = 2;
    position.scenario = scenario;
    position.section = section;
    position.measure = measure;
    position.plan = {Runs::EveryPass, Runs::EveryPass};
    return position;
}

// In Office, of three measurements, the third of which comes after the
// iteration block.
TerminalProgress::Position WithAStepAfterTheIterations(int iteration, int measure)
{
    TerminalProgress::Position position = At(iteration, measure, "Office");
    position.plan.push_back(Runs::Never);
    position.conditioning = iteration == 0;
    return position;
}

// The positions a run goes through, in order, as the aggregation walks its
// measurements: those before the block once, then the block in every pass.
std::vector<TerminalProgress::Position> Walk(const std::vector<Runs>& plan, int iterations, bool conditioning)
{
    std::vector<TerminalProgress::Position> walk;
    TerminalProgress::Position position;
    position.iterations = iterations;
    position.conditioning = conditioning;
    position.plan = plan;
    position.iteration = conditioning ? 0 : 1;
    for (size_t measure = 0; measure < plan.size(); ++measure) {
        position.measure = static_cast<int>(measure);
        if (plan[measure] == Runs::Once)
            walk.push_back(position);
    }
    for (int iteration = position.iteration; iteration <= iterations; ++iteration) {
        position.iteration = iteration;
        for (size_t measure = 0; measure < plan.size(); ++measure) {
            position.measure = static_cast<int>(measure);
            if (plan[measure] == Runs::EveryPass)
                walk.push_back(position);
        }
    }
    return walk;
}

// The texts a terminal was given to show, one per rewrite of the line:
// each from the return before it to the erasure after it.
std::vector<std::string> ShownLines(const std::string& output)
{
    std::vector<std::string> lines;
    for (size_t end = output.find("\x1b[K"); end != std::string::npos; end = output.find("\x1b[K", end + 1)) {
        const size_t start = output.rfind('\r', end);
        if (start != std::string::npos && end > start + 1)
            lines.push_back(output.substr(start + 1, end - start - 1));
    }
    return lines;
}

// Characters, not bytes: "±" is one column.
size_t Columns(const std::string& text)
{
    return wxString::FromUTF8(text).length();
}

// The final character of an escape sequence.
bool IsAsciiLetter(wxUniChar character)
{
    return character.IsAscii() && std::isalpha(static_cast<unsigned char>(character.GetValue())) != 0;
}

} // namespace

TEST(TerminalProgress, DurationsAndTheShareDone)
{
    const std::pair<double, const char*> durations[] = {{0, "0:00"}, {7.4, "0:07"}, {754, "12:34"}, {3723, "1:02:03"},
                                                        {-5, "0:00"}};
    for (const auto& [seconds, text] : durations)
        EXPECT_EQ(TerminalProgress::Duration(seconds), text) << seconds;
    EXPECT_EQ(TerminalProgress::PercentDone(At(1, 0, "A")), 0);
    EXPECT_EQ(TerminalProgress::PercentDone(At(1, 1, "B")), 25);
    EXPECT_EQ(TerminalProgress::PercentDone(At(2, 1, "B")), 75);
    // The conditioning pass is a pass of its own: three passes of two.
    TerminalProgress::Position conditioning = At(0, 1, "B");
    conditioning.conditioning = true;
    EXPECT_EQ(TerminalProgress::PercentDone(conditioning), 16);
    TerminalProgress::Position first = At(1, 0, "A");
    first.conditioning = true;
    EXPECT_EQ(TerminalProgress::PercentDone(first), 33);
}

TEST(TerminalProgress, ThePlanFollowsTheAggregationsWalk)
{
    GroupItem selected;
    selected.selected = true;
    GroupItem unselected;
    struct Step {
        bool inIteration;
        GroupItem* group;
        Runs runs;
    };
    const Step steps[] = {
        {false, nullptr, Runs::Once},         // an idle period before the block
        {false, &unselected, Runs::Never},    // a step of a group not chosen
        {true, nullptr, Runs::EveryPass},     // a checkpoint
        {true, &selected, Runs::EveryPass},
        {true, &unselected, Runs::Never},
        {false, nullptr, Runs::Never},        // after the block: the run ends before it
        {true, &selected, Runs::EveryPass},   // a second block still counts
    };
    MeasureItemList measures;
    std::vector<Runs> expected;
    for (const Step& step : steps) {
        auto measure = std::make_unique<MeasureItem>();
        measure->index = static_cast<int>(measures.size());
        measure->inIteration = step.inIteration;
        measure->group = step.group;
        measures.push_back(std::move(measure));
        expected.push_back(step.runs);
    }
    EXPECT_EQ(TerminalProgress::PlanOf(measures), expected);
}

TEST(TerminalProgress, TheShareDoneGrowsSteadilyOverTheWholeRun)
{
    // Before the block: idle, idle tasks, system information, settings check.
    const std::vector<Runs> once(4, Runs::Once);
    // The block: a checkpoint and three scenarios of six steps each.
    const std::vector<Runs> block(19, Runs::EveryPass);
    std::vector<Runs> quick = once;
    quick.insert(quick.end(), block.begin(), block.end());
    std::vector<Runs> withSkipped = quick;
    for (size_t measure = 5; measure < 11; ++measure)
        withSkipped[measure] = Runs::Never;  // one group not chosen
    withSkipped.push_back(Runs::Never);      // a step after the block
    struct Case {
        const char* what;
        std::vector<Runs> plan;
        int iterations;
        bool conditioning;
    };
    const Case cases[] = {
        {"conditioning pass and steps before the block", quick, 3, true},
        {"no conditioning pass", quick, 3, false},
        {"one iteration", quick, 1, true},
        {"skipped group and a step after the block", withSkipped, 2, true},
        {"only the block", block, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TerminalProgress::Position> walk = Walk(c.plan, c.iterations, c.conditioning);
        ASSERT_FALSE(walk.empty());
        // Every run of a measurement moves the share on by the same step.
        const double step = 100.0 / static_cast<double>(walk.size());
        EXPECT_EQ(TerminalProgress::PercentDone(walk.front()), 0);
        for (size_t index = 0; index < walk.size(); ++index) {
            const int percent = TerminalProgress::PercentDone(walk[index]);
            EXPECT_NEAR(percent, step * static_cast<double>(index), 1.0)
                << "iteration " << walk[index].iteration << ", measurement " << walk[index].measure;
        }
        EXPECT_LT(TerminalProgress::PercentDone(walk.back()), 100);
    }
}

TEST(TerminalProgress, ElsewhereOnePlainLinePerSectionWithAnEstimateOnceEverythingRanOnce)
{
    Captured output;
    double now = 100;
    TerminalProgress progress(output.Stream(), false, [&now] { return now; });
    progress.Update(At(1, 0, "Office"));
    now += 10;
    progress.Update(At(1, 0, "Office"));  // a script of the same section: no new line
    now += 20;
    progress.Update(At(1, 1, "Media"));
    now += 40;
    progress.Update(At(2, 0, "Office"));
    now += 5;
    progress.Update(At(2, 1, "Media"));
    EXPECT_EQ(output.Text(),
              "iteration 1/2, Office, scripts: 0% done, 0:00 elapsed, time left not known yet\n"
              "iteration 1/2, Media, scripts: 25% done, 0:30 elapsed, time left not known yet\n"
              // Office took 30 s, Media 40 s before: 30 + 40 left.
              "iteration 2/2, Office, scripts: 50% done, 1:10 elapsed, about 1:10 left\n"
              // Office took 5 s this time: only Media's 40 s are left.
              "iteration 2/2, Media, scripts: 75% done, 1:15 elapsed, about 0:40 left\n");
}

TEST(TerminalProgress, OnATerminalOneLineIsRewrittenAndOtherOutputGoesAboveIt)
{
    Captured output;
    double now = 0;
    TerminalProgress progress(output.Stream(), true, [&now] { return now; });
    progress.Update(At(1, 0, "Office"));
    now = 3;
    progress.Update(At(1, 0, "Office"));
    progress.ClearLine();
    std::fputs("a log line\n", output.Stream());
    progress.Redraw();
    progress.Finish();
    EXPECT_EQ(output.Text(),
              "\riteration 1/2, Office, scripts: 0% done, 0:00 elapsed, time left not known yet\x1b[K"
              "\riteration 1/2, Office, scripts: 0% done, 0:03 elapsed, time left not known yet\x1b[K"
              "\r\x1b[K" "a log line\n"
              "\riteration 1/2, Office, scripts: 0% done, 0:03 elapsed, time left not known yet\x1b[K\n");
}

TEST(TerminalProgress, LaterPassesLeaveOutAStepThatRunsOnceAfterTheIterations)
{
    Captured output;
    double now = 0;
    TerminalProgress progress(output.Stream(), false, [&now] { return now; });
    progress.Update(WithAStepAfterTheIterations(1, 0));
    now = 10;
    progress.Update(WithAStepAfterTheIterations(1, 1));
    now = 30;
    progress.Update(WithAStepAfterTheIterations(2, 0));
    const std::string text = output.Text();
    EXPECT_NE(text.find("iteration 1/2, Office, scripts: 25% done, 0:10 elapsed, time left not known yet\n"),
              std::string::npos) << text;
    EXPECT_NE(text.find("iteration 2/2, Office, scripts: 50% done, 0:30 elapsed, about 0:30 left\n"), std::string::npos)
        << text;
}

TEST(TerminalProgress, AfterAConditioningPassTheFirstIterationHasAnEstimate)
{
    Captured output;
    double now = 0;
    TerminalProgress progress(output.Stream(), false, [&now] { return now; });
    progress.Update(WithAStepAfterTheIterations(0, 0));
    now = 10;
    progress.Update(WithAStepAfterTheIterations(0, 1));
    now = 30;
    TerminalProgress::Position first = WithAStepAfterTheIterations(1, 0);
    first.conditioning = true;
    progress.Update(first);
    const std::string text = output.Text();
    // 10 s of this measurement and 20 s of the next, then one whole iteration more.
    EXPECT_NE(text.find("iteration 1/2, Office, scripts: 33% done, 0:30 elapsed, about 1:00 left\n"), std::string::npos)
        << text;
}

TEST(TerminalProgress, TheTimeLeftCountsEachStepAsOftenAsItWillStillRun)
{
    // A 180 s idle period and a 5 s step run once before the iterations;
    // the block's two steps take 10 s and 20 s; three iterations.
    TerminalProgress::Position position;
    position.iterations = 3;
    position.plan = {Runs::Once, Runs::Once, Runs::EveryPass, Runs::EveryPass};
    position.scenario = "Office";
    Captured output;
    double now = 0;
    TerminalProgress progress(output.Stream(), false, [&now] { return now; });
    const std::pair<int, int> steps[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}};
    const double seconds[] = {180, 5, 10, 20, 10, 20};
    for (size_t index = 0; index < std::size(steps); ++index) {
        position.iteration = steps[index].first;
        position.measure = steps[index].second;
        position.section = wxString::Format("step %d", position.measure);
        progress.Update(position);
        now += seconds[index];
    }
    const std::string text = output.Text();
    // The block's steps had not run yet.
    EXPECT_NE(text.find("iteration 1/3, Office, step 1: 12% done, 3:00 elapsed, time left not known yet\n"),
              std::string::npos) << text;
    // Two whole iterations of 30 s are left; the idle period does not come again.
    EXPECT_NE(text.find("iteration 2/3, Office, step 2: 50% done, 3:35 elapsed, about 1:00 left\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("iteration 2/3, Office, step 3: 62% done, 3:45 elapsed, about 0:50 left\n"), std::string::npos)
        << text;
}

TEST(TerminalProgress, WithAPrecisionTargetTheIterationsAndTheTimeLeftAreAMost)
{
    TerminalProgress::Position position = At(3, 0, "Office");
    position.plan = {Runs::EveryPass};
    position.iterations = 10;
    position.precisionTarget = 2;
    Captured output;
    double now = 0;
    TerminalProgress progress(output.Stream(), false, [&now] { return now; });
    for (int iteration : {3, 4}) {
        position.iteration = iteration;
        progress.Update(position);
        now += 10;
    }
    // The target is met in iteration 4: it is the last one.
    position.precisionTarget = 0;
    position.iterations = 4;
    position.section = "verify";
    progress.Update(position);
    EXPECT_EQ(output.Text(),
              "iteration 3 of at most 10, Office, scripts: 20% done, 0:00 elapsed, time left not known yet "
              "(until precise to \xC2\xB1 2.0 %)\n"
              // Six iterations still possible after this one, of 10 s each.
              "iteration 4 of at most 10, Office, scripts: 30% done, 0:10 elapsed, at most 1:10 left "
              "(until precise to \xC2\xB1 2.0 %)\n"
              "iteration 4/4, Office, verify: 75% done, 0:20 elapsed, about 0:00 left\n");
}

TEST(TerminalProgress, AStatusWithoutANameGoesByItsStepNotByThePreviousScenario)
{
    Captured output;
    double now = 0;
    TerminalProgress progress(output.Stream(), false, [&now] { return now; });
    // A scenario reports its progress first and its name after it.
    TerminalProgress::Position position = At(1, 0, "Office Productivity");
    position.step = "Office Productivity";
    progress.Update(position);
    position.measure = 1;
    position.scenario.clear();
    position.step = "Media Creation";
    progress.Update(position);
    position.scenario = "Media Creation (scenario file)";
    progress.Update(position);
    position.scenario.clear();
    position.section = "verify";  // a later status of the same measurement keeps the name
    progress.Update(position);
    EXPECT_EQ(output.Text(),
              "iteration 1/2, Office Productivity, scripts: 0% done, 0:00 elapsed, time left not known yet\n"
              "iteration 1/2, Media Creation, scripts: 25% done, 0:00 elapsed, time left not known yet\n"
              "iteration 1/2, Media Creation (scenario file), scripts: 25% done, 0:00 elapsed, time left not known yet\n"
              "iteration 1/2, Media Creation (scenario file), verify: 25% done, 0:00 elapsed, time left not known yet\n");
}

TEST(TerminalProgress, TheLineFitsTheTerminalLeastImportantPartsGoingFirst)
{
    TerminalProgress::Position position = At(3, 0, "Data/Financial Analysis");
    position.plan = {Runs::EveryPass, Runs::EveryPass};
    position.iterations = 10;
    position.precisionTarget = 2;
    struct Case {
        int columns;
        const char* shown;  // as the terminal shows it
    };
    const Case cases[] = {
        {0, "iteration 3 of at most 10, Data/Financial Analysis, scripts: 20% done, 2:40 elapsed, "
            "at most 10:40 left (until precise to \xC2\xB1 2.0 %)"},
        {131, "iteration 3 of at most 10, Data/Financial Analysis, scripts: 20% done, 2:40 elapsed, "
              "at most 10:40 left (until precise to \xC2\xB1 2.0 %)"},
        {130, "iteration 3 of at most 10, Data/Financial Analysis, scripts: 20% done, 2:40 elapsed, "
              "at most 10:40 left (\xC2\xB1 2.0 %)"},
        {100, "iteration 3 of at most 10, Data/Financial Analysis, scripts: 20% done, at most 10:40 left "
              "(\xC2\xB1 2.0 %)"},
        {91, "iteration 3 of at most 10, Data/Financial Analysis: 20% done, at most 10:40 left (\xC2\xB1 2.0 %)"},
        {81, "iteration 3 of at most 10, Data/Financial Analysis: 20% done, at most 10:40 left"},
        {80, "iteration 3 of max 10, Data/Financial Analysis: 20% done, at most 10:40 left"},
        {76, "iteration 3 of max 10, Data/Financial Analysis: 20% done, max 10:40 left"},
        {72, "iteration 3 of max 10, Data/Financial Analysis: 20%, max 10:40 left"},
        {67, "3/10, Data/Financial Analysis: 20%, max 10:40 left"},
        {40, "3/10, Data/Fina...: 20%, max 10:40 left"},
        {30, "3/10: 20%, max 10:40 left"},
        {20, "3/10: 20%, max 10:4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        Captured output;
        double now = 0;
        TerminalProgress progress(output.Stream(), true, [&now] { return now; }, [&c] { return c.columns; });
        // Every measurement took 40 s in the first two iterations.
        for (const auto& [iteration, measure] : {std::pair{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}}) {
            position.iteration = iteration;
            position.measure = measure;
            progress.Update(position);
            now += 40;
        }
        const std::vector<std::string> shown = ShownLines(output.Text());
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), c.shown);
        for (const std::string& line : shown) {
            if (c.columns > 0) {
                EXPECT_LT(Columns(line), static_cast<size_t>(c.columns)) << line;
            }
        }
    }
}

TEST(TerminalProgress, OnAnEightyColumnTerminalNoUpdateLeavesARowBehind)
{
    int controller = -1;
    int device = -1;
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 24;
    ASSERT_EQ(openpty(&controller, &device, nullptr, nullptr, &size), 0);
    FILE* terminal = fdopen(device, "w");
    ASSERT_NE(terminal, nullptr);
    {
        double now = 0;
        // The width comes from the terminal itself.
        TerminalProgress progress(terminal, isatty(device) != 0, [&now] { return now; });
        TerminalProgress::Position position = At(1, 0, "Data/Financial Analysis");
        position.iterations = 10;
        position.precisionTarget = 2.5;
        for (int iteration = 1; iteration <= 3; ++iteration) {
            for (int measure = 0; measure < 2; ++measure) {
                position.iteration = iteration;
                position.measure = measure;
                progress.Update(position);
                now += 61;
            }
        }
        progress.ClearLine();
        std::fputs("a log line\n", terminal);
        progress.Redraw();
    }  // the program ends: the line is ended
    std::fclose(terminal);

    std::string shown;
    char buffer[4096];
    for (ssize_t count; (count = read(controller, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, static_cast<size_t>(count));
    close(controller);

    // The rows a terminal of 80 columns fills: a row ends at a line feed or
    // when a character is written past its last column.
    int rows = 0;
    size_t column = 0;
    const wxString characters = wxString::FromUTF8(shown);
    for (size_t index = 0; index < characters.length(); ++index) {
        const wxUniChar character = characters[index];
        if (character == '\r') {
            column = 0;
        } else if (character == '\n') {
            ++rows;
        } else if (character == '\x1b') {
            // The erase sequence takes no room: up to its final letter.
            while (index < characters.length() && !IsAsciiLetter(characters[index]))
                ++index;
        } else if (++column > 80) {
            ++rows;
            column = 1;
        }
    }
    // The log line's row and the progress line's own, ended at the end.
    EXPECT_EQ(rows, 2) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 2), "\r\n") << shown;
    for (const std::string& line : ShownLines(shown))
        EXPECT_LT(Columns(line), 80u) << line;
}

TEST(TerminalProgress, ALineStillOpenWhenTheProgressGoesIsEnded)
{
    // A run that ends by an error or a stop shows no results table after
    // its progress line; the shell's prompt must not follow on that line.
    Captured output;
    {
        double now = 0;
        TerminalProgress progress(output.Stream(), true, [&now] { return now; });
        progress.Update(At(1, 0, "Office"));
    }
    const std::string text = output.Text();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << text;

    // A line ended already is not ended twice, nor drawn again.
    Captured finished;
    {
        double now = 0;
        TerminalProgress progress(finished.Stream(), true, [&now] { return now; });
        progress.Update(At(1, 0, "Office"));
        progress.Finish();
        progress.ClearLine();
        progress.Redraw();
    }
    const std::string once = finished.Text();
    EXPECT_EQ(once.find('\n'), once.size() - 1) << once;
}
