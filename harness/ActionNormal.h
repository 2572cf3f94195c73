#pragma once

#include "Action.h"

// An action whose work runs on the harness's thread: Run does the work and
// reports it done. Actions that start processes or timers override Run to
// call DoWork only, and call Done themselves when they have finished.
class ActionNormal : public Action {
public:
    using Action::Action;

    bool Run() override;
    void Halt() override;

    bool IsHalted() const { return m_halted; }

protected:
    bool m_halted = false;
};
