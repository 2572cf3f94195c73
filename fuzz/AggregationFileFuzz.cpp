// An aggregation file: reading copes with any content, and the run's
// navigation (groups, measurements, retries from checkpoints) ends.
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"

#include "Aggregation.h"
#include "GroupItem.h"
#include "MeasureItem.h"

#include <cstddef>
#include <cstdint>

namespace {

void RunThrough(Aggregation& aggregation)
{
    for (const GroupItem* group : aggregation.GetGroups())
        aggregation.IsGroupAvailable(*group);
    aggregation.FindUnretryableMeasures();
    aggregation.GetTotalScripts(false, true);
    aggregation.SetIterations(2);
    aggregation.Rewind();
    const size_t measures = aggregation.GetMeasures().size();
    // Each measurement at most once per iteration, and once more on retry.
    size_t steps = 0;
    for (MeasureItem* item = aggregation.NextMeasure(true); item != nullptr; item = aggregation.NextMeasure(false)) {
        FUZZ_CHECK(++steps <= 4 * measures + 4, "a run through the measurements ends");
        if (steps == 2)
            aggregation.NavigateToLastCheckpoint();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzEnvironment& environment = FuzzEnvironment::Get();
    Aggregation aggregation;
    if (aggregation.Read(environment.WriteInput(data, size, "input.agt"), false))
        RunThrough(aggregation);
    return 0;
}
