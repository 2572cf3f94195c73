// A results file as the result browser and the tool open it: reading (with
// and without the signature check) copes with any content, and the scores
// can be asked for every scenario named in it.
#include "FuzzEnvironment.h"

#include "ResultItem.h"
#include "ResultsFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzEnvironment& environment = FuzzEnvironment::Get();
    const wxString path = environment.WriteInput(data, size, "input.fdr");
    {
        ResultsFile checked;
        checked.Read(path, true);
    }
    ResultsFile results;
    if (!results.Read(path, false))
        return 0;
    for (int i = 0; i < results.GetResultItemCount(); ++i) {
        const ResultItem* item = results.GetResultItem(i);
        if (item != nullptr)
            results.GetScenarioScore(item->name, item->iteration);
    }
    for (int i = 0; i < results.GetOverallItemCount(); ++i) {
        const ResultItem* item = results.GetOverallItem(i);
        if (item != nullptr)
            results.GetScenarioScore(item->name, 0);
    }
    (void)results.GetCompletionDate().IsValid();
    return 0;
}
