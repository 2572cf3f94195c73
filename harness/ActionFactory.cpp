#include "ActionFactory.h"

#include "actions/ActionCheckSecurity.h"
#include "actions/ActionCheckpoint.h"
#include "actions/ActionDecrypt.h"
#include "actions/ActionEncrypt.h"
#include "actions/ActionNotAvailable.h"
#include "actions/ActionOff.h"
#include "actions/ActionReboot.h"
#include "actions/ActionRunScenario.h"
#include "actions/ActionScreenCapture.h"

#include <wx/log.h>

#include <map>

namespace MI = MessageIds;

namespace {

const std::map<int, const char*>& ClassNames()
{
    static const std::map<int, const char*> names = {
        {MI::kReboot, "ActionReboot"},
        {MI::kPowerOff, "ActionOff"},
        {MI::kSleep, "ActionSleep"},
        {MI::kIdle, "ActionIdle"},
        {MI::kRunScenario, "ActionRunScenario"},
        {MI::kCheckSecurity, "ActionCheckSecurity"},
        {MI::kDecrypt, "ActionDecrypt"},
        {MI::kEncrypt, "ActionEncrypt"},
        {MI::kProcessIdleTasks, "ActionProcessIdleTasks"},
        {MI::kCheckpoint, "ActionCheckpoint"},
        {MI::kScreenCapture, "ActionScreenCapture"},
        {MI::kGetPowerSleepTimeout, "ActionGetPowerSleepTimeout"},
        {MI::kGetPowerMonitorTimeout, "ActionGetPowerMonitorTimeout"},
        {MI::kGetPowerDiskTimeout, "ActionGetPowerDiskTimeout"},
        {MI::kGetScreensaverTimeout, "ActionGetScreensaverTimeout"},
        {MI::kSetPowerSleepTimeout, "ActionSetPowerSleepTimeout"},
        {MI::kSetPowerMonitorTimeout, "ActionSetPowerMonitorTimeout"},
        {MI::kSetPowerDiskTimeout, "ActionSetPowerDiskTimeout"},
        {MI::kSetScreensaverTimeout, "ActionSetScreensaverTimeout"},
        {MI::kSetSystemTime, "ActionSetSystemTime"},
        {MI::kAdminCheck, "ActionAdminCheck"},
        {MI::kGetVersion, "ActionGetVersion"},
        {MI::kCleanPrefetchFolder, "ActionCleanPrefetchFolder"},
        {MI::kVerifySettings, "ActionVerifySettings"},
        {MI::kGetSystemDescription, "ActionGetSystemDescription"},
        {MI::kGetPowerState, "ActionGetPowerState"},
        {MI::kGetBatteryCondition, "ActionGetBatteryCondition"},
        {MI::kWirelessAdapterStatus, "ActionWirelessAdapterStatus"},
        {MI::kVolumeCheck, "ActionVolumeCheck"},
        {MI::kRunSystemConfig, "ActionRunSystemConfig"},
    };
    return names;
}

}  // namespace

wxString ActionFactory::ClassNameFor(int requestId)
{
    const auto found = ClassNames().find(requestId);
    return found == ClassNames().end() ? wxString() : wxString(found->second);
}

std::unique_ptr<Action> ActionFactory::Construct(int requestId, wxEvtHandler* handler, int eventId,
                                                 bool debug)
{
    switch (requestId) {
    case MI::kReboot:
        return std::make_unique<ActionReboot>(handler, eventId);
    case MI::kPowerOff:
        return std::make_unique<ActionOff>(handler, eventId);
    case MI::kRunScenario:
        return std::make_unique<ActionRunScenario>(handler, eventId, debug);
    case MI::kCheckSecurity:
        return std::make_unique<ActionCheckSecurity>(handler, eventId, debug);
    case MI::kDecrypt:
        return std::make_unique<ActionDecrypt>(handler, eventId, debug);
    case MI::kEncrypt:
        return std::make_unique<ActionEncrypt>(handler, eventId, debug);
    case MI::kCheckpoint:
        return std::make_unique<ActionCheckpoint>(handler, eventId);
    case MI::kScreenCapture:
        return std::make_unique<ActionScreenCapture>(handler, eventId);
    default:
        break;
    }
    // The actions not carried yet answer with a clear failure of their own.
    const wxString name = ClassNameFor(requestId);
    if (name.empty())
        return nullptr;
    return std::make_unique<ActionNotAvailable>(handler, eventId, requestId, name);
}

std::unique_ptr<Action> ActionFactory::Create(const MessageData& request, wxEvtHandler* handler, int eventId,
                                              bool debug)
{
    std::unique_ptr<Action> action = Construct(request.GetId(), handler, eventId, debug);
    if (!action)
        return nullptr;
    if (action->GetRequestId() == 0) {
        wxLogError("generated Action with invalid message type, message number: %d", request.GetId());
        return nullptr;
    }
    action->SetRequest(request);
    action->SetDebug(debug);
    return action;
}
