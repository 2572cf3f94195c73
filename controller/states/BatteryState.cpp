/*
 * Gives the battery state its name and kind; its Enter returns to running at once.
 */
#include "BatteryState.h"

BatteryState::BatteryState(IController& controller)
    : IState(controller, "Battery state", StateKind::Battery)
{
}
