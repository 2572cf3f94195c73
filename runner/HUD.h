#pragma once

#include <wx/frame.h>
#include <wx/timer.h>

class ProgressBar;
class wxStaticBitmap;
class wxStaticText;
class wxStaticTextClipped;

// The run status window: a small borderless, partly transparent window that
// slides down into the top-right corner of the screen while a run executes
// and shows the project, the scenario, the status text, the iteration, the
// product version and the run's progress. Hiding with SlideOut slides it up
// again. The slide takes 1500 ms for the window's height, one pixel per step.
// Its right-click menu has the tray icon's Stop.
class HUD : public wxFrame {
public:
    static constexpr int kSlideDurationMs = 1500;
    static constexpr int kWidth = 340;

    HUD();
    ~HUD() override;

    // Showing slides the window in from above the screen's top edge (a window
    // already shown stays where it is and stops sliding out); hiding is at once.
    bool Show(bool show = true) override;
    // Slides the window up from where it is and hides it.
    void SlideOut();

    void SetProject(const wxString& project);
    void SetStatusText(const wxString& status);
    // The group names the aggregation uses are translated in German and
    // Chinese; any other text leaves the shown scenario as it is there.
    void SetScenario(const wxString& scenario);
    void SetProgress(int percent);
    void SetIteration(int current, int total, bool debug);

    // The time a full slide takes; tests shorten it.
    void SetSlideDuration(int milliseconds) { m_slideDuration = milliseconds; }
    // Milliseconds between two one-pixel steps of the running slide; 0 at rest.
    int GetStepInterval() const { return m_stepInterval; }
    bool IsSlidingIn() const { return m_slideIn.IsRunning(); }
    bool IsSlidingOut() const { return m_slideOut.IsRunning(); }
    // One step of each slide, as its timer makes it.
    void SlideInStep();
    void SlideOutStep();

    wxString GetProject() const;
    wxString GetScenario() const;
    wxString GetStatus() const;
    wxString GetIteration() const;
    ProgressBar* GetProgressBar() const { return m_progress; }
    wxStaticTextClipped* GetProjectValue() const { return m_project; }

private:
    void CreateControls();
    int GetComputedStepInterval() const;
    int GetScreenRight() const;
    void OnSlideInTimer(wxTimerEvent& event);
    void OnSlideOutTimer(wxTimerEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    int m_language;
    int m_slideDuration = kSlideDurationMs;
    int m_stepInterval = 0;
    wxTimer m_slideIn;
    wxTimer m_slideOut;

    wxStaticTextClipped* m_project = nullptr;
    wxStaticTextClipped* m_scenario = nullptr;
    wxStaticTextClipped* m_status = nullptr;
    wxStaticText* m_iteration = nullptr;
    ProgressBar* m_progress = nullptr;
};
