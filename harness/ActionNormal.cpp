/*
 * Runs the work on the calling thread and reports done straight after.
 */
#include "ActionNormal.h"

#include "UserInput.h"

bool ActionNormal::Run()
{
    DoWork();
    Done();
    return true;
}

void ActionNormal::Halt()
{
    SetUserInputBlocked(false);
    m_halted = true;
}
