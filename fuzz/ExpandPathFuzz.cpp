// %VARIABLE% expansion of installation paths, with variables whose values
// come from the input and may refer to each other or to themselves: it ends,
// leaves text without references alone and never grows without bound.
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"

#include "Paths.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char* const kVariables[] = {"FUZZ_A", "FUZZ_B", "FUZZ_C"};
// The expansion's own bound on a result, plus the text it started from.
constexpr size_t kLongestResult = 32768;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzEnvironment::Get();
    FuzzedDataProvider input(data, size);
    for (const char* name : kVariables) {
        const std::string value = input.ConsumeRandomLengthString(64);
        if (value.empty())
            ::unsetenv(name);
        else
            ::setenv(name, value.c_str(), 1);
    }
    const wxString text = FuzzText(input.ConsumeRemainingBytesAsString());
    const wxString expanded = ExpandPath(text);
    if (!text.Contains("%"))
        FUZZ_CHECK(expanded == text, "text without references stays as it is");
    FUZZ_CHECK(expanded.length() <= kLongestResult + text.length(), "expansion stays bounded");
    ExpandFileName(wxFileName(text));
    return 0;
}
