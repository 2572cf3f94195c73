// The controller's state file, which a resumed run reads: reading copes with
// any content, and a state that was read is written and read back as it was.
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"

#include "ControllerState.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzEnvironment& environment = FuzzEnvironment::Get();
    ControllerState state;
    if (!state.Read(environment.WriteInput(data, size), false))
        return 0;
    const wxString copy = wxString::FromUTF8(environment.Folder() + "/copy.xml");
    FUZZ_CHECK(state.Save(copy), "a state that was read can be written");
    ControllerState again;
    FUZZ_CHECK(again.Read(copy, true), "a state written reads back with its signature");
    FUZZ_CHECK(again.GetProjectName() == state.GetProjectName(), "the project name reads back");
    FUZZ_CHECK(again.GetIteration() == state.GetIteration(), "the iteration count reads back");
    FUZZ_CHECK(again.GetMeasureItemIndex() == state.GetMeasureItemIndex(), "the position reads back");
    FUZZ_CHECK(again.GetRetryCount() == state.GetRetryCount(), "the retry count reads back");
    FUZZ_CHECK(again.GetResultsFileName() == state.GetResultsFileName(), "the results file name reads back");
    return 0;
}
