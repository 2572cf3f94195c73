/*
 * Checks how the runner chooses its installation from the command line and BENCHMARK_DIR. Only an
 * exact --quick after the program name asks for the quick variant. A set BENCHMARK_DIR is used as
 * given and refuses that variant with a message naming both the folder and the option. An unset
 * one fails with a fixed message.
 */
#include "InstallationChoice.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds an argument list with a program path at index 0, as the runner receives it, followed by
// the options.
wxArrayString Arguments(const std::vector<const char*>& options)
{
    wxArrayString arguments;
    arguments.Add("/usr/bin/tarvik2014");
    for (const char* option : options)
        arguments.Add(option);
    return arguments;
}

} // namespace

TEST(InstallationChoice, OnlyTheLongOptionAsksForTheQuickVariant)
{
    const std::pair<std::vector<const char*>, bool> cases[] = {
        {{"--quick", "-p", "first"}, true},
        {{"-p", "first", "--quick"}, true},
        {{"-p", "first"}, false},
        {{"-quick"}, false},
        {{"--quicker"}, false},
    };
    // The first option labels each failure.
    for (const auto& [options, quick] : cases)
        EXPECT_EQ(InstallationChoice::AsksForQuick(Arguments(options)), quick) << options.front();
    wxArrayString programOnly;
    programOnly.Add("--quick");  // the program's own name is no option
    EXPECT_FALSE(InstallationChoice::AsksForQuick(programOnly));
}

TEST(InstallationChoice, BenchmarkDirIsUsedAsItIsAndRefusesTheQuickVariant)
{
    ScopedEnv named("BENCHMARK_DIR", "/data/bench mark");
    wxString message;
    EXPECT_TRUE(InstallationChoice::Choose(Arguments({"-p", "first"}), message));
    EXPECT_TRUE(message.empty());

    EXPECT_FALSE(InstallationChoice::Choose(Arguments({"--quick", "-p", "first"}), message));
    EXPECT_NE(message.find("/data/bench mark"), wxString::npos) << message;
    EXPECT_NE(message.find("--quick"), wxString::npos) << message;
}

TEST(InstallationChoice, OutsideThePackageAMissingBenchmarkDirIsReportedAsBefore)
{
    // A null value removes the variable for the scope, so both the plain start and the quick start
    // see no BENCHMARK_DIR.
    ScopedEnv unset("BENCHMARK_DIR", std::nullopt);
    for (const char* option : {"-p", "--quick"}) {
        wxString message;
        EXPECT_FALSE(InstallationChoice::Choose(Arguments({option, "x"}), message));
        EXPECT_EQ(message, "Environment variable BENCHMARK_DIR not defined, please reinstall benchmark");
    }
}
