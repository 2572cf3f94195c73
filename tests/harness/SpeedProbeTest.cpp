#include "SpeedProbe.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SpeedProbeTest, TheFixedWorkGivesItsKnownResultInEveryBuild)
{
    EXPECT_EQ(SpeedProbe::Piece(SpeedProbe::kRoundsPerPiece), SpeedProbe::kExpectedChecksum);
    EXPECT_NE(SpeedProbe::Piece(SpeedProbe::kRoundsPerPiece - 1), SpeedProbe::kExpectedChecksum);
}

TEST(SpeedProbeTest, OneInterruptedPieceDoesNotCountAndAWrongResultGivesNoTime)
{
    // Each piece reads the clock at its start and its end; the third piece
    // was interrupted for half a second.
    const std::vector<double> ticks = {0.0, 0.1, 1.0, 1.1, 2.0, 2.6, 3.0, 3.1, 4.0, 4.1};
    size_t next = 0;
    const auto clock = [&] { return ticks[next++ % ticks.size()]; };
    const uint64_t expected = SpeedProbe::Piece(3);
    const SpeedProbe::Result result = SpeedProbe::Run(clock, 3, expected);
    EXPECT_TRUE(result.verified);
    EXPECT_NEAR(result.seconds, 0.5, 1e-9);

    next = 0;
    const SpeedProbe::Result wrong = SpeedProbe::Run(clock, 3, expected + 1);
    EXPECT_FALSE(wrong.verified);
    EXPECT_EQ(wrong.seconds, -1.0);
}
