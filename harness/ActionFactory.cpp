/*
 * Turns a request id into its action. Construct maps each id to a concrete class through a switch,
 * passing the debug flag to the constructor only for the actions that take it. Create wraps
 * Construct, refuses an action that reports request id 0, and then hands the action its request
 * and debug flag. A separate name table, built once, answers ClassNameFor with the class name for
 * the same ids. A new action needs an entry both in the table and in the switch.
 */
#include "ActionFactory.h"

#include "actions/ActionAdminCheck.h"
#include "actions/ActionCheckSecurity.h"
#include "actions/ActionCheckpoint.h"
#include "actions/ActionCleanPrefetchFolder.h"
#include "actions/ActionDecrypt.h"
#include "actions/ActionEncrypt.h"
#include "actions/ActionGetBatteryCondition.h"
#include "actions/ActionGetPowerState.h"
#include "actions/ActionGetSystemDescription.h"
#include "actions/ActionGetVersion.h"
#include "actions/ActionIdle.h"
#include "actions/ActionOff.h"
#include "actions/ActionPowerTimeouts.h"
#include "actions/ActionProcessIdleTasks.h"
#include "actions/ActionReboot.h"
#include "actions/ActionRunScenario.h"
#include "actions/ActionRunSystemConfig.h"
#include "actions/ActionScreenCapture.h"
#include "actions/ActionScreensaverTimeout.h"
#include "actions/ActionSetSystemTime.h"
#include "actions/ActionSleep.h"
#include "actions/ActionSpeedProbe.h"
#include "actions/ActionVerifySettings.h"
#include "actions/ActionVolumeCheck.h"
#include "actions/ActionWirelessAdapterStatus.h"

#include <wx/log.h>

#include <map>

namespace MI = MessageIds;

namespace {

const std::map<int, const char*>& ClassNames()
{
    // The table is built on the first call and kept for the process's life. It lists the same ids
    // as Construct's cases.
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
        {MI::kSpeedProbe, "ActionSpeedProbe"},
    };
    return names;
}

}  // namespace

wxString ActionFactory::ClassNameFor(int requestId)
{
    const auto found = ClassNames().find(requestId);
    // An unknown id gives an empty name rather than a failure.
    return found == ClassNames().end() ? wxString() : wxString(found->second);
}

std::unique_ptr<Action> ActionFactory::Construct(int requestId, wxEvtHandler* handler, int eventId,
                                                 bool debug)
{
    // Only the scenario, security, decrypt and encrypt actions receive the debug flag at
    // construction. The rest get it through SetDebug in Create.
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
    case MI::kSleep:
        return std::make_unique<ActionSleep>(handler, eventId);
    case MI::kIdle:
        return std::make_unique<ActionIdle>(handler, eventId);
    case MI::kProcessIdleTasks:
        return std::make_unique<ActionProcessIdleTasks>(handler, eventId);
    case MI::kGetPowerSleepTimeout:
        return std::make_unique<ActionGetPowerSleepTimeout>(handler, eventId);
    case MI::kGetPowerMonitorTimeout:
        return std::make_unique<ActionGetPowerMonitorTimeout>(handler, eventId);
    case MI::kGetPowerDiskTimeout:
        return std::make_unique<ActionGetPowerDiskTimeout>(handler, eventId);
    case MI::kGetScreensaverTimeout:
        return std::make_unique<ActionGetScreensaverTimeout>(handler, eventId);
    case MI::kSetPowerSleepTimeout:
        return std::make_unique<ActionSetPowerSleepTimeout>(handler, eventId);
    case MI::kSetPowerMonitorTimeout:
        return std::make_unique<ActionSetPowerMonitorTimeout>(handler, eventId);
    case MI::kSetPowerDiskTimeout:
        return std::make_unique<ActionSetPowerDiskTimeout>(handler, eventId);
    case MI::kSetScreensaverTimeout:
        return std::make_unique<ActionSetScreensaverTimeout>(handler, eventId);
    case MI::kSetSystemTime:
        return std::make_unique<ActionSetSystemTime>(handler, eventId);
    case MI::kAdminCheck:
        return std::make_unique<ActionAdminCheck>(handler, eventId);
    case MI::kGetVersion:
        return std::make_unique<ActionGetVersion>(handler, eventId);
    case MI::kCleanPrefetchFolder:
        return std::make_unique<ActionCleanPrefetchFolder>(handler, eventId);
    case MI::kVerifySettings:
        return std::make_unique<ActionVerifySettings>(handler, eventId);
    case MI::kGetSystemDescription:
        return std::make_unique<ActionGetSystemDescription>(handler, eventId);
    case MI::kGetPowerState:
        return std::make_unique<ActionGetPowerState>(handler, eventId);
    case MI::kGetBatteryCondition:
        return std::make_unique<ActionGetBatteryCondition>(handler, eventId);
    case MI::kWirelessAdapterStatus:
        return std::make_unique<ActionWirelessAdapterStatus>(handler, eventId);
    case MI::kVolumeCheck:
        return std::make_unique<ActionVolumeCheck>(handler, eventId);
    case MI::kRunSystemConfig:
        return std::make_unique<ActionRunSystemConfig>(handler, eventId);
    case MI::kSpeedProbe:
        return std::make_unique<ActionSpeedProbe>(handler, eventId);
    default:
        // An id without a case yields no action. Create passes that on unlogged, and the caller
        // reports it.
        return nullptr;
    }
}

std::unique_ptr<Action> ActionFactory::Create(const MessageData& request, wxEvtHandler* handler, int eventId,
                                              bool debug)
{
    // Every concrete constructor takes only the handler and event id, so the request id an action
    // reports comes from its own class.
    std::unique_ptr<Action> action = Construct(request.GetId(), handler, eventId, debug);
    if (!action)
        return nullptr;
    // An action whose class leaves the request id at 0 could not be matched to a response later,
    // so it is discarded with an error line.
    if (action->GetRequestId() == 0) {
        wxLogError("generated Action with invalid message type, message number: %d", request.GetId());
        return nullptr;
    }
    // The request is read before the debug flag is set. The flag is therefore set on every action,
    // including those that did not take it at construction.
    action->SetRequest(request);
    action->SetDebug(debug);
    return action;
}
