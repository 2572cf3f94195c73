#pragma once

#include "IState.h"

// A battery measurement passes through here on its way back to running.
class BatteryState : public IState {
public:
    explicit BatteryState(IController& controller);
    int Enter() override { return StateId::Running; }
};
