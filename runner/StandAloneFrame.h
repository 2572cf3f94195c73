#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>

#include <array>

class Aggregation;
class ControllerState;
struct GroupItem;
class PictureSlider;
class Taskbar;
class wxImagePanel;
class wxStaticBitmapTransparent;
class wxStaticTextTransparent;
class wxTextCtrl;

// The launcher: a shaped window on its background picture where the user picks
// the scenario groups, the project name, the number of iterations (or, with a
// precision target, the most iterations), the run options, and starts the
// run. Picture tabs open system configuration, the result browser, the about
// box and the user guide. Commands the window does not handle itself (Run
// after a successful check, Exit, the tabs of the application, the
// accelerators' exit and about) go on to the application.
class StandAloneFrame : public wxFrame {
public:
    static constexpr int kGroupCount = 3;
    // The precision target offered until the user gives another.
    static constexpr double kDefaultPrecisionPercent = 2.0;

    StandAloneFrame(Aggregation& aggregation, const wxString& title);
    ~StandAloneFrame() override;

    // Fills the controls from the run's options before the window is shown.
    void LoadSettings(const ControllerState& state, const Aggregation& aggregation);
    // The Configure tab is offered only when a system configuration program
    // is installed: without one it could only ever fail.
    void OfferSystemConfiguration(bool installed);
    // Hands the input to the run's options and the groups' selected flags.
    void CollectInput(ControllerState& state, Aggregation& aggregation) const;
    // Checks the input, telling the user what is wrong; true when the run may start.
    bool ValidateInput();
    // The runner's state ("Ready", "Running", ...) as the tray icon's tool tip.
    void SetStatus(const wxString& status);

    // Longest project name: (220 - length of BENCHMARK_DIR) / 2.
    static int GetMaxProjectNameLength();
    // The user guide of the language, BENCHMARK_DIR expanded.
    static wxString GetUserGuidePath(int languageId);
    // The number a text gives read as a wide-string integer: leading blanks,
    // an optional sign and digits; anything else ends it ("x" gives 0).
    static int ToInteger(const wxString& text);
    // A percentage above 0 and up to 100, written with a decimal point or
    // comma and nothing else; false for anything else.
    static bool ToPercent(const wxString& text, double* percent);

    bool ValidateProjectName();
    bool ValidateScenarios();
    bool ValidateIterations();
    bool ValidatePrecision();

    bool GetGroupFlag(int index) const { return m_groupFlags[index]; }
    bool GetConditioningFlag() const { return m_conditioning; }
    bool GetIdleTasksFlag() const { return m_idleTasks; }
    bool GetPrecisionFlag() const { return m_precision; }
    bool IsRunPossible() const { return m_runPossible; }
    wxStaticBitmapTransparent* GetGroupButton(int index) const { return m_groupButtons[index]; }
    wxStaticBitmapTransparent* GetRunButton() const { return m_runButton; }
    wxStaticBitmapTransparent* GetConfigureTab() const { return m_configureTab; }
    wxTextCtrl* GetProjectEntry() const { return m_projectEntry; }
    wxTextCtrl* GetIterationsEntry() const { return m_iterationsEntry; }
    wxTextCtrl* GetPrecisionEntry() const { return m_precisionEntry; }
    wxStaticBitmapTransparent* GetPrecisionButton() const { return m_precisionButton; }
    wxStaticTextTransparent* GetIterationsHint() const { return m_iterationsHint; }
    PictureSlider* GetIterationsSlider() const { return m_slider; }
    Taskbar* GetTaskbar() const { return m_taskbar; }
    int GetLanguage() const { return m_language; }

private:
    struct GroupPictures {
        wxBitmap off, unavailable, on;
    };
    enum class GroupKind { Selectable, Required, Unavailable };

    void CreateControls(Aggregation& aggregation);
    void CreateTabs(wxImagePanel* background);
    void CreateInputPanel(wxImagePanel* background, Aggregation& aggregation);
    void CreatePrecisionChoice(wxImagePanel* panel);
    void ApplyShape();
    void InstallAccelerators();
    void ShowGroup(int index);
    void ShowOption(wxStaticBitmapTransparent* button, bool flag);
    void ShowRunButton();
    // The check box, the percentage's entry (only while chosen) and the
    // iterations' meaning follow the precision flag.
    void ShowPrecisionChoice();
    // The percentage as the window's language writes it: "2.0", "2,5".
    wxString PercentText(double percent) const;
    wxBitmap Picture(const wxString& relative) const;

    void OnGroup(wxCommandEvent& event);
    void OnOption(wxCommandEvent& event);
    void OnPrecisionOption(wxCommandEvent& event);
    void OnProjectText(wxCommandEvent& event);
    void OnSlider(wxCommandEvent& event);
    void OnRun(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnDragStart(wxMouseEvent& event);
    void OnDragMove(wxMouseEvent& event);
    void OnDragEnd(wxMouseEvent& event);
    void OnDragLost(wxMouseCaptureLostEvent& event);
    void OnClose(wxCloseEvent& event);

    int m_language;
    Taskbar* m_taskbar = nullptr;

    std::array<GroupPictures, kGroupCount> m_groupPictures;
    std::array<GroupKind, kGroupCount> m_groupKinds{};
    std::array<wxStaticBitmapTransparent*, kGroupCount> m_groupButtons{};
    std::array<bool, kGroupCount> m_groupFlags{};
    bool m_conditioning = true;
    bool m_idleTasks = true;
    bool m_precision = false;
    bool m_runPossible = false;
    wxBitmap m_checkboxOn;
    wxBitmap m_checkboxOff;

    wxStaticBitmapTransparent* m_configureTab = nullptr;
    wxStaticBitmapTransparent* m_conditioningButton = nullptr;
    wxStaticBitmapTransparent* m_idleTasksButton = nullptr;
    wxStaticBitmapTransparent* m_precisionButton = nullptr;
    wxStaticBitmapTransparent* m_runButton = nullptr;
    wxTextCtrl* m_projectEntry = nullptr;
    wxTextCtrl* m_iterationsEntry = nullptr;
    wxTextCtrl* m_precisionEntry = nullptr;
    wxStaticTextTransparent* m_iterationsHint = nullptr;
    PictureSlider* m_slider = nullptr;
    // The project name as last accepted, to refuse typing beyond the limit.
    wxString m_projectValue;

    // Dragging the window by its background.
    wxWindow* m_dragWindow = nullptr;
    wxPoint m_dragOffset;
};
