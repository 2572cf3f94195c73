#pragma once

// Command identifiers of the runner's windows. The application handles the
// commands the windows do not handle themselves; both sides use these names.
namespace RunnerIds {

// Menu commands, sent by the keyboard accelerators of the main window and by
// the application's own menus.
constexpr int kMenuExit = 5007;   // Ctrl+Q
constexpr int kMenuAbout = 5015;  // Ctrl+A, Ctrl+Shift+?
constexpr int kMenuHelp = 5016;   // F1
constexpr int kMenuStop = 5017;
constexpr int kMenuStart = 5018;

// Picture buttons of the main window.
constexpr int kConfigure = 5020;
constexpr int kResults = 5021;
constexpr int kHelp = 5022;
constexpr int kAbout = 5023;
constexpr int kExit = 5024;
constexpr int kRun = 5025;

// The three group buttons, in aggregation order.
constexpr int kFirstGroup = 5034;
constexpr int kSecondGroup = 5035;
constexpr int kThirdGroup = 5036;
constexpr int kIterationsSlider = 5037;
constexpr int kConditioning = 5038;
constexpr int kProcessIdleTasks = 5039;
// Iterate until the overall rating is precise to the percentage given.
constexpr int kPrecisionTarget = 5040;

// A control that must not raise a command anybody handles (a required or
// missing group, the Run button when nothing can run) carries this id; the
// tray menu's stop item carries it too, and the application stops the run on it.
constexpr int kNone = 0;
constexpr int kTrayStop = 0;

} // namespace RunnerIds
