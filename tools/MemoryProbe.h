#pragma once

#include <cstdint>

// A fixed piece of memory work: a fresh 64 MB block is asked of the system,
// filled (every page a first touch, as a program's new arrays are) and then
// walked in a fixed random order (each step a likely cache and TLB miss). The
// speed probe touches 8 KB and sees the processor only; the workloads' large
// arrays, documents and pictures also meet the cost of new pages and of main
// memory, which on a virtual machine can vary far more. Timed beside the
// speed probe, it shows how much of a scenario's spread the machine's memory
// accounts for.
class MemoryProbe {
public:
    // About three seconds on the machine these workloads were calibrated on.
    static constexpr int kDefaultPieces = 12;
    // The checksum of one piece: the same on every machine.
    static constexpr uint64_t kExpectedChecksum = 0xfc6fb9c18d8cef47ull;

    // The fixed work: its checksum.
    static uint64_t Piece();
};
