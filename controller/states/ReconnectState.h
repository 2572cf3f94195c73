#pragma once

#include "IState.h"

#include <wx/timer.h>

#include <memory>

// Waits for a harness that went away as announced (its machine reboots) and
// tries to connect again, once a second after a first longer wait.
class ReconnectState : public IState {
public:
    static constexpr int kMaxAttempts = 200;

    explicit ReconnectState(IController& controller);
    ~ReconnectState() override;
    int Enter() override;
    int ProcessTimer() override;
    // The harness answers the power request a second time when the machine
    // refused it: the run ends with the reason instead of waiting.
    int ProcessMessage() override;

private:
    void StartTimer(int milliseconds);

    std::unique_ptr<wxTimer> m_timer;
    int m_attempts = 0;
};
