#include "PowerScheme.h"

#include <wx/log.h>

void PowerScheme::Reset()
{
    m_name.clear();
    m_description.clear();
    m_throttlePolicy = 0;
    m_monitorTimeout = 0;
    m_diskTimeout = 0;
    m_sleepTimeout = 0;
    m_optimizeForPower = 0;
    m_hibernateTimeout = 0;
    m_filled = 0;
}

void PowerScheme::Get()
{
    // Nothing on this system holds scheme timeouts that a run could restore
    // afterwards, so every timeout reads as zero ("never").
    Reset();
    wxLogVerbose("%s: no power scheme on this system, timeouts read as zero", "PowerScheme::Get");
}

void PowerScheme::Set()
{
    wxLogVerbose("%s: no power scheme on this system, nothing written", "PowerScheme::Set");
}
