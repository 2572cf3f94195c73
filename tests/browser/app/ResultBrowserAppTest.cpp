#include "BrowserTestFixture.h"

#include "FDRDropTarget.h"
#include "IpcServer.h"
#include "ResultBrowserFrame.h"

#include <CommandRun.h>
#include <ResultsFile.h>
#include <LogCapture.h>
#include <ScopedEnv.h>
#include <TestPaths.h>
#include <UiLanguage.h>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/stattext.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

extern char** environ;

namespace {

std::string BrowserPath()
{
    return BuildDir() + "/browser/tarvik2014-browser";
}

std::vector<wxString> ChoiceEntries(const ResultBrowserFrame& frame)
{
    std::vector<wxString> entries;
    for (unsigned i = 0; i < frame.GetChoice()->GetCount(); ++i)
        entries.push_back(frame.GetChoice()->GetString(i));
    return entries;
}

wxArrayString Arguments(const std::vector<std::string>& files)
{
    wxArrayString arguments;
    arguments.Add(BrowserPath());
    for (const std::string& file : files)
        arguments.Add(file);
    return arguments;
}

// Starts the browser program as another process in the folder, with the
// arguments; returns its process id.
pid_t StartBrowser(const std::string& folder, const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = {BrowserPath()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

class ResultBrowserAppTest : public testing::Test {
protected:
    void SetUp() override { TestApp().messages.clear(); }
    void TearDown() override
    {
        TestApp().ShutDown();
        Pump(50);
    }

    ResultBrowserFrame& Frame() const
    {
        ResultBrowserFrame* frame = TestApp().GetFrame();
        EXPECT_NE(frame, nullptr);
        return *frame;
    }

    ScopedEnv m_language{"LC_ALL", "C"};
    BrowserInstallation m_install;
    LogCapture m_log;
};

TEST_F(ResultBrowserAppTest, StartUpListsNewestFirstAndShowsTheLastFile)
{
    RunFixture second;
    second.project = "Second Run";
    const std::string first = m_install.SaveResults("first.fdr");
    const std::string last = m_install.SaveResults("second.fdr", second);
    const std::string missing = m_install.Dir().File("missing.fdr");
    struct Case {
        const char* description;
        std::vector<std::string> files;
        std::vector<wxString> entries;
        const char* shownProject; // nullptr: the empty page
        const char* error;        // nullptr: none
    };
    const Case cases[] = {
        {"no file", {}, {}, nullptr, nullptr},
        {"one file", {first}, {"first.fdr"}, "Lab Run", nullptr},
        {"two files", {first, last}, {"second.fdr", "first.fdr"}, "Second Run", nullptr},
        {"missing last file", {first, missing}, {"first.fdr"}, nullptr, "File does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        LogCapture log;
        ASSERT_TRUE(TestApp().StartUp(Arguments(c.files)));
        ResultBrowserFrame& frame = Frame();
        EXPECT_TRUE(frame.IsShown());
        EXPECT_EQ(ChoiceEntries(frame), c.entries);
        const bool listed = !c.entries.empty();
        EXPECT_EQ(frame.GetChoice()->IsEnabled(), listed);
        EXPECT_EQ(frame.GetSaveButton()->IsEnabled(), listed);
        EXPECT_EQ(frame.GetSubmitButton()->IsEnabled(), listed);
        EXPECT_EQ(frame.GetSelection(), listed ? 0 : wxNOT_FOUND);
        if (c.shownProject != nullptr)
            EXPECT_NE(frame.GetReportText().find(c.shownProject), wxString::npos);
        else
            EXPECT_EQ(frame.GetReportText(), ResultBrowserFrame::EmptyPage(wxColour(240, 240, 240)));
        if (c.error != nullptr)
            EXPECT_TRUE(log.Has(wxLOG_Error, wxString(c.error) + " " + missing)) << log.All();
        else
            EXPECT_EQ(log.All().find("Failed"), wxString::npos) << log.All();
        TestApp().ShutDown();
        Pump(20);
    }
}

TEST_F(ResultBrowserAppTest, ForeignOrTamperedFileIsRefusedAndTheOthersStay)
{
    RunFixture foreign;
    foreign.benchmark = "Other Bench 2013";
    foreign.project = "Foreign Run";
    const std::string own = m_install.SaveResults("own.fdr");
    const std::string other = m_install.SaveResults("foreign.fdr", foreign);
    std::string text = m_install.Dir().Read("own.fdr");
    text.replace(text.find("Lab Run"), 7, "Lab Fun");
    m_install.Dir().Write("tampered.fdr", text);
    const std::string tampered = m_install.Dir().File("tampered.fdr");

    ASSERT_TRUE(TestApp().StartUp(Arguments({own, other})));
    EXPECT_TRUE(m_log.Has(wxLOG_Error, "Failed to load unsupported FDR created by Other Bench 2013")) << m_log.All();
    // The refused file leaves the list; the remaining one is shown.
    ASSERT_TRUE(PumpUntil([&] { return Frame().GetReportText().find("Lab Run") != wxString::npos; }));
    EXPECT_EQ(ChoiceEntries(Frame()), std::vector<wxString>{"own.fdr"});
    EXPECT_EQ(Frame().GetCurrentFile(), own);
    EXPECT_EQ(TestApp().GetResults()->GetProjectName(), "Lab Run");

    // A file whose signature does not hold is neither listed nor shown, and
    // the shown report stays.
    TestApp().OpenFiles(wxArrayString(1, wxString(tampered)));
    EXPECT_TRUE(m_log.Has(wxLOG_Error, "Failed to read results file " + tampered)) << m_log.All();
    EXPECT_EQ(ChoiceEntries(Frame()), std::vector<wxString>{"own.fdr"});
    EXPECT_NE(Frame().GetReportText().find("Lab Run"), wxString::npos);
    EXPECT_EQ(TestApp().GetResults()->GetProjectName(), "Lab Run");
}

TEST_F(ResultBrowserAppTest, SecondInstanceHandsItsFileToTheFirstAndEnds)
{
    const std::string first = m_install.SaveResults("first.fdr");
    RunFixture handed;
    handed.project = "Handed Over";
    m_install.SaveResults("later/handed.fdr", handed);
    ASSERT_TRUE(TestApp().StartUp(Arguments({first})));
    EXPECT_TRUE(std::filesystem::exists(IpcServer::ServicePath().ToStdString()));

    // A path relative to where the second instance was started.
    const pid_t second = StartBrowser(m_install.Dir().File("later"), {"handed.fdr"});
    ASSERT_GT(second, 0);
    int status = -1;
    bool ended = false;
    ASSERT_TRUE(PumpUntil([&] {
        ended = ended || waitpid(second, &status, WNOHANG) == second;
        return ended && Frame().GetReportText().find("Handed Over") != wxString::npos;
    })) << m_log.All();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ChoiceEntries(Frame()), (std::vector<wxString>{"handed.fdr", "first.fdr"}));
    EXPECT_EQ(Frame().GetCurrentFile(), m_install.Dir().File("later/handed.fdr"));
}

TEST(IpcServerTopics, OneTopicMayCarrySeveralPaths)
{
    const wxArrayString files = IpcServer::SplitTopic("/a.fdr$&/b$c.fdr$&");
    EXPECT_EQ(std::vector<wxString>(files.begin(), files.end()), (std::vector<wxString>{"/a.fdr", "/b$c.fdr", ""}));
}

TEST_F(ResultBrowserAppTest, SavesTheCurrentFileAsCopyOrProtectedPdf)
{
    const std::string file = m_install.SaveResults("run.fdr");
    ASSERT_TRUE(TestApp().StartUp(Arguments({file})));
    const TempDir out;
    out.Write("copy", "older content");

    // The copy goes to exactly the typed name and replaces what was there.
    ASSERT_TRUE(TestApp().SaveCurrent(SAVE_RESULTS_FILE, out.File("copy")));
    EXPECT_EQ(out.Read("copy"), m_install.Dir().Read("run.fdr"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.Path()), {}), 1);

    // The PDF gets its extension.
    ASSERT_TRUE(TestApp().SaveCurrent(SAVE_PDF, out.File("result")));
    ASSERT_TRUE(std::filesystem::exists(out.File("result.pdf")));
    const CommandOutcome text = RunCommand("pdftotext '" + out.File("result.pdf") + "' -");
    EXPECT_EQ(text.exitCode, 0);
    for (const char* part : {"Lab Run", "Page 1 / 2", "Iteration 2", "HP ProDesk 600 G1"})
        EXPECT_NE(text.out.find(part), std::string::npos) << part << "\n" << text.out;
    const CommandOutcome encryption = RunCommand("qpdf --show-encryption '" + out.File("result.pdf") + "'");
    EXPECT_NE(encryption.out.find("AESv2"), std::string::npos) << encryption.out;

    // Nothing to copy from: an error, and the destination keeps its content.
    const std::string saved = out.Read("copy");
    std::filesystem::remove(file);
    EXPECT_FALSE(TestApp().SaveCurrent(SAVE_RESULTS_FILE, out.File("copy")));
    EXPECT_TRUE(m_log.Has(wxLOG_Error, "Failed to read results file " + file)) << m_log.All();
    EXPECT_EQ(out.Read("copy"), saved);
}

} // namespace
