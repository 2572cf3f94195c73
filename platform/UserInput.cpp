/*
 * Keeps the blocked flag in one atomic, so any thread may set or read it, and each real change is
 * logged.
 */
#include "UserInput.h"

#include <wx/log.h>

#include <atomic>

namespace {

std::atomic<bool> inputBlocked{false};

}  // namespace

void SetUserInputBlocked(bool blocked)
{
    if (inputBlocked.exchange(blocked) != blocked)
        wxLogVerbose("%s: user input %s", "SetUserInputBlocked", blocked ? "blocked" : "unblocked");
}

bool IsUserInputBlocked()
{
    return inputBlocked.load();
}
