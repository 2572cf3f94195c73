#pragma once

#include <cstdint>
#include <functional>

// A fixed piece of processor work, timed: the same instructions every time,
// single-threaded, touching only 8 KB of memory, so that its time follows the
// machine's own speed (clock, a shared host's load, a processor quota) and
// nothing else. Run between the iterations of a run, it tells whether the
// machine itself got slower or faster while the scores were taken.
class SpeedProbe {
public:
    struct Result {
        double seconds = -1.0;  // -1 when the work's result was wrong
        bool verified = false;
    };

    // Five equal pieces of about 60 ms each on a current desktop processor.
    // The probe's time is the median piece times five: one interruption by
    // another process does not count, while a slower machine slows every
    // piece (a piece is longer than a scheduler's quota period, so even a
    // processor quota shows).
    static constexpr int kPieces = 5;
    static constexpr int kRoundsPerPiece = 10000;

    // The checksum of one piece of kRoundsPerPiece rounds.
    static constexpr uint64_t kExpectedChecksum = 0xa7628794def9aa74ull;

    static Result Run();
    // For tests: the pieces' clock (seconds) and the rounds per piece.
    static Result Run(const std::function<double()>& clock, int rounds, uint64_t expected);

    // The fixed work: its checksum.
    static uint64_t Piece(int rounds);
};
