#include "MemoryProbe.h"

#include <cstddef>
#include <memory>

namespace {

constexpr size_t kWords = (64u << 20) / sizeof(uint64_t);
constexpr size_t kSteps = 1u << 20;

// A fixed pseudo-random sequence (Knuth's MMIX constants).
uint64_t Next(uint64_t value) { return value * 6364136223846793005ull + 1442695040888963407ull; }

}  // namespace

uint64_t MemoryProbe::Piece()
{
    // Left uninitialised on purpose: the fill below is the block's first touch.
    std::unique_ptr<uint64_t[]> block(new uint64_t[kWords]);
    uint64_t value = 2014;
    for (size_t i = 0; i < kWords; ++i) {
        value = Next(value);
        block[i] = value;
    }
    uint64_t checksum = 0;
    size_t at = 0;
    for (size_t step = 0; step < kSteps; ++step) {
        // Each step's place depends on the word read before: no prefetch helps.
        const uint64_t word = block[at];
        checksum = Next(checksum ^ word);
        at = static_cast<size_t>((word >> 17) % kWords);
    }
    return checksum;
}
