/*
 * Checks ActionFactory against the request-id catalogue. Each id from kFirstRequest to
 * kLastRequest maps to its expected class name, and Create returns an action carrying that id, the
 * given handler and debug flag, and status -1. The one id whose expected name is empty, and ids
 * outside the range, create no action.
 */
#include "ActionFactory.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(ActionFactoryTest, EveryRequestIdButSetOptionsHasItsActionClass)
{
    // Indexed by id minus kFirstRequest, so the order must follow the ids; the empty entry marks
    // the id that has no action class.
    const char* expected[] = {
        "ActionReboot", "ActionOff", "ActionSleep", "ActionIdle", "ActionRunScenario", "ActionCheckSecurity",
        "ActionDecrypt", "ActionEncrypt", "ActionProcessIdleTasks", "ActionCheckpoint", "ActionScreenCapture",
        "ActionGetPowerSleepTimeout", "ActionGetPowerMonitorTimeout", "ActionGetPowerDiskTimeout",
        "ActionGetScreensaverTimeout", "ActionSetPowerSleepTimeout", "ActionSetPowerMonitorTimeout",
        "ActionSetPowerDiskTimeout", "ActionSetScreensaverTimeout", "ActionSetSystemTime", "ActionAdminCheck",
        "ActionGetVersion", "ActionCleanPrefetchFolder", "ActionVerifySettings", "", "ActionGetSystemDescription",
        "ActionGetPowerState", "ActionGetBatteryCondition", "ActionWirelessAdapterStatus", "ActionVolumeCheck",
        "ActionRunSystemConfig", "ActionSpeedProbe"};
    wxEvtHandler handler;
    for (int id = MessageIds::kFirstRequest; id <= MessageIds::kLastRequest; ++id) {
        const wxString name = expected[id - MessageIds::kFirstRequest];
        EXPECT_EQ(ActionFactory::ClassNameFor(id), name) << id;
        // The fourth argument true is the debug flag that IsDebug reports back below.
        std::unique_ptr<Action> action = ActionFactory::Create(MessageData(id), &handler, 0, true);
        if (name.empty()) {
            EXPECT_FALSE(action) << id;
            continue;
        }
        ASSERT_TRUE(action) << id;
        EXPECT_EQ(action->GetRequestId(), id);
        EXPECT_TRUE(action->IsDebug());
        // A freshly created action starts with status -1.
        EXPECT_EQ(action->GetStatus(), -1);
        EXPECT_EQ(action->GetHandler(), &handler);
    }
}

TEST(ActionFactoryTest, IdsOutsideTheCatalogueGiveNoAction)
{
    wxEvtHandler handler;
    // Ids at and around the request range and in other blocks; none of them may create an action.
    for (int id : {0, 0x1000, 0x1019, 0x1021, 0x2001, 0x4001, 0x10000, 0x20001})
        EXPECT_FALSE(ActionFactory::Create(MessageData(id), &handler, 0, false)) << id;
}

}  // namespace
