/*
 * Checks StatusEvent's per-field validity flags. A default event has the run-status type, zero id
 * and progress, an empty project and no valid field. Each setter raises only the flags of the
 * fields it fills. Clone returns a StatusEvent with every value and flag carried over.
 */
#include "StatusEvent.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(StatusEventTest, ANewEventCarriesNothing)
{
    const StatusEvent event;
    EXPECT_EQ(event.GetEventType(), EVT_RUN_STATUS);
    EXPECT_EQ(event.GetId(), 0);
    EXPECT_TRUE(event.GetProject().empty());
    EXPECT_EQ(event.GetProgress(), 0);
    // All six flags are checked in one expression, so any flag the constructor turns on fails this
    // line.
    EXPECT_FALSE(event.IsProjectValid() || event.IsStatusMessageValid() || event.IsScenarioValid() ||
                 event.IsProgressValid() || event.IsBatteryPercentValid() || event.IsPluggedValid());
}

TEST(StatusEventTest, EachSetterMarksOnlyItsOwnFields)
{
    StatusEvent event;
    event.SetProgress(40);
    EXPECT_TRUE(event.IsProgressValid());
    EXPECT_FALSE(event.IsStatusMessageValid() || event.IsBatteryPercentValid());
    // One call fills two fields, so both the battery-percent and plugged flags must turn on. The
    // flags for scenario and project, never set here, stay off.
    event.SetBatteryStatus(0.5, true);
    EXPECT_TRUE(event.IsBatteryPercentValid());
    EXPECT_TRUE(event.IsPluggedValid());
    EXPECT_FALSE(event.IsScenarioValid() || event.IsProjectValid());
}

TEST(StatusEventTest, CloneCopiesEveryField)
{
    StatusEvent event;
    event.SetProject("project");
    event.SetStatusMessage("Idle");
    event.SetScenario("OP");
    event.SetProgress(12);
    event.SetBatteryStatus(0.25, false);
    std::unique_ptr<wxEvent> clone(event.Clone());
    // Clone returns a base wxEvent pointer owned by the unique_ptr, and dynamic_cast confirms the
    // copy is still a StatusEvent before any getter is used.
    const auto* copy = dynamic_cast<StatusEvent*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetProject(), "project");
    EXPECT_EQ(copy->GetStatusMessage(), "Idle");
    EXPECT_EQ(copy->GetScenario(), "OP");
    EXPECT_EQ(copy->GetProgress(), 12);
    EXPECT_DOUBLE_EQ(copy->GetBatteryPercent(), 0.25);
    EXPECT_FALSE(copy->IsPlugged());
    EXPECT_TRUE(copy->IsProjectValid() && copy->IsStatusMessageValid() && copy->IsScenarioValid() &&
                copy->IsProgressValid() && copy->IsBatteryPercentValid() && copy->IsPluggedValid());
}

}  // namespace
