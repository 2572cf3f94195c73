#pragma once

#include "IState.h"

#include <wx/timer.h>

#include <memory>

// The run is over, completed or ended by an error: rates the scenarios,
// saves the results and tells the owner. Stays for good. A run ended by an
// error outside debug mode asks for a reboot first; when the machine is still
// here after a while, the reboot was refused: that goes into the results file
// and the owner is told after all.
class DoneState : public IState {
public:
    explicit DoneState(IController& controller);
    int Enter() override;
    // The reboot asked for at the end did not come: the machine refused it.
    int ProcessTimer() override;

private:
    std::unique_ptr<wxTimer> m_refusalTimer;
};
