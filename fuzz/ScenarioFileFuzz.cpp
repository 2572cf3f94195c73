// A scenario file (read from disk, or the text of a run-scenario request):
// reading copies with any content, and every script of every section can be
// walked through.
#include "FuzzEnvironment.h"

#include "Scenario.h"
#include "ScriptItem.h"

#include <cstddef>
#include <cstdint>

namespace {

void WalkScripts(Scenario& scenario)
{
    for (const char* section : {Scenario::kInitialize, Scenario::kScripts, Scenario::kVerify}) {
        const int count = scenario.GetScriptCount(section);
        int walked = 0;
        for (ScriptItem* item = scenario.GetNextScript(section, true); item != nullptr && walked <= count;
             item = scenario.GetNextScript(section, false)) {
            (void)item->GetPath().length();
            (void)item->GetName().length();
            ++walked;
        }
    }
    for (const auto& [key, digest] : scenario.GetHashTable())
        (void)scenario.GetHashPath(key).length();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzEnvironment& environment = FuzzEnvironment::Get();
    {
        Scenario scenario;
        if (scenario.Read(environment.WriteInput(data, size), false, true))
            WalkScripts(scenario);
    }
    {
        Scenario scenario;
        if (scenario.Load(FuzzText(data, size), false))
            WalkScripts(scenario);
    }
    return 0;
}
