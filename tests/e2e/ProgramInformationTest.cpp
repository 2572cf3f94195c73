// --help and --version of every program, as over SSH: no display at all.
// They print to standard output and end with 0 before the toolkit starts.

#include "CommandRun.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Program {
    const char* path;       // in the build tree
    const char* version;    // what --version prints
    const char* helpParts[3];  // what --help must mention
};

const Program kPrograms[] = {
    {"runner/tarvik2014", "Tarvik 2014 1.5.1.47\n", {"--project", "--quick", "When specifying multiple"}},
    {"server/tarvik2014-server", "Tarvik 2014 Server 1.5.1.47\n", {"Usage: tarvik2014-server", "--quick", "--version"}},
    {"browser/tarvik2014-browser", "Tarvik 2014 Result Browser 1.5.1.47\n",
     {"Usage: tarvik2014-browser", "FILE.fdr", "--version"}},
    {"tools/tarvik2014-tool", "Tarvik 2014 Tool 1.5.1.47\n", {"usage: tarvik2014-tool", "results show", "--version"}},
};

CommandOutcome RunWithoutDisplay(const Program& program, const std::string& option)
{
    return RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + ShellQuote(BuildDir() + "/" + program.path) + " "
                      + option);
}

} // namespace

TEST(ProgramInformation, EveryProgramAnswersHelpAndVersionWithoutADisplay)
{
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.path);
        const CommandOutcome version = RunWithoutDisplay(program, "--version");
        EXPECT_EQ(version.exitCode, 0) << version.err;
        EXPECT_EQ(version.out, program.version);
        EXPECT_EQ(version.err, "");

        const CommandOutcome help = RunWithoutDisplay(program, "--help");
        EXPECT_EQ(help.exitCode, 0) << help.err;
        for (const char* part : program.helpParts)
            EXPECT_NE(help.out.find(part), std::string::npos) << part << "\n" << help.out;
        EXPECT_EQ(help.err, "");
        // Every line fits a terminal of 80 columns (the help texts are ASCII).
        for (const std::string& line : Lines(help.out))
            EXPECT_LT(line.size(), 80u) << line;
    }
}

TEST(ProgramInformation, TheRunnerTakesEveryFormOfItsHelpSwitch)
{
    const std::string expected = RunWithoutDisplay(kPrograms[0], "--help").out;
    for (const char* option : {"-h", "/h", "-p first -h"}) {
        const CommandOutcome help = RunWithoutDisplay(kPrograms[0], option);
        EXPECT_EQ(help.exitCode, 0) << option;
        EXPECT_EQ(help.out, expected) << option;
    }
    EXPECT_EQ(expected.find("specifing"), std::string::npos);
    EXPECT_EQ(expected.find("retires"), std::string::npos);
}
