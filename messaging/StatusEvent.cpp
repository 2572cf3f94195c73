/*
 * Defines the run status event type and its setters; each setter stores its value and sets that
 * field's valid flag.
 */
#include "StatusEvent.h"

wxDEFINE_EVENT(EVT_RUN_STATUS, StatusEvent);

StatusEvent::StatusEvent() : wxEvent(0, EVT_RUN_STATUS) {}

void StatusEvent::SetProject(const wxString& project)
{
    m_project = project;
    m_projectValid = true;
}

void StatusEvent::SetStatusMessage(const wxString& message)
{
    m_statusMessage = message;
    m_statusMessageValid = true;
}

void StatusEvent::SetScenario(const wxString& scenario)
{
    m_scenario = scenario;
    m_scenarioValid = true;
}

void StatusEvent::SetProgress(int progress)
{
    m_progress = progress;
    m_progressValid = true;
}

// Both flags are set together, so a receiver never sees a charge without its AC line state.
void StatusEvent::SetBatteryStatus(double percent, bool plugged)
{
    m_batteryPercent = percent;
    m_plugged = plugged;
    m_batteryPercentValid = true;
    m_pluggedValid = true;
}
