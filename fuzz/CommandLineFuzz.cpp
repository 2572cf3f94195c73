// The runner's command line: any arguments (one a line of the input) fill a
// controller state or are refused, and the scenario selection applies to the
// sample benchmark's groups or is refused with every group left as it was.
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"

#include "Aggregation.h"
#include "CommandLine.h"
#include "ControllerState.h"
#include "GroupItem.h"

#include <wx/arrstr.h>
#include <wx/tokenzr.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// At most this many arguments: more only repeat what fewer reach.
constexpr size_t kMaxArguments = 32;

Aggregation& SampleAggregation()
{
    static Aggregation aggregation;
    static const bool read = aggregation.Read(
        wxString::FromUTF8(TARVIK_FUZZ_SOURCE_DIR "/installation/Config/Tarvik2014.agt"), false);
    FUZZ_CHECK(read, "the sample aggregation file reads");
    return aggregation;
}

std::vector<bool> Selection(const GroupRefList& groups)
{
    std::vector<bool> selected;
    for (const GroupItem* group : groups)
        selected.push_back(group->selected);
    return selected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzEnvironment::Get();
    ::setenv("BENCHMARK_UNATTENDED", "1", 1);
    wxArrayString arguments;
    arguments.Add("tarvik2014");
    wxStringTokenizer lines(FuzzText(data, size), "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens() && arguments.size() <= kMaxArguments)
        arguments.Add(lines.GetNextToken());

    ControllerState state;
    CommandLine commandLine;
    if (!commandLine.Parse(&state, arguments))
        return 0;
    const GroupRefList groups = SampleAggregation().GetGroups();
    const std::vector<bool> before = Selection(groups);
    if (!commandLine.SelectGroups(groups, state.GetDebug(), {}))
        FUZZ_CHECK(Selection(groups) == before, "a refused selection changes no group");
    for (size_t i = 0; i < groups.size(); ++i)
        groups[i]->selected = before[i];
    return 0;
}
