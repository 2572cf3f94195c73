// The harness's state file, read at start-up after a run ended abnormally:
// reading copes with any content, and the list of files read is written and
// read back unchanged. The files it names are never restored here.
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"

#include "HarnessState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzEnvironment& environment = FuzzEnvironment::Get();
    HarnessState state;
    if (!state.Read(environment.WriteInput(data, size), false))
        return 0;
    const std::vector<wxString> files = state.GetEncryptList();
    HarnessState written;
    written.SetEncryptList(files);
    const wxString copy = wxString::FromUTF8(environment.Folder() + "/copy.xml");
    FUZZ_CHECK(written.Save(copy), "a list that was read can be written");
    HarnessState again;
    FUZZ_CHECK(again.Read(copy, true), "a state written reads back with its signature");
    FUZZ_CHECK(again.GetEncryptList() == files, "the list of files reads back unchanged");
    return 0;
}
