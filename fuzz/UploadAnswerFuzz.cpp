// The upload server's answers, as the result browser reads them from a real
// connection (a server on 127.0.0.1 that answers with the input): the
// announcement's answer and then the file's. Whatever arrives, the upload
// ends with an outcome that has a text to show.
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"
#include "ScriptedHttpServer.h"

#include "ResultUploader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace {

ScriptedHttpServer& Server()
{
    static ScriptedHttpServer server;
    static const bool configured = [] {
        ::setenv("BENCHMARK_PROBE_HOST", server.HostPort().c_str(), 1);
        ::setenv("BENCHMARK_UPLOAD_HOST", server.HostPort().c_str(), 1);
        return true;
    }();
    (void)configured;
    return server;
}

wxString ResultsFileToSend()
{
    static const wxString path = [] {
        const std::string name = FuzzEnvironment::Get().Folder() + "/upload.fdr";
        std::ofstream(name) << "<?xml version=\"1.0\"?>\r\n<results><data/></results>\r\n";
        return wxString::FromUTF8(name);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzEnvironment::Get();
    FuzzedDataProvider input(data, size);
    const std::string announceAnswer = input.ConsumeRandomLengthString(2048);
    const std::string fileAnswer = input.ConsumeRemainingBytesAsString();
    Server().Script({announceAnswer, fileAnswer});

    const UploadOutcome outcome = ResultUploader().Submit(ResultsFileToSend());
    FUZZ_CHECK(outcome.kind == UploadOutcome::Kind::NoStatusMessage || outcome.kind == UploadOutcome::Kind::Refused ||
                   outcome.kind == UploadOutcome::Kind::Finished || outcome.kind == UploadOutcome::Kind::NoAnswer ||
                   outcome.kind == UploadOutcome::Kind::NoToken,
               "the upload ends with the server's answer");
    FUZZ_CHECK(outcome.kind == UploadOutcome::Kind::Refused || outcome.kind == UploadOutcome::Kind::Finished ||
                   !outcome.text.empty(),
               "an outcome of the upload itself has a text to show");
    return 0;
}
