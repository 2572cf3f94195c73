// A signed file as found on disk: reading and checking its signature copes
// with any content, a signature that holds still holds after the document is
// signed again, and whatever document was read carries a signature that holds
// once it is signed.
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"

#include "ConfigFile.h"
#include "KeyText.h"

#include <cstddef>
#include <cstdint>

namespace {

// The whole document, and the part a results file signs.
const char* const kSignedPaths[] = {"", "/results/data"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzEnvironment& environment = FuzzEnvironment::Get();
    const wxString key = GetKeyText(kSigningKeyText);
    ConfigFile file;
    if (!file.Read(environment.WriteInput(data, size), wxString()))
        return 0;
    for (const char* path : kSignedPaths) {
        const bool held = file.CheckSig(key, path);
        if (!file.Sign(key, path)) {
            FUZZ_CHECK(!held, "a document whose signature holds can be signed again");
            continue;
        }
        FUZZ_CHECK(file.CheckSig(key, path), "a signature just made holds");
        FUZZ_CHECK(!file.CheckSig(GetKeyText(kWorkloadKeyText), path), "a signature holds only under its key");
    }
    return 0;
}
