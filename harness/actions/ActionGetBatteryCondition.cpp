/*
 * Run calls DoWork directly and DoWork ends the action itself with Done after refreshing the
 * readings. GetResponse then sends the overall values and one charge and wear pair per battery.
 */
#include "ActionGetBatteryCondition.h"

ActionGetBatteryCondition::ActionGetBatteryCondition(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageIds::kGetBatteryCondition)
{
}

bool ActionGetBatteryCondition::Run()
{
    DoWork();
    return true;
}

void ActionGetBatteryCondition::DoWork()
{
    m_battery.Refresh();
    SetStatus(0);
    Done();
}

void ActionGetBatteryCondition::GetResponse(MessageData& response)
{
    ActionNormal::GetResponse(response);
    response.SetBool("plugged", m_battery.IsOnAcLine());
    response.SetBool("battery", m_battery.IsPresent());
    response.SetDouble("overallpercent", m_battery.GetOverallChargeFraction());
    response.SetInt("batterycount", m_battery.GetCount());
    // Batteries are numbered from 1: with a count of 2 the keys are percent1, wear1, percent2 and
    // wear2.
    for (int n = 1; n <= m_battery.GetCount(); ++n) {
        response.SetDouble(wxString::Format("percent%d", n), m_battery.GetChargeFraction(n));
        response.SetDouble(wxString::Format("wear%d", n), m_battery.GetWear(n));
    }
}
