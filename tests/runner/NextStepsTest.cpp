/*
 * Checks the follow-up instructions shown after a run. Programs found on PATH are written by bare
 * name and others by full path, and any path holding a space is single-quoted for the shell while
 * plain ones stay bare.
 */
#include "NextSteps.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

TEST(NextSteps, NamesTheProgramsOnPathAndQuotesPathsForTheShell)
{
    ScopedEnv path("PATH", "/usr/local/bin:/usr/bin:/bin");
    const wxString text = NextSteps::Text("/home/ann/my results/first.fdr", "/usr/bin");
    EXPECT_NE(text.find("Results file: '/home/ann/my results/first.fdr'\n"), wxString::npos) << text;
    EXPECT_NE(text.find("  open the report:   tarvik2014-browser '/home/ann/my results/first.fdr'\n"),
              wxString::npos)
        << text;
    EXPECT_NE(text.find("tarvik2014-tool results pdf '/home/ann/my results/first.fdr' first.pdf\n"), wxString::npos)
        << text;
    EXPECT_NE(text.find("tarvik2014-tool results compare REFERENCE.fdr '/home/ann/my results/first.fdr'\n"),
              wxString::npos)
        << text;
}

TEST(NextSteps, ProgramsOffPathGoByTheirFullPaths)
{
    // The program folder here is not on PATH and contains a space, so both programs come out as
    // quoted full paths, while the results path has no space and stays unquoted.
    ScopedEnv path("PATH", "/usr/bin:/bin");
    const wxString text = NextSteps::Text("/data/Results/p-1/p.fdr", "/data/bench mark/bin");
    EXPECT_NE(text.find("  open the report:   '/data/bench mark/bin/tarvik2014-browser' /data/Results/p-1/p.fdr\n"),
              wxString::npos)
        << text;
    EXPECT_NE(text.find("'/data/bench mark/bin/tarvik2014-tool' results pdf"), wxString::npos) << text;
}
