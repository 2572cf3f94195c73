#include "TinyInstallation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// mkinstall points out a workload whose script errors could not be retried
// (no checkpoint before it inside its iteration block); the installation is
// still built, since such a benchmark runs.
TEST(MkinstallRetryCheckTest, AWorkloadWithoutACheckpointBeforeItIsPointedOut)
{
    const std::string scenario =
        "<scenario group=\"T1\" section=\"scripts\">%BENCHMARK_DIR%/Config/Scenarios/T1.xml</scenario>";
    const struct {
        const char* name;
        std::string block;
        std::string before;
        bool warned;
    } cases[] = {
        {"checkpoint first in the block", "<checkpoint/>" + scenario, "", false},
        {"no checkpoint in the block", scenario + "<checkpoint/>", "", true},
        {"only checkpoint before the block", scenario + "<checkpoint/>", "<checkpoint/>", true},
    };
    for (const auto& c : cases) {
        TinyInstallation installation(c.block, c.before);
        ASSERT_TRUE(installation.Built()) << c.name << ": " << installation.BuildLog();
        const bool warned = installation.BuildLog().find("warning: Config/Tarvik2014.agt: measurement") != std::string::npos
                            && installation.BuildLog().find("cannot be retried") != std::string::npos;
        EXPECT_EQ(warned, c.warned) << c.name << ": " << installation.BuildLog();
    }
}

} // namespace
