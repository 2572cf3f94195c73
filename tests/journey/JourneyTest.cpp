// The benchmark as a person at the screen uses it: the launcher without a
// project on the command line, a project typed in, Run clicked, the run
// followed to its end, the result browser that comes up with the new results
// file, the PDF exported through the browser's own Save command, and the
// launcher closed through the window manager. Nothing here is unattended.
//
// Set TARVIK_SHOTS_DIR to a folder to keep a picture of the screen at each
// step, per language (journey-<language>-<step>.png).

#include "AccessibleUi.h"
#include "ChildProcess.h"
#include "CommandRun.h"
#include "Eventually.h"
#include "LauncherLayout.h"
#include "PdfPage.h"
#include "TempDir.h"
#include "TinyInstallation.h"
#include "VirtualDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char* const kLauncherTitle = "Velmora Tarvik 2014 1.5.1.47";
const char* const kStatusWindowTitle = "Tarvik 2014 HUD";

const char* const kScenarioStep =
    "      <scenario group=\"T1\" section=\"scripts\">%BENCHMARK_DIR%/Config/Scenarios/T1.xml</scenario>\n"
    "      <checkpoint/>\n";

// A language as the system names it, and the result browser's texts in it.
struct Language {
    const char* name;
    const char* locale;
    const char* browserTitle;
    const char* saveLabel;
    const char* userGuide;
};

void PrintTo(const Language& language, std::ostream* out)
{
    *out << language.name;
}

const Language kLanguages[] = {
    {"en", "C", "Velmora Tarvik 2014 Result Browser 1.5.1.47", "Save FDR", "Velmora_Tarvik2014_user_guide.html"},
    {"de", "de_DE.UTF-8", "Velmora Tarvik 2014 Browser zur Anzeige der Ergebnisse 1.5.1.47", "Sparen FDR",
     "Velmora_Tarvik2014_user_guide_DE.html"},
    {"zh", "zh_CN.UTF-8", "Velmora Tarvik 2014 \xE6\xB5\x8B\xE8\xAF\x95\xE7\xBB\x93\xE6\x9E\x9C\xE6\xB5\x8F\xE8\xA7\x88\xE5\x99\xA8 1.5.1.47",
     "\xE4\xBF\x9D\xE5\xAD\x98 FDR", "Velmora_Tarvik2014_user_guide_CN.html"},
};


// The centre of a launcher control, in window coordinates (the input panel's
// controls are placed relative to the panel).
struct Point {
    int x, y;
};
Point CentreOf(const LauncherLayout::Box& box, const LauncherLayout::Box& within = {0, 0, 0, 0})
{
    return {within.x + box.x + box.width / 2, within.y + box.y + box.height / 2};
}

class AttendedJourney : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_desktop.Ready()) << m_desktop.Problem();
        ASSERT_TRUE(m_installation.Built()) << m_installation.BuildLog();
        fs::create_directories(m_home.Path() / "runtime");
        fs::permissions(m_home.Path() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        InstallWebBrowser();
    }

    // The desktop's web browser: whatever it is asked to open is noted in
    // "opened.txt". It is the default program for web pages, found the way
    // the desktop finds it; nothing else may open what the programs hand over.
    void InstallWebBrowser() const
    {
        const fs::path program = m_home.Path() / "web-browser";
        m_home.Write("web-browser", "#!/bin/sh\necho \"$@\" >> " + ShellQuote(m_home.File("opened.txt")) + "\n");
        fs::permissions(program, fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(m_home.Path() / "data" / "applications");
        fs::create_directories(m_home.Path() / "config");
        m_home.Write("data/applications/journey-web-browser.desktop",
                     "[Desktop Entry]\nType=Application\nName=Web browser\nExec=" + program.string()
                         + " %u\nMimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n");
        m_home.Write("config/mimeapps.list", "[Default Applications]\ntext/html=journey-web-browser.desktop\n"
                                             "x-scheme-handler/http=journey-web-browser.desktop\n");
    }

    std::string OpenedInWebBrowser() const
    {
        return fs::exists(m_home.Path() / "opened.txt") ? m_home.Read("opened.txt") : std::string();
    }

    const VirtualDesktop& Desktop() const { return m_desktop; }

    // This process asks the desktop's accessibility service what the
    // programs show, so it joins the desktop's display and bus. The service
    // can be joined once per process: ctest runs each test in a process of
    // its own.
    void JoinAccessibilityService()
    {
        static bool joined = false;
        if (joined)
            GTEST_SKIP() << "the accessibility service is joined once per process: run one journey per process";
        joined = true;
        for (const std::string& setting : m_desktop.Settings()) {
            const size_t equals = setting.find('=');
            setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
        }
        m_ui = std::make_unique<AccessibleUi>();
    }
    AccessibleUi& Ui() const { return *m_ui; }

    // What a person's session gives the programs: a home of its own, this
    // desktop, the installation, the language; nobody is told the run is
    // unattended. The machine is never really restarted and the internet
    // probe stays on this machine.
    std::vector<std::string> Settings(const Language& language) const
    {
        std::vector<std::string> settings = Desktop().Settings();
        const std::string home = m_home.Path().string();
        settings.insert(settings.end(),
                        {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "XDG_RUNTIME_DIR=" + home + "/runtime",
                         "XDG_DATA_HOME=" + home + "/data", "XDG_CURRENT_DESKTOP=", "BROWSER=/bin/false",
                         "BENCHMARK_REGISTRY_DIR=" + home + "/registry",
                         "BENCHMARK_DIR=" + m_installation.Root().string(), "BENCHMARK_UNATTENDED=",
                         "BENCHMARK_REBOOT_COMMAND=/bin/false", "BENCHMARK_POWEROFF_COMMAND=/bin/false",
                         "BENCHMARK_PROBE_HOST=127.0.0.1:9", std::string("LC_ALL=") + language.locale,
                         std::string("LANG=") + language.locale});
        return settings;
    }

    std::unique_ptr<ChildProcess> StartRunner(const Language& language, const std::string& logName) const
    {
        return std::make_unique<ChildProcess>(std::vector<std::string>{m_installation.Runner().string()},
                                              Settings(language), m_home.Path() / logName);
    }

    void Shot(const Language& language, const std::string& step) const
    {
        const char* folder = std::getenv("TARVIK_SHOTS_DIR");
        if (folder == nullptr || *folder == '\0')
            return;
        fs::create_directories(folder);
        // Let the windows finish drawing what just changed.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        const std::string path = std::string(folder) + "/journey-" + language.name + "-" + step + ".png";
        EXPECT_TRUE(Desktop().Screenshot(path)) << path;
    }

    VirtualDesktop m_desktop;
    std::unique_ptr<AccessibleUi> m_ui;
    TinyInstallation m_installation{kScenarioStep, "", TinyInstallation::Dressing::PicturesAndGuides};
    TempDir m_home;
};

class AttendedJourneyInEachLanguage : public AttendedJourney, public testing::WithParamInterface<Language> {};

TEST_P(AttendedJourneyInEachLanguage, RunShowsTheResultsInTheBrowserExportsThePdfAndClosingEnds)
{
    const Language& language = GetParam();
    const std::string project = std::string("journey-") + language.name;
    JoinAccessibilityService();
    if (IsSkipped())
        return;
    std::unique_ptr<ChildProcess> runner = StartRunner(language, "runner.log");

    // The launcher comes up and takes a project name and the Run button.
    const unsigned long launcher = Desktop().WaitForWindow(kLauncherTitle, 60);
    ASSERT_NE(launcher, 0u) << runner->Output();
    Shot(language, "1-launcher");

    // The Help tab opens the user guide of the language in the web browser.
    const Point help = CentreOf(LauncherLayout::kTabs[3]);
    ASSERT_TRUE(Desktop().Click(launcher, help.x, help.y));
    ASSERT_TRUE(Eventually([&] { return !OpenedInWebBrowser().empty(); }, 30)) << "the user guide was not opened";
    EXPECT_NE(OpenedInWebBrowser().find(std::string("/Help/") + language.userGuide), std::string::npos)
        << OpenedInWebBrowser();

    const Point entry = CentreOf(LauncherLayout::kProjectEntry, LauncherLayout::kInputPanel);
    ASSERT_TRUE(Desktop().Click(launcher, entry.x, entry.y));
    ASSERT_TRUE(Desktop().Type(project));
    Shot(language, "2-project");
    const Point run = CentreOf(LauncherLayout::kRunButton, LauncherLayout::kInputPanel);
    ASSERT_TRUE(Desktop().Click(launcher, run.x, run.y));

    // The status window follows the run; the launcher steps aside.
    ASSERT_NE(Desktop().WaitForWindow(kStatusWindowTitle, 30), 0u) << runner->Output();
    Shot(language, "3-running");

    // At the end the result browser shows the new results file, and only it.
    ASSERT_NE(Desktop().WaitForWindowOf("tarvik2014-browser", 120), 0u) << runner->Output();
    const fs::path resultsFile = m_installation.FindResultsFile();
    ASSERT_FALSE(resultsFile.empty());
    EXPECT_EQ(resultsFile.filename().string(), project + ".fdr");
    AccessibleUi::DropDownList files;
    ASSERT_TRUE(Eventually([&] { files = Ui().FindDropDownList(language.browserTitle); return files.found; }, 30));
    EXPECT_EQ(files.entries, std::vector<std::string>{resultsFile.filename().string()});
    EXPECT_EQ(files.selected, resultsFile.filename().string());
    // Nothing else pops up over it (a warning box would come once the
    // browser is idle).
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(Ui().WindowTitles(language.browserTitle), std::vector<std::string>{language.browserTitle});
    Shot(language, "4-browser");

    // The browser's own Save command writes the protected PDF of that run.
    const std::optional<AccessibleUi::ScreenPoint> saveButton = Ui().FindButton(language.browserTitle, language.saveLabel);
    ASSERT_TRUE(saveButton) << Ui().Describe(language.browserTitle);
    ASSERT_TRUE(Desktop().ClickAt(saveButton->x, saveButton->y));
    ASSERT_TRUE(Eventually([&] { return Ui().HasFileDialog(language.browserTitle); }, 30))
        << Ui().Describe(language.browserTitle) << runner->Output();
    const std::string pdf = m_home.File(project + "-report.pdf");
    const std::optional<AccessibleUi::ScreenPoint> confirm = Ui().FillSaveDialog(language.browserTitle, "PDF", pdf);
    ASSERT_TRUE(confirm) << Ui().Describe(language.browserTitle);
    Shot(language, "5-save");
    ASSERT_TRUE(Desktop().ClickAt(confirm->x, confirm->y));
    ASSERT_TRUE(Eventually([&] { return fs::exists(pdf); }, 60)) << "no PDF written at " << pdf;
    EXPECT_NE(RunCommand("pdftotext " + ShellQuote(pdf) + " -").out.find(project), std::string::npos);
    // Its report tables span the printable width of the US Letter page
    // (1 cm margins), below the banner and rule.
    const DarkExtent report = FirstPageDarkExtent(pdf, 80, 700);
    EXPECT_NEAR(report.left, 28, 3);
    EXPECT_NEAR(report.right, 612 - 28, 3);

    // The launcher is back; closing it through the window manager ends the
    // program, which a later start proves by showing its window again.
    ASSERT_NE(Desktop().WaitForWindow(kLauncherTitle, 30), 0u);
    Shot(language, "6-launcher-again");
    ASSERT_TRUE(Desktop().Close(Desktop().WaitForWindow(kLauncherTitle, 5)));
    ASSERT_TRUE(runner->WaitForExit(30)) << "closing the launcher left the program running";
    EXPECT_EQ(runner->ExitCode(), 0) << runner->Output();

    std::unique_ptr<ChildProcess> again = StartRunner(language, "runner-again.log");
    const unsigned long second = Desktop().WaitForWindow(kLauncherTitle, 60);
    ASSERT_NE(second, 0u) << "exit code " << again->ExitCode() << ": " << again->Output();
    ASSERT_TRUE(Desktop().Close(second));
    ASSERT_TRUE(again->WaitForExit(30));
    EXPECT_EQ(again->ExitCode(), 0) << again->Output();
}

INSTANTIATE_TEST_SUITE_P(Languages, AttendedJourneyInEachLanguage, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

TEST_F(AttendedJourney, ASecondRunnerBringsTheFirstForwardAndEnds)
{
    const Language& english = kLanguages[0];
    std::unique_ptr<ChildProcess> first = StartRunner(english, "first.log");
    const unsigned long launcher = Desktop().WaitForWindow(kLauncherTitle, 60);
    ASSERT_NE(launcher, 0u) << first->Output();
    // The lock that tells the second runner is with the session's runtime files.
    EXPECT_TRUE(fs::exists(m_home.Path() / "runtime" / "tarvik2014.lock"));
    EXPECT_FALSE(fs::exists(m_home.Path() / "Tarvik 2014.exe"));

    // Another program's window takes the front.
    ChildProcess browser({(m_installation.Bin() / "tarvik2014-browser").string()}, Settings(english),
                         m_home.Path() / "browser.log");
    ASSERT_NE(Desktop().WaitForWindowOf("tarvik2014-browser", 60), 0u) << browser.Output();
    ASSERT_TRUE(Eventually([&] { return Desktop().ActiveWindow() != launcher; }, 10));

    std::unique_ptr<ChildProcess> second = StartRunner(english, "second.log");
    ASSERT_TRUE(second->WaitForExit(60)) << "the second runner stayed";
    EXPECT_TRUE(first->IsRunning());
    EXPECT_TRUE(Eventually([&] { return Desktop().ActiveWindow() == launcher; }, 10))
        << "the first runner's window was not brought to the front";
}

} // namespace
