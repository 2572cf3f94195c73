#pragma once

// Where the launcher window puts its controls on its background picture. The
// picture generator draws the background (fields, labels, frames) from the same
// numbers, so the controls land on the places drawn for them.
namespace LauncherLayout {

struct Box {
    int x, y, width, height;
};

// The whole window and its background picture.
constexpr Box kWindow{0, 0, 1040, 600};
constexpr int kCornerRadius = 18;
constexpr int kHeaderHeight = 86;

// Version text: right-aligned in its field.
constexpr Box kVersion{570, 96, 365, 18};

// The input panel (light card) and, relative to it, its controls.
constexpr Box kInputPanel{20, 120, 700, 460};
constexpr Box kGroupButtons[3] = {{30, 45, 160, 160}, {230, 45, 160, 160}, {430, 45, 160, 160}};
constexpr Box kProjectLabel{30, 223, 400, 20};
constexpr Box kProjectField{30, 248, 520, 30};
constexpr Box kProjectEntry{41, 255, 498, 16};
constexpr Box kIterationsLabel{30, 296, 400, 20};
constexpr Box kIterationsSlider{24, 322, 511, 23};
constexpr Box kIterationsField{560, 318, 50, 30};
constexpr Box kIterationsEntry{568, 324, 35, 18};
// Beside the iterations' label, ending with the slider: what the number
// means while the precision target is chosen.
constexpr Box kIterationsHint{140, 298, 395, 18};

// The options, each a check box with its label after it.
constexpr Box kPrecisionOption{30, 380, 20, 20};
constexpr Box kConditioningOption{30, 408, 20, 20};
constexpr Box kIdleTasksOption{30, 434, 20, 20};
constexpr int kOptionLabelGap = 10;

// The precision option reads as one sentence with the percentage's field in
// it ("... precise to ± [2.0] %"). The words before the field take a
// different width in each language, so the field's place is kept per
// picture language folder; the picture generator checks that the words fit.
struct PrecisionFieldPlace {
    const char* folder;
    int x;
};
constexpr PrecisionFieldPlace kPrecisionFieldPlaces[] = {{"en", 337}, {"de", 302}, {"zr-hans", 251}};
constexpr Box PrecisionField(int x)
{
    return {x, 377, 48, 26};
}
constexpr Box PrecisionEntry(int x)
{
    return {x + 6, 381, 36, 18};
}

constexpr Box kRunButton{450, 390, 220, 56};

// Tabs on the right, top to bottom: Configure, Results, About, Help.
constexpr Box kTabs[4] = {{750, 135, 260, 56}, {750, 201, 260, 56}, {750, 267, 260, 56}, {750, 333, 260, 56}};

// Exit button panel and, relative to it, the button. The panel ends above
// the version text, which it would otherwise cover.
constexpr Box kExitPanel{928, 12, 100, 80};
constexpr Box kExitButton{56, 14, 36, 36};

// Colour of the input panel; the iterations slider is painted with it too.
constexpr unsigned char kPanelRed = 229, kPanelGreen = 232, kPanelBlue = 244;

} // namespace LauncherLayout
