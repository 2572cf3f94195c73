// The result browser's two heavy paths on a results file of 3 scenarios and
// 100 iterations: opening it (reading, checking the signature, reading the
// stored system description), building the screen report with its two charts
// and laying the page out as the report view does; and exporting it as a
// protected PDF. Goals: the first median under 300 ms, the second under 2 s.
// Drawing text needs an X display: run under xvfb-run.

#include "PdfExport.h"
#include "ReportBuilder.h"
#include "ReportPrintMarkup.h"
#include "ResultsFile.h"
#include "SysDesController.h"
#include "UiLanguage.h"
#include "Xml2Document.h"
#include "Xml2Schema.h"

#include <benchmark/benchmark.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/html/htmprint.h>
#include <wx/image.h>
#include <wx/init.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <regex>
#include <string>

namespace {

// The source tree: TARVIK_SOURCE_DIR, else where this file was compiled from
// (a relative name is taken from the program's folder, the build folder).
std::filesystem::path SourceRoot()
{
    if (const char* source = std::getenv("TARVIK_SOURCE_DIR"); source != nullptr && *source != '\0')
        return source;
    std::filesystem::path file(__FILE__);
    if (file.is_relative())
        file = std::filesystem::read_symlink("/proc/self/exe").parent_path() / file;
    return file.lexically_normal().parent_path().parent_path();
}
const wxColour kBackground(240, 240, 240);

struct Installation {
    std::filesystem::path root;
    std::string resultsFile;
};

// A temporary installation with the results schema and the banner, and a
// signed results file of 3 scenarios x 100 iterations in it.
const Installation& TheInstallation()
{
    static const Installation installation = [] {
        Installation made;
        char folder[] = "/tmp/tarvik-browser-bench-XXXXXX";
        made.root = mkdtemp(folder);
        setenv("BENCHMARK_DIR", made.root.c_str(), 1);
        std::filesystem::create_directories(made.root / "Config" / "Schema");
        std::filesystem::copy_file(SourceRoot() / "installation/Config/Schema/Results.xsd",
                                   made.root / "Config/Schema/Results.xsd");
        Xml2Schema::ReleaseSearchList();
        std::filesystem::create_directories(made.root / "Images" / "en");
        wxImage banner(500, 35);
        banner.SaveFile((made.root / "Images/en/Results.png").string(), wxBITMAP_TYPE_PNG);

        GroupItem groups[3];
        const char* ids[] = {"OP", "MC", "FA"};
        const char* names[] = {"Office Productivity", "Media Creation", "Data/Financial Analysis"};
        ResultsFile results;
        results.SetBenchmark("Tarvik 2014");
        results.SetVersion("1.5.1.47");
        results.SetBitness("64");
        results.SetProjectName("Bench Run");
        results.SetIterationCount(100);
        results.SetValid(true);
        GroupRefList refs;
        for (int g = 0; g < 3; ++g) {
            groups[g].id = ids[g];
            groups[g].overall = true;
            refs.push_back(&groups[g]);
        }
        for (int iteration = 1; iteration <= 100; ++iteration) {
            for (int g = 0; g < 3; ++g) {
                MeasureItem measure;
                measure.type = "scenario";
                measure.value = "%BENCHMARK_DIR%/Scenarios/x.scn";
                measure.group = &groups[g];
                auto item = std::make_unique<ResultItem>(measure);
                item->name = names[g];
                item->iteration = iteration;
                item->score = 900 + 5 * g + iteration;
                results.AddResultItem(std::move(item));
            }
        }
        results.GenerateScenarioScores(refs);
        results.GenerateOverallScore(refs);
        Xml2Document sysinfo;
        sysinfo.ParseFile((SourceRoot() / "tests/sysdesc/fixtures/report-newest.xml").string(), false);
        results.SetSysInfo(sysinfo.NodeToText(sysinfo.GetRoot()));
        made.resultsFile = (made.root / "bench.fdr").string();
        results.Save(made.resultsFile);
        return made;
    }();
    return installation;
}

// The chart pictures a report refers to stay behind by design; the benchmark
// removes its own.
void RemoveCharts(const wxString& report)
{
    static const std::regex source("src=\"([^\"]+)\"");
    const std::string text = report.ToStdString();
    for (std::sregex_iterator it(text.begin(), text.end(), source), end; it != end; ++it)
        std::filesystem::remove((*it)[1].str());
}

struct OpenedFile {
    ResultsFile results;
    std::unique_ptr<SysDesController> system;
};

bool Open(const std::string& fileName, OpenedFile& opened)
{
    if (!opened.results.Read(fileName, true))
        return false;
    Xml2Document sysinfo;
    sysinfo.ParseText(opened.results.GetSysInfo(), false);
    opened.system = std::make_unique<SysDesController>(sysinfo.GetRoot());
    return opened.system->GetParser() != nullptr;
}

void BM_OpenVerifyAndRenderReport(benchmark::State& state)
{
    const Installation& installation = TheInstallation();
    wxBitmap page(1024, 768);
    for (auto _ : state) {
        OpenedFile opened;
        if (!Open(installation.resultsFile, opened)) {
            state.SkipWithError("the results file does not open");
            return;
        }
        const wxString report = ReportBuilder(opened.results, *opened.system->GetParser(), kLanguageEnglishUs,
                                              kBackground, nullptr)
                                    .BuildReport(1.7, false);
        wxMemoryDC dc(page);
        wxHtmlDCRenderer renderer;
        renderer.SetDC(&dc);
        renderer.SetSize(1024, 768);
        renderer.SetHtmlText(report);
        renderer.Render(0, 0);
        benchmark::DoNotOptimize(renderer.GetTotalHeight());
        RemoveCharts(report);
    }
}

void BM_ExportPdf(benchmark::State& state)
{
    const Installation& installation = TheInstallation();
    OpenedFile opened;
    if (!Open(installation.resultsFile, opened)) {
        state.SkipWithError("the results file does not open");
        return;
    }
    const std::string output = (installation.root / "bench.pdf").string();
    for (auto _ : state) {
        const wxString report = ReportBuilder(opened.results, *opened.system->GetParser(), kLanguageEnglishUs,
                                              kBackground, nullptr)
                                    .BuildReport(1.0, true);
        const bool written = PdfExport::Write(ReportPrintMarkup::FromReport(report), opened.results.GetProjectName(),
                                              output, kLanguageEnglishUs, opened.results.GetVersion());
        RemoveCharts(report);
        if (!written) {
            state.SkipWithError("the PDF was not written");
            return;
        }
    }
}

BENCHMARK(BM_OpenVerifyAndRenderReport)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    // Drawing text needs GTK started as a GUI program would; it is loaded
    // with wx's GUI library.
    using InitCheck = int (*)(int*, char***);
    const auto initCheck = reinterpret_cast<InitCheck>(dlsym(RTLD_DEFAULT, "gtk_init_check"));
    if (initCheck == nullptr || initCheck(nullptr, nullptr) == 0) {
        fprintf(stderr, "drawing needs an X display (run under xvfb-run)\n");
        return 1;
    }
    wxInitAllImageHandlers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(TheInstallation().root);
    return 0;
}
