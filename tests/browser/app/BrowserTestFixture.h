#pragma once

#include "ResultBrowserApp.h"

#include <ScopedEnv.h>
#include <TempDir.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The application under test: message boxes are recorded, not shown.
class RecordingBrowserApp : public ResultBrowserApp {
public:
    struct Message {
        wxString text;
        wxString caption;
        long style;
    };
    std::vector<Message> messages;

protected:
    void ShowMessage(const wxString& text, const wxString& caption, long style) override
    {
        messages.push_back({text, caption, style});
    }
};

RecordingBrowserApp& TestApp();

// Handles the GUI's events until done() holds or the time is up; false then.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 10000);
// Handles the GUI's events for a while.
void Pump(int milliseconds);

// What a results file of the tests holds.
struct RunFixture {
    std::string benchmark = "Tarvik 2014";
    std::string project = "Lab Run";
    std::vector<std::string> scenarios = {"Office Productivity", "Media Creation", "Data/Financial Analysis"};
    int iterations = 2;
    double score = 1200;
    // Runs that end before the system description (or skip it) have none.
    bool withSystemInfo = true;
};

// An installation with the results schema, the shipped calibration machine
// and the pictures of the three languages, found through BENCHMARK_DIR; a private runtime folder for the
// single-instance lock and service, and for temporary files.
class BrowserInstallation {
public:
    BrowserInstallation();
    ~BrowserInstallation();

    const TempDir& Dir() const { return m_dir; }
    // A signed results file at the name inside the installation's folder.
    std::string SaveResults(const std::string& name, const RunFixture& run = RunFixture()) const;
    // The processor of the calibration machine the installation names.
    static std::string CalibrationProcessor();

private:
    TempDir m_dir;
    ScopedEnv m_benchmarkDir;
    ScopedEnv m_runtimeDir;
    // The report's chart pictures stay behind by design: here they go with the folder.
    ScopedEnv m_temporaryDir;
};
