#include "ActionFactory.h"

#include "LogCapture.h"
#include "actions/ActionNotAvailable.h"

#include <gtest/gtest.h>

namespace {

TEST(ActionFactoryTest, EveryRequestIdButSetOptionsHasItsActionClass)
{
    const char* expected[] = {
        "ActionReboot", "ActionOff", "ActionSleep", "ActionIdle", "ActionRunScenario", "ActionCheckSecurity",
        "ActionDecrypt", "ActionEncrypt", "ActionProcessIdleTasks", "ActionCheckpoint", "ActionScreenCapture",
        "ActionGetPowerSleepTimeout", "ActionGetPowerMonitorTimeout", "ActionGetPowerDiskTimeout",
        "ActionGetScreensaverTimeout", "ActionSetPowerSleepTimeout", "ActionSetPowerMonitorTimeout",
        "ActionSetPowerDiskTimeout", "ActionSetScreensaverTimeout", "ActionSetSystemTime", "ActionAdminCheck",
        "ActionGetVersion", "ActionCleanPrefetchFolder", "ActionVerifySettings", "", "ActionGetSystemDescription",
        "ActionGetPowerState", "ActionGetBatteryCondition", "ActionWirelessAdapterStatus", "ActionVolumeCheck",
        "ActionRunSystemConfig"};
    wxEvtHandler handler;
    for (int id = MessageIds::kFirstRequest; id <= MessageIds::kLastRequest; ++id) {
        const wxString name = expected[id - MessageIds::kFirstRequest];
        EXPECT_EQ(ActionFactory::ClassNameFor(id), name) << id;
        std::unique_ptr<Action> action = ActionFactory::Create(MessageData(id), &handler, 0, true);
        if (name.empty()) {
            EXPECT_FALSE(action) << id;
            continue;
        }
        ASSERT_TRUE(action) << id;
        EXPECT_EQ(action->GetRequestId(), id);
        EXPECT_TRUE(action->IsDebug());
        EXPECT_EQ(action->GetStatus(), -1);
        EXPECT_EQ(action->GetHandler(), &handler);
        if (auto* missing = dynamic_cast<ActionNotAvailable*>(action.get())) {
            EXPECT_EQ(missing->GetActionName(), name);
        }
    }
}

TEST(ActionFactoryTest, IdsOutsideTheCatalogueGiveNoAction)
{
    wxEvtHandler handler;
    for (int id : {0, 0x1000, 0x1019, 0x1020, 0x2001, 0x4001, 0x10000, 0x20001})
        EXPECT_FALSE(ActionFactory::Create(MessageData(id), &handler, 0, false)) << id;
}

TEST(ActionFactoryTest, AnActionNotCarriedYetFailsWithItsName)
{
    wxEvtHandler handler;
    auto action = std::make_unique<ActionNotAvailable>(&handler, 0, MessageIds::kIdle, "ActionIdle");
    LogCapture log;
    action->DoWork();
    MessageData response(0x2004);
    action->GetResponse(response);
    EXPECT_EQ(response.GetValues(),
              (MessageData::ValueMap{{"status", "1"}, {"errormessage", "ActionIdle is not available in this harness"}}));
    EXPECT_TRUE(log.Has(wxLOG_Error, "ActionIdle (request 4100) is not available in this harness"));
}

}  // namespace
