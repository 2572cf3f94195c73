/*
 * Keeps the factory in use as a process-wide pointer: Get falls back to a static factory of real
 * child processes while none is installed, and Install swaps the pointer.
 */
#include "ScriptProcessFactory.h"

#include "ChildScriptProcess.h"

namespace {

class ChildScriptProcessFactory : public ScriptProcessFactory {
public:
    std::unique_ptr<ScriptProcess> Create(ScriptProcessObserver& observer) override
    {
        return std::make_unique<ChildScriptProcess>(observer);
    }
};

ChildScriptProcessFactory g_childProcesses;
ScriptProcessFactory* g_installed = nullptr;

} // namespace

ScriptProcessFactory& ScriptProcessFactory::Get()
{
    return g_installed != nullptr ? *g_installed : static_cast<ScriptProcessFactory&>(g_childProcesses);
}

ScriptProcessFactory* ScriptProcessFactory::Install(ScriptProcessFactory* factory)
{
    // Returning the previous pointer lets ScopedScriptProcessFactory restore it, so nested
    // installs unwind in reverse order.
    ScriptProcessFactory* previous = g_installed;
    g_installed = factory;
    return previous;
}
