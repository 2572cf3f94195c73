#pragma once

#include <wx/event.h>
#include <wx/string.h>

class StatusEvent;
wxDECLARE_EVENT(EVT_RUN_STATUS, StatusEvent);

// The run status event: what the status window shows of a run. Each field has
// a valid flag, set by its setter, so that an update carries only the fields
// that changed.
class StatusEvent : public wxEvent {
public:
    StatusEvent();

    wxEvent* Clone() const override { return new StatusEvent(*this); }

    void SetProject(const wxString& project);
    void SetStatusMessage(const wxString& message);
    void SetScenario(const wxString& scenario);
    void SetProgress(int progress);
    // Charge and AC line travel together.
    void SetBatteryStatus(double percent, bool plugged);

    const wxString& GetProject() const { return m_project; }
    const wxString& GetStatusMessage() const { return m_statusMessage; }
    const wxString& GetScenario() const { return m_scenario; }
    int GetProgress() const { return m_progress; }
    double GetBatteryPercent() const { return m_batteryPercent; }
    bool IsPlugged() const { return m_plugged; }

    bool IsProjectValid() const { return m_projectValid; }
    bool IsStatusMessageValid() const { return m_statusMessageValid; }
    bool IsScenarioValid() const { return m_scenarioValid; }
    bool IsProgressValid() const { return m_progressValid; }
    bool IsBatteryPercentValid() const { return m_batteryPercentValid; }
    bool IsPluggedValid() const { return m_pluggedValid; }

private:
    wxString m_project;
    wxString m_statusMessage;
    wxString m_scenario;
    int m_progress = 0;
    double m_batteryPercent = 0.0;
    bool m_projectValid = false;
    bool m_statusMessageValid = false;
    bool m_scenarioValid = false;
    bool m_progressValid = false;
    bool m_plugged = false;
    bool m_batteryPercentValid = false;
    bool m_pluggedValid = false;
};
