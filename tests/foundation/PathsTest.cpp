/*
 * Tests several small helpers. ExpandPath replaces %NAME% references with environment values, and
 * the file-name helpers build on it. The other helpers give the fixed product texts, read the
 * timeout multiplier from BENCHMARK_TIMEOUT_MULT, and quote a path as one POSIX shell word. Each
 * case sets or unsets the variables it needs through ScopedEnv before calling the helper.
 */
#include "Paths.h"
#include "ShellWord.h"
#include "ProductIdentity.h"
#include "TimeoutMultiplier.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(ExpandPath, ReplacesReferencesAsWrittenAndLooksNamesUpInUpperCase)
{
    ScopedEnv dir("BENCHMARK_DIR", "C:\\Bench");
    ScopedEnv other("TARVIK_OTHER", "/other");
    ScopedEnv undefined("TARVIK_UNDEFINED", std::nullopt);
    // The cases show how expansion works. It finds the first reference, looks up its name in upper
    // case, and replaces every occurrence of that exact spelling in one round. It stops at the
    // first reference it cannot resolve, so a later defined name behind an undefined one stays
    // unexpanded.
    const std::pair<const char*, const char*> cases[] = {
        {"%BENCHMARK_DIR%/bin/", "C:\\Bench/bin/"},                     // separators kept
        {"no reference here", "no reference here"},
        {"50%", "50%"},
        {"%%BENCHMARK_DIR%", "%%BENCHMARK_DIR%"},                      // empty first name stops
        {"%TARVIK_UNDEFINED%/%BENCHMARK_DIR%", "%TARVIK_UNDEFINED%/%BENCHMARK_DIR%"},
        {"%BENCHMARK_DIR%;%BENCHMARK_DIR%", "C:\\Bench;C:\\Bench"},     // both in one step
        {"%benchmark_dir%/Config", "C:\\Bench/Config"},                // lower case
        {"%benchmark_dir%+%Benchmark_Dir%", "C:\\Bench+C:\\Bench"},    // two spellings, two rounds
        {"%BENCHMARK_DIR%/%TARVIK_OTHER%", "C:\\Bench//other"},
        {"%BENCHMARK_DIR%/%TARVIK_UNDEFINED%/x", "C:\\Bench/%TARVIK_UNDEFINED%/x"},
        {"prefix %BENCHMARK_DIR", "prefix %BENCHMARK_DIR"},             // unclosed: name "BENCHMARK_DIR" is defined
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ExpandPath(text), wxString(expected)) << text;
}

TEST(ExpandPath, ValuesHoldingReferencesAreExpandedToo)
{
    ScopedEnv inner("TARVIK_INNER", "/root");
    ScopedEnv outer("TARVIK_OUTER", "%TARVIK_INNER%/sub");
    // The value of TARVIK_OUTER itself holds a reference, and a later round expands it to /root.
    EXPECT_EQ(ExpandPath("%TARVIK_OUTER%/file"), "/root/sub/file");
}

TEST(ExpandPath, SelfReferringValuesEndInsteadOfLoopingForever)
{
    ScopedEnv same("TARVIK_SAME", "%TARVIK_SAME%");
    ScopedEnv grows("TARVIK_GROWS", "x%TARVIK_GROWS%");
    ScopedEnv doubles("TARVIK_DOUBLES", "%TARVIK_DOUBLES%%TARVIK_DOUBLES%");
    ScopedEnv ping("TARVIK_PING", "%TARVIK_PONG%");
    ScopedEnv pong("TARVIK_PONG", "%TARVIK_PING%");
    // Each of these ends with a result. A value equal to its own reference is left as written, a
    // growing value keeps its trailing reference, the doubling value stays within 70000
    // characters, and the ping-pong pair stops on one of its two names.
    EXPECT_EQ(ExpandPath("%TARVIK_SAME%/a"), "%TARVIK_SAME%/a");
    EXPECT_TRUE(ExpandPath("%TARVIK_GROWS%").EndsWith("%TARVIK_GROWS%"));
    EXPECT_LE(ExpandPath("%TARVIK_DOUBLES%").length(), 70000u);
    EXPECT_TRUE(ExpandPath("%TARVIK_PING%").StartsWith("%TARVIK_P"));
}

TEST(ExpandPath, FileNameHelpersWorkOnTheExpandedPath)
{
    TempDir dir;
    dir.Write("present.txt", "x");
    ScopedEnv root("BENCHMARK_DIR", dir.Path().string());
    // Both helpers expand %BENCHMARK_DIR% before they look at the file system or build the full
    // path.
    EXPECT_TRUE(ExpandedFileExists(wxFileName("%BENCHMARK_DIR%/present.txt")));
    EXPECT_FALSE(ExpandedFileExists(wxFileName("%BENCHMARK_DIR%/absent.txt")));
    EXPECT_EQ(ExpandFileName(wxFileName("%BENCHMARK_DIR%/present.txt")).GetFullPath(),
              wxString(dir.File("present.txt")));
}

TEST(ProductIdentity, TextsAreFixed)
{
    EXPECT_EQ(GetProductName(), "Tarvik 2014");
    EXPECT_EQ(GetProductVersion(), "1.5.1.47");
    EXPECT_EQ(GetProductBitness(), "64");
    // GetErrorBoxTitle appends " Error" to the title it is given.
    EXPECT_EQ(GetErrorBoxTitle("Tarvik 2014 Server"), "Tarvik 2014 Server Error");
}

TEST(TimeoutMultiplier, ReadsTheLeadingNumber)
{
    // Only the leading number counts, so "1.5x" reads as 1.5. Unset, empty or non-numeric text
    // gives 1.0.
    const std::pair<std::optional<std::string>, double> cases[] = {
        {std::nullopt, 1.0}, {"2", 2.0}, {"1.5x", 1.5}, {"0.25", 0.25}, {"abc", 1.0}, {"", 1.0},
    };
    for (const auto& [text, expected] : cases) {
        ScopedEnv multiplier("BENCHMARK_TIMEOUT_MULT", text);
        EXPECT_DOUBLE_EQ(GetTimeoutMultiplier(), expected) << text.value_or("(unset)");
    }
}

TEST(ShellWord, PathsPasteIntoAShellAsOneWord)
{
    // A path of plain characters passes through unchanged. Anything else is wrapped in single
    // quotes, and each embedded quote becomes '\'', which closes the quotes, adds an escaped quote
    // and reopens them. An empty text becomes ''.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/ann/.local/share/tarvik2014/Results/first-20261213/first.fdr",
         "/home/ann/.local/share/tarvik2014/Results/first-20261213/first.fdr"},
        {"/tmp/my results/first.fdr", "'/tmp/my results/first.fdr'"},
        {"/tmp/ann's/$HOME*.fdr", "'/tmp/ann'\\''s/$HOME*.fdr'"},
        {"", "''"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ShellWord(text), wxString(expected)) << text;
}

TEST(ShellWord, TheShellReadsBackTheTextItQuoted)
{
    TempDir dir;
    const wxString text = wxString::FromUTF8("/tmp/a b/it's \"q\" $x `y` \\z;|&");
    // This is a round trip through a real shell. printf '%s' prints its argument exactly, so any
    // quoting mistake with blanks, quotes, $, backticks, a backslash or ;|& shows up as different
    // output or a failed command.
    const std::string command = "printf '%s' " + ShellWord(text).ToStdString(wxConvUTF8) + " > " + dir.File("out");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(dir.Read("out"), text.ToStdString(wxConvUTF8));
}
