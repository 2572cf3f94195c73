// Signing and checking a 1 MB document, beside the pipeline
// `xmllint --format FILE | sha1sum` on the same file, in the same run.
// The goal: sign + verify takes at most 1.5 times the pipeline's median.

#include "KeyText.h"
#include "Xml2Document.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Builds a signed XML document of about 1 MB once, in the temporary folder, and times three ways
// of handling it against the same file: signing and checking a parsed copy in memory, a full round
// trip of parse, sign, save, reparse and check, and the shell pipeline as a baseline. DocumentFile
// holds the path in a function-local static, so every benchmark and main share one file, and main
// deletes it after all runs.
const std::string& DocumentFile()
{
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "tarvik-signing-bench.xml").string();
        Xml2Document document;
        document.SetEncoding("UTF-8");
        Xml2Node root = document.SetRoot(Xml2Node::NewElement("results"));
        document.SetSchemaLocation("Results.xsd");
        Xml2Node data = root.AddChild("data");
        data.AddChild("version", "1.5.1.47");
        // Each pass serialises the whole document to measure it, then adds one block of 100 items,
        // so the file ends just past 1,000,000 characters.
        for (int i = 0; document.ToText(true).length() < 1000000; ++i) {
            Xml2Node block = data.AddChild("iteration");
            block.SetAttribute("id", wxString::Format("%d", i));
            for (int j = 0; j < 100; ++j) {
                Xml2Node item = block.AddChild("item", wxString::Format("operation %d of script %d took %d ms", j, i, i * j % 997));
                item.SetAttribute("Property", wxString::Format("Measure %d", j));
            }
        }
        document.Sign(GetKeyText(kSigningKeyText), "/results/data");
        document.SaveFile(file);
        return file;
    }();
    return path;
}

void BM_SignAndVerifyInMemory(benchmark::State& state)
{
    Xml2Document document;
    document.ParseFile(DocumentFile(), false);
    const wxString pass = GetKeyText(kSigningKeyText);
    for (auto _ : state) {
        // The same document is signed again on each pass; when Sign fails, && skips CheckSig and
        // the pass is reported as an error.
        const bool ok = document.Sign(pass, "") && document.CheckSig(pass, "");
        if (!ok)
            state.SkipWithError("signature did not hold");
    }
    // Bytes per run times the number of runs lets the report show throughput in bytes per second.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(DocumentFile())));
}

void BM_SignSaveReadVerify(benchmark::State& state)
{
    const std::string copy = DocumentFile() + ".copy";
    const wxString pass = GetKeyText(kSigningKeyText);
    for (auto _ : state) {
        Xml2Document writer;
        writer.ParseFile(DocumentFile(), false);
        Xml2Document reader;
        // A SaveFile result of 0 or less counts as a failed write.
        const bool ok = writer.Sign(pass, "") && writer.SaveFile(copy) > 0 && reader.ParseFile(copy, false)
                        && reader.CheckSig(pass, "");
        if (!ok)
            state.SkipWithError("signature did not hold");
    }
    std::filesystem::remove(copy);
}

void BM_XmllintFormatPipedToSha1sum(benchmark::State& state)
{
    // The digest is discarded, so only the pipeline's work is timed.
    const std::string command = "xmllint --format " + DocumentFile() + " | sha1sum >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("xmllint pipeline failed");
    }
}

BENCHMARK(BM_SignAndVerifyInMemory)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_SignSaveReadVerify)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_XmllintFormatPipedToSha1sum)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    benchmark::Initialize(&argc, argv);
    // The document is built here, before any benchmark starts.
    DocumentFile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(DocumentFile());
    return 0;
}
