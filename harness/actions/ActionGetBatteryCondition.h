#pragma once

#include "ActionNormal.h"
#include "BatteryInfo.h"

// Reads the batteries and answers their charge and wear, overall and one by
// one ("percent1", "wear1", ...).
class ActionGetBatteryCondition : public ActionNormal {
public:
    ActionGetBatteryCondition(wxEvtHandler* handler, int eventId);

    bool Run() override;
    void GetResponse(MessageData& response) override;
    void DoWork() override;

private:
    BatteryInfo m_battery;
};
