/*
 * Checks PowerScheme as it behaves here. A new scheme reads all zero and empty. Get clears any
 * timeouts set before it and leaves IsFilled false. Set keeps the writer's own fields but changes
 * nothing that a later Get sees.
 */
#include "PowerScheme.h"

#include <gtest/gtest.h>

namespace {

// Every getter must read zero or empty, and IsFilled must be false.
void ExpectAllCleared(const PowerScheme& scheme)
{
    EXPECT_EQ(scheme.GetSleepTimeout(), 0u);
    EXPECT_EQ(scheme.GetMonitorTimeout(), 0u);
    EXPECT_EQ(scheme.GetDiskTimeout(), 0u);
    EXPECT_EQ(scheme.GetHibernateTimeout(), 0u);
    EXPECT_EQ(scheme.GetThrottlePolicy(), 0);
    EXPECT_EQ(scheme.GetOptimizeForPower(), 0);
    EXPECT_TRUE(scheme.GetName().empty());
    EXPECT_TRUE(scheme.GetDescription().empty());
    EXPECT_FALSE(scheme.IsFilled());
}

TEST(PowerSchemeTest, StartsEmpty)
{
    ExpectAllCleared(PowerScheme());
}

TEST(PowerSchemeTest, GetClearsTimeoutsSetBefore)
{
    PowerScheme scheme;
    scheme.SetSleepTimeout(1200);
    scheme.SetMonitorTimeout(600);
    scheme.SetDiskTimeout(900);
    scheme.Get();
    ExpectAllCleared(scheme);
}

TEST(PowerSchemeTest, SetLeavesTheSchemeReadingAsBefore)
{
    PowerScheme writer;
    writer.SetSleepTimeout(150);
    writer.SetMonitorTimeout(300);
    writer.SetDiskTimeout(450);
    writer.Set();
    // The fields of the writer are its own; nothing reached the system.
    EXPECT_EQ(writer.GetSleepTimeout(), 150u);
    EXPECT_EQ(writer.GetMonitorTimeout(), 300u);
    EXPECT_EQ(writer.GetDiskTimeout(), 450u);

    PowerScheme reader;
    // A fresh reader after Set still sees nothing, so Set has no effect that Get can observe.
    reader.Get();
    ExpectAllCleared(reader);
}

} // namespace
