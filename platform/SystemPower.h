#pragma once

// Forced reboot and power-off of the machine, by the commands named in
// BENCHMARK_REBOOT_COMMAND and BENCHMARK_POWEROFF_COMMAND (by default the
// init system's forced reboot and power-off). True when the command ran and
// ended with exit code 0.
bool ForceReboot();
bool ForcePowerOff();
