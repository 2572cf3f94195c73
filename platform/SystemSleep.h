#pragma once

// Suspend to memory (S3) with a wake-up timer.

// The kernel lists "mem" in <sysfs>/power/state (the root /sys may be
// replaced by BENCHMARK_SYSFS_ROOT, for tests).
bool IsSleepS3Supported();

// Suspends the machine and returns after it woke, seconds after the call.
// Runs BENCHMARK_SUSPEND_COMMAND with the seconds as its last word, by
// default "rtcwake -m mem -s <seconds>", which arms the real-time clock
// alarm, suspends and returns on wake-up. True when the command ended with
// exit code 0.
bool SuspendWithWakeTimer(int seconds);

// Asks that display and system stay on from now (after a wake-up). Linux has
// no per-process execution state to set; the wish is only logged.
void KeepDisplayAndSystemOn();
