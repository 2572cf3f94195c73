/*
 * Maps request ids to their response ids and picks out the power-action requests.
 */
#include "MessageIds.h"

int ResponseIdFor(int requestId)
{
    if ((requestId & MessageIds::kRequestFlag) == 0)
        return 0;
    // 0x1005 loses 0x1000 and gains 0x2000, giving 0x2005.
    return (requestId & ~MessageIds::kRequestFlag) | MessageIds::kResponseFlag;
}

bool IsPowerActionRequest(int requestId)
{
    return requestId == MessageIds::kReboot || requestId == MessageIds::kPowerOff ||
           requestId == MessageIds::kSleep;
}
