#pragma once

#include <wx/string.h>

// The machine's active power profile ("performance", "balanced",
// "power-saver", "low-power" ...): the firmware's platform profile when the
// kernel offers one, else what the power-profiles daemon reports on the
// system bus. Empty when neither answers.
class PowerProfile {
public:
    static wxString Active();

private:
    static wxString FromPlatformProfile();
    static wxString FromDaemon();
};
