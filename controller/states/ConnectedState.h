#pragma once

#include "IState.h"

// Connected to the harness: sets its options, then creates the project
// folder and the first results file before the measurements start.
class ConnectedState : public IState {
public:
    explicit ConnectedState(IController& controller);
    int Enter() override;
    int ProcessMessage() override;
};
