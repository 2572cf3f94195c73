#pragma once

#include "IState.h"

// Before the run: fills the results file's header from the run's options.
// Left only through Controller::Run.
class ReadyState : public IState {
public:
    explicit ReadyState(IController& controller);
    int Enter() override;
};
