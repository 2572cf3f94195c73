#pragma once

// The factor that stretches scenario time-outs, from BENCHMARK_TIMEOUT_MULT.
// 1.0 when the variable is absent or its text does not start with a number;
// otherwise the number its text starts with ("1.5x" gives 1.5).
double GetTimeoutMultiplier();
