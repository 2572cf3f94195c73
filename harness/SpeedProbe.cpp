#include "SpeedProbe.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace {

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

uint64_t SpeedProbe::Piece(int rounds)
{
    // A table filled from a fixed linear congruential sequence, then stirred
    // with multiplications, shifts and data-dependent stores: integer work
    // that no compiler can fold away and whose result is the same on every
    // machine and in every build.
    std::array<uint64_t, 1024> table{};
    uint64_t state = 0x9e3779b97f4a7c15ull;
    for (uint64_t& value : table) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        value = state;
    }
    uint64_t sum = 0;
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < table.size(); ++i) {
            uint64_t x = table[i] ^ (sum >> 7);
            x *= 0xbf58476d1ce4e5b9ull;
            x ^= x >> 31;
            const size_t j = static_cast<size_t>(x & (table.size() - 1));
            table[j] += x | 1;
            sum = (sum << 5 | sum >> 59) + x;
        }
    }
    return sum;
}

SpeedProbe::Result SpeedProbe::Run()
{
    return Run(SteadySeconds, kRoundsPerPiece, kExpectedChecksum);
}

SpeedProbe::Result SpeedProbe::Run(const std::function<double()>& clock, int rounds, uint64_t expected)
{
    std::vector<double> pieces;
    Result result;
    result.verified = true;
    for (int piece = 0; piece < kPieces; ++piece) {
        const double start = clock();
        const uint64_t checksum = Piece(rounds);
        pieces.push_back(clock() - start);
        result.verified = result.verified && checksum == expected;
    }
    if (!result.verified)
        return result;
    std::nth_element(pieces.begin(), pieces.begin() + kPieces / 2, pieces.end());
    result.seconds = pieces[kPieces / 2] * kPieces;
    return result;
}
