#pragma once

// Message ids between controller and harness. The kind of a message is told by
// flag bits of its id; a response id is its request id with the request bit
// swapped for the response bit.
namespace MessageIds {

constexpr int kRequestFlag = 0x1000;
constexpr int kResponseFlag = 0x2000;
constexpr int kInterruptFlag = 0x4000;
constexpr int kLogFlag = 0x8000;
constexpr int kStatus = 0x10000;
constexpr int kBatteryFlag = 0x20000;

// Requests, one per harness action (0x1019 is handled by the harness itself).
constexpr int kReboot = 0x1001;
constexpr int kPowerOff = 0x1002;
constexpr int kSleep = 0x1003;
constexpr int kIdle = 0x1004;
constexpr int kRunScenario = 0x1005;
constexpr int kCheckSecurity = 0x1006;
constexpr int kDecrypt = 0x1007;
constexpr int kEncrypt = 0x1008;
constexpr int kProcessIdleTasks = 0x1009;
constexpr int kCheckpoint = 0x100A;
constexpr int kScreenCapture = 0x100B;
constexpr int kGetPowerSleepTimeout = 0x100C;
constexpr int kGetPowerMonitorTimeout = 0x100D;
constexpr int kGetPowerDiskTimeout = 0x100E;
constexpr int kGetScreensaverTimeout = 0x100F;
constexpr int kSetPowerSleepTimeout = 0x1010;
constexpr int kSetPowerMonitorTimeout = 0x1011;
constexpr int kSetPowerDiskTimeout = 0x1012;
constexpr int kSetScreensaverTimeout = 0x1013;
constexpr int kSetSystemTime = 0x1014;
constexpr int kAdminCheck = 0x1015;
constexpr int kGetVersion = 0x1016;
constexpr int kCleanPrefetchFolder = 0x1017;
constexpr int kVerifySettings = 0x1018;
constexpr int kSetOptions = 0x1019;
constexpr int kGetSystemDescription = 0x101A;
constexpr int kGetPowerState = 0x101B;
constexpr int kGetBatteryCondition = 0x101C;
constexpr int kWirelessAdapterStatus = 0x101D;
constexpr int kVolumeCheck = 0x101E;
constexpr int kRunSystemConfig = 0x101F;
// Times the fixed machine-speed probe (between the iterations of a run).
constexpr int kSpeedProbe = 0x1020;
constexpr int kFirstRequest = kReboot;
constexpr int kLastRequest = kSpeedProbe;

// Interrupts: no keys, no reply.
constexpr int kHalt = 0x4001;
constexpr int kHaltAndReboot = 0x4002;

// Log lines of a harness server, one id per level.
constexpr int kLogMessage = 0x8001;
constexpr int kLogError = 0x8002;
constexpr int kLogWarning = 0x8003;
constexpr int kLogVerbose = 0x8004;
constexpr int kLogWarning2 = 0x8005;

// Battery status query and its reply share one id.
constexpr int kBatteryStatus = 0x20001;

// Event ids of the two ends of a transport.
constexpr int kControllerEventId = 1001;
constexpr int kHarnessEventId = 1002;

}  // namespace MessageIds

// The response id for a request id; 0 when the id is not a request.
int ResponseIdFor(int requestId);

// Whether the request names one of the power actions (reboot, power off,
// sleep), before whose post-work the harness closes its transport.
bool IsPowerActionRequest(int requestId);
