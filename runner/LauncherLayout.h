#pragma once

// Where the launcher window puts its controls on its background picture. The
// picture generator draws the background (fields, labels, frames) from the same
// numbers, so the controls land on the places drawn for them.
namespace LauncherLayout {

struct Box {
    int x, y, width, height;
};

// The whole window and its background picture.
constexpr Box kWindow{0, 0, 1040, 570};
constexpr int kCornerRadius = 18;
constexpr int kHeaderHeight = 86;

// Version text: right-aligned in its field.
constexpr Box kVersion{570, 96, 365, 18};

// The input panel (light card) and, relative to it, its controls.
constexpr Box kInputPanel{20, 120, 700, 430};
constexpr Box kGroupButtons[3] = {{30, 45, 160, 160}, {230, 45, 160, 160}, {430, 45, 160, 160}};
constexpr Box kProjectLabel{30, 223, 400, 20};
constexpr Box kProjectField{30, 248, 520, 30};
constexpr Box kProjectEntry{41, 255, 498, 16};
constexpr Box kIterationsLabel{30, 296, 400, 20};
constexpr Box kIterationsSlider{24, 322, 511, 23};
constexpr Box kIterationsField{560, 318, 50, 30};
constexpr Box kIterationsEntry{568, 324, 35, 18};
constexpr Box kConditioningOption{30, 380, 20, 20};
constexpr Box kIdleTasksOption{30, 406, 20, 20};
constexpr int kOptionLabelGap = 10;
constexpr Box kRunButton{450, 364, 220, 56};

// Tabs on the right, top to bottom: Configure, Results, About, Help.
constexpr Box kTabs[4] = {{750, 135, 260, 56}, {750, 201, 260, 56}, {750, 267, 260, 56}, {750, 333, 260, 56}};

// Exit button panel and, relative to it, the button. The panel ends above
// the version text, which it would otherwise cover.
constexpr Box kExitPanel{928, 12, 100, 80};
constexpr Box kExitButton{56, 14, 36, 36};

// Colour of the input panel; the iterations slider is painted with it too.
constexpr unsigned char kPanelRed = 229, kPanelGreen = 232, kPanelBlue = 244;

} // namespace LauncherLayout
