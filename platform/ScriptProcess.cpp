/*
 * Creates process objects through the factory in use, which tests replace.
 */
#include "ScriptProcess.h"

#include "ScriptProcessFactory.h"

std::unique_ptr<ScriptProcess> ScriptProcess::Create(ScriptProcessObserver& observer)
{
    return ScriptProcessFactory::Get().Create(observer);
}
