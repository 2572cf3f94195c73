#pragma once

#include "IState.h"

// The run is over, completed or ended by an error: rates the scenarios,
// saves the results and tells the owner. Stays for good.
class DoneState : public IState {
public:
    explicit DoneState(IController& controller);
    int Enter() override;
};
