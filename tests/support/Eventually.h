#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Asks done() every tenth of a second until it holds (true) or the time is up
// (false): for what another process does in its own time.
inline bool Eventually(const std::function<bool()>& done, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}
