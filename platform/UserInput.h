#pragma once

// Blocking of keyboard and mouse input while an action works. Grabbing the X
// server's input would lock out the person at the machine (and any test run
// on a shared display), so the state is only recorded, for callers that need
// to know it.
void SetUserInputBlocked(bool blocked);
bool IsUserInputBlocked();
