/*
 * Shared helpers for the browser GUI tests: access to the recording application, event pumping,
 * and a throwaway installation. BrowserInstallation lays out a temporary folder with the results
 * schema, the calibration machine description and PNG pictures for each language. Its ScopedEnv
 * members point BENCHMARK_DIR, XDG_RUNTIME_DIR and TMPDIR at that folder for as long as the
 * installation lives. SaveResults writes results files into the same folder. PumpUntil and Pump
 * need the active event loop that the test main sets up around RUN_ALL_TESTS.
 */
#include "BrowserTestFixture.h"

#include <ResultsFile.h>
#include <TestPaths.h>
#include <Xml2Document.h>
#include <Xml2Schema.h>

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/image.h>

#include <chrono>
#include <filesystem>
#include <thread>

// The cast holds only because the test main installs a RecordingBrowserApp as the application
// instance.
RecordingBrowserApp& TestApp()
{
    return *static_cast<RecordingBrowserApp*>(wxApp::GetInstance());
}

bool PumpUntil(const std::function<bool()>& done, int milliseconds)
{
    // Each round dispatches the pending native events, then the queued and idle events, and then
    // checks done. So done is checked at least once even with a zero time. Between rounds,
    // DispatchTimeout waits at most 10 ms for new events. For example, with 50 ms and done never
    // true, about five waits pass before false is returned.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    for (;;) {
        while (loop->Pending())
            loop->Dispatch();
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        wxAppConsole::GetInstance()->ProcessIdle();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        loop->DispatchTimeout(10);
    }
}

void Pump(int milliseconds)
{
    // Pump never ends early, because its condition is always false.
    PumpUntil([] { return false; }, milliseconds);
}

namespace {

// On a failed save, ASSERT_TRUE fails the test and returns only from this function, so the
// constructor carries on.
void WritePicture(const std::filesystem::path& file, int width, int height, const wxColour& colour)
{
    std::filesystem::create_directories(file.parent_path());
    wxImage picture(width, height);
    picture.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    ASSERT_TRUE(picture.SaveFile(file.string(), wxBITMAP_TYPE_PNG));
}

} // namespace

// m_dir is declared before the three settings, so its path already exists when they are
// initialized.
BrowserInstallation::BrowserInstallation()
    : m_benchmarkDir("BENCHMARK_DIR", m_dir.Path().string()), m_runtimeDir("XDG_RUNTIME_DIR", m_dir.Path().string()),
      m_temporaryDir("TMPDIR", m_dir.Path().string())
{
    // The PNG handler is registered only once per process, however many installations are built.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const std::filesystem::path schema = m_dir.Path() / "Config" / "Schema";
    std::filesystem::create_directories(schema);
    std::filesystem::copy_file(std::filesystem::path(SourceDir()) / "installation/Config/Schema/Results.xsd",
                               schema / "Results.xsd");
    std::filesystem::copy_file(std::filesystem::path(SourceDir()) / "installation/Config/CalibrationSystem.xml",
                               m_dir.Path() / "Config" / "CalibrationSystem.xml");
    // This call is made only after Results.xsd has been copied into place. The destructor makes it
    // again.
    Xml2Schema::ReleaseSearchList();
    // The logos differ in width by language: 180, 170 and 160 pixels.
    const std::pair<const char*, int> logos[] = {{"en", 180}, {"de", 170}, {"zr-hans", 160}};
    for (const auto& [folder, width] : logos) {
        WritePicture(m_dir.Path() / "Images" / folder / "velmora.png", width, 40, wxColour(0, 112, 192));
        WritePicture(m_dir.Path() / "Images" / folder / "Results.png", 500, 35, wxColour(192, 0, 0));
    }
}

std::string BrowserInstallation::CalibrationProcessor()
{
    Xml2Document description;
    EXPECT_TRUE(description.ParseFile(SourceDir() + "/installation/Config/CalibrationSystem.xml", false));
    // This reads the file shipped in the source tree, not the installation's copy. Being static,
    // it needs no installation.
    return description.FindNode(R"(//page[@Title="CPU"]/item/item[@Property="CPU Name"])")
        .GetAttribute("Value")
        .ToStdString();
}

BrowserInstallation::~BrowserInstallation()
{
    Xml2Schema::ReleaseSearchList();
}

std::string BrowserInstallation::SaveResults(const std::string& name, const RunFixture& run) const
{
    // group is declared before results, so it outlives the items, which point to it through
    // measure.group.
    GroupItem group;
    group.id = "OP";
    group.overall = true;
    ResultsFile results;
    results.SetBenchmark(run.benchmark);
    results.SetVersion("1.5.1.47");
    results.SetBitness("64");
    results.SetProjectName(run.project);
    results.SetIterationCount(run.iterations);
    results.SetValid(true);
    for (int iteration = 1; iteration <= run.iterations; ++iteration) {
        for (const std::string& scenario : run.scenarios) {
            MeasureItem measure;
            measure.type = "scenario";
            measure.value = "%BENCHMARK_DIR%/Scenarios/x.scn";
            measure.group = &group;
            auto item = std::make_unique<ResultItem>(measure);
            item->name = scenario;
            item->iteration = iteration;
            // Scores rise by one with each iteration. With the defaults of 1200 and two
            // iterations, items score 1201 and 1202, and three scenarios give 2 × 3 = 6 items.
            item->score = run.score + iteration;
            EXPECT_TRUE(results.AddResultItem(std::move(item)));
        }
    }
    results.GenerateScenarioScores({&group});
    results.GenerateOverallScore({&group});
    if (run.withSystemInfo) {
        Xml2Document sysinfo;
        EXPECT_TRUE(sysinfo.ParseFile(SourceDir() + "/tests/sysdesc/fixtures/report-newest.xml", false));
        results.SetSysInfo(sysinfo.NodeToText(sysinfo.GetRoot()));
    }
    const std::string file = m_dir.File(name);
    // Parent folders are created so that names such as "later/handed.fdr" or
    // "drop/sub/.hidden/b.fdr" work.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    EXPECT_TRUE(results.Save(file));
    return file;
}
