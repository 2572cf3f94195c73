#include "TerminalProgress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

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

TerminalProgress::Position At(int iteration, int measure, const char* scenario, const char* section = "scripts")
{
    TerminalProgress::Position position;
    position.iteration = iteration;
    position.iterations = 2;
    position.scenario = scenario;
    position.section = section;
    position.measure = measure;
    position.measures = 2;
    return position;
}

// In Office, of three measurements, the third of which runs once, after the
// last iteration.
TerminalProgress::Position WithAStepAfterTheIterations(int iteration, int measure)
{
    TerminalProgress::Position position = At(iteration, measure, "Office");
    position.measures = 3;
    return position;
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
    EXPECT_EQ(TerminalProgress::PercentDone(At(0, 1, "B")), 25) << "the conditioning pass counts as the first";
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
    EXPECT_NE(text.find("iteration 1/2, Office, scripts: 16% done, 0:10 elapsed, time left not known yet\n"),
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
    progress.Update(WithAStepAfterTheIterations(1, 0));
    const std::string text = output.Text();
    // 10 s of this measurement and 20 s of the next, then one whole iteration more.
    EXPECT_NE(text.find("iteration 1/2, Office, scripts: 0% done, 0:30 elapsed, about 1:00 left\n"), std::string::npos)
        << text;
}
