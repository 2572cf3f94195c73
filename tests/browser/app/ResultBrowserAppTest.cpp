/*
 * Tests the result browser application in this process, through TestApp's StartUp, OpenFiles,
 * SaveCurrent and ShutDown, and also as separate processes started from the built program. Each
 * test gets LC_ALL=C, a fresh BrowserInstallation whose settings spawned processes inherit, and a
 * log capture. TearDown shuts the application down and pumps events before the next test starts.
 * Files, handovers and closing take effect through the event loop, so many checks wait with
 * PumpUntil. Loopback servers stand in for the probe and upload hosts, and each language's window
 * can optionally be saved as a screenshot.
 */
#include "BrowserTestFixture.h"

#include "FDRDropTarget.h"
#include "IpcServer.h"
#include "ResultBrowserFrame.h"

#include <CommandRun.h>
#include <ResultsFile.h>
#include <LogCapture.h>
#include <LoopbackPort.h>
#include <ScopedEnv.h>
#include <TestPaths.h>
#include <UiLanguage.h>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/html/htmlwin.h>
#include <wx/stattext.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <thread>

// The child processes receive this environment, so they see the settings that ScopedEnv has made.
extern char** environ;

namespace {

std::string BrowserPath()
{
    // This is the program that BrowserProcess runs, and also the first word of the command lines
    // given to StartUp.
    return BuildDir() + "/browser/tarvik2014-browser";
}

std::vector<wxString> ChoiceEntries(const ResultBrowserFrame& frame)
{
    std::vector<wxString> entries;
    for (unsigned i = 0; i < frame.GetChoice()->GetCount(); ++i)
        entries.push_back(frame.GetChoice()->GetString(i));
    return entries;
}

// The first element is the program path, as argv[0] would be, so StartUp sees the shape of a real
// command line.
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
    // The pointers taken from word.data() stay valid because words is not changed after they are
    // collected.
    std::vector<std::string> words = {BrowserPath()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child changes its working folder, so relative file arguments are resolved from that
    // folder. Because environ is passed on, the child finds the same installation and runtime
    // folder, and so the same service path.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn gives -1, and Started then reports false.
    return spawned == 0 ? pid : -1;
}

// A browser process of a test: waited for, and killed at the end of the test
// if it is still running (a stuck one would wait for a click for ever).
class BrowserProcess {
public:
    BrowserProcess(const std::string& folder, const std::vector<std::string>& arguments)
        : m_pid(StartBrowser(folder, arguments))
    {
    }
    // A process that has not yet been seen to end is killed and then reaped, so no test leaves a
    // running browser behind.
    ~BrowserProcess()
    {
        if (m_pid > 0 && !m_ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &m_status, 0);
        }
    }
    BrowserProcess(const BrowserProcess&) = delete;
    BrowserProcess& operator=(const BrowserProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // Whether it has ended, without waiting.
    bool Ended()
    {
        // Once waitpid has reported the end, m_ended stays true and waitpid is not called again,
        // because the process has already been reaped.
        m_ended = m_ended || waitpid(m_pid, &m_status, WNOHANG) == m_pid;
        return m_ended;
    }
    // This is false until Ended or Stop has recorded the end. It holds only for a normal exit with
    // status 0, so a killed process fails it.
    bool EndedWithSuccess() const { return m_ended && WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0; }
    void Stop()
    {
        if (!Ended()) {
            // The process gets SIGTERM rather than SIGKILL, and the call then blocks with no time
            // limit until it is reaped.
            kill(m_pid, SIGTERM);
            waitpid(m_pid, &m_status, 0);
            m_ended = true;
        }
    }

private:
    pid_t m_pid;
    int m_status = -1;
    bool m_ended = false;
};

class ResultBrowserAppTest : public testing::Test {
protected:
    // Messages left over from an earlier test would otherwise satisfy or spoil this test's message
    // checks.
    void SetUp() override { TestApp().messages.clear(); }
    void TearDown() override
    {
        // Pumping after ShutDown lets queued events, such as deferred window deletion, run before
        // the next test starts.
        TestApp().ShutDown();
        Pump(50);
    }

    ResultBrowserFrame& Frame() const
    {
        ResultBrowserFrame* frame = TestApp().GetFrame();
        // Every test that calls Frame expects the application to have a window.
        EXPECT_NE(frame, nullptr);
        return *frame;
    }

    // This is declared first, so the C locale is in place before the installation and log capture
    // are built. Tests that need a language set their own LC_ALL on top of it.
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
    // Entries list the last argument first, and that file is shown. A missing last file is logged
    // with its path, leaves the other files listed and shows the empty page.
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
        // Selection 0 is the newest entry. With nothing listed, the selection is wxNOT_FOUND.
        EXPECT_EQ(frame.GetSelection(), listed ? 0 : wxNOT_FOUND);
        if (c.shownProject != nullptr)
            EXPECT_NE(frame.GetReportText().find(c.shownProject), wxString::npos);
        else
            EXPECT_EQ(frame.GetReportText(), ResultBrowserFrame::EmptyPage(wxColour(240, 240, 240)));
        if (c.error != nullptr)
            EXPECT_TRUE(log.Has(wxLOG_Error, wxString(c.error) + " " + missing)) << log.All();
        else
            EXPECT_EQ(log.All().find("Failed"), wxString::npos) << log.All();
        // Shutting down inside the loop lets every case start from scratch.
        TestApp().ShutDown();
        Pump(20);
    }
}

TEST_F(ResultBrowserAppTest, AResultsFileWithoutSystemInformationOpensWithoutAWarning)
{
    RunFixture run;
    run.withSystemInfo = false;
    const std::string file = m_install.SaveResults("nosysinfo.fdr", run);
    LogCapture log;
    ASSERT_TRUE(TestApp().StartUp(Arguments({file})));
    EXPECT_NE(Frame().GetReportText().find("Lab Run"), wxString::npos);
    for (const LogCapture::Record& record : log.Records())
        EXPECT_GT(record.level, wxLOG_Warning) << record.text;
    EXPECT_TRUE(TestApp().messages.empty());
}

TEST_F(ResultBrowserAppTest, ForeignOrTamperedFileIsRefusedAndTheOthersStay)
{
    RunFixture foreign;
    foreign.benchmark = "Other Bench 2013";
    foreign.project = "Foreign Run";
    const std::string own = m_install.SaveResults("own.fdr");
    const std::string other = m_install.SaveResults("foreign.fdr", foreign);
    std::string text = m_install.Dir().Read("own.fdr");
    // The replacement has the same length and changes only the content, so the file no longer
    // matches its signature.
    text.replace(text.find("Lab Run"), 7, "Lab Fun");
    m_install.Dir().Write("tampered.fdr", text);
    const std::string tampered = m_install.Dir().File("tampered.fdr");

    ASSERT_TRUE(TestApp().StartUp(Arguments({own, other})));
    // The refusal is logged during StartUp. Dropping the refused entry and showing the other file
    // happen through queued events, so the next step waits for them.
    EXPECT_TRUE(m_log.Has(wxLOG_Error, "Failed to load unsupported FDR created by Other Bench 2013")) << m_log.All();
    // The refused file leaves the list; the remaining one is shown.
    ASSERT_TRUE(PumpUntil([&] { return Frame().GetReportText().find("Lab Run") != wxString::npos; }));
    EXPECT_EQ(ChoiceEntries(Frame()), std::vector<wxString>{"own.fdr"});
    EXPECT_EQ(Frame().GetCurrentFile(), own);
    EXPECT_EQ(TestApp().GetResults()->GetProjectName(), "Lab Run");

    // A file whose signature does not hold is neither listed nor shown, and
    // the shown report stays.
    TestApp().OpenFiles(wxArrayString(1, wxString(tampered)));
    // A later OpenFiles with a tampered file must leave the list, the shown report and the loaded
    // results as they were.
    EXPECT_TRUE(m_log.Has(wxLOG_Error, "Failed to read results file " + tampered)) << m_log.All();
    EXPECT_EQ(ChoiceEntries(Frame()), std::vector<wxString>{"own.fdr"});
    EXPECT_NE(Frame().GetReportText().find("Lab Run"), wxString::npos);
    EXPECT_EQ(TestApp().GetResults()->GetProjectName(), "Lab Run");

    // A foreign file alone leaves an empty list with nothing to save or submit.
    TestApp().ShutDown();
    // Without a ShutDown first, the restart would start over a running instance.
    ASSERT_TRUE(TestApp().StartUp(Arguments({other})));
    Pump(50);
    EXPECT_TRUE(ChoiceEntries(Frame()).empty());
    EXPECT_FALSE(Frame().GetSaveButton()->IsEnabled());
    EXPECT_FALSE(Frame().GetSubmitButton()->IsEnabled());
    EXPECT_EQ(Frame().GetReportText(), ResultBrowserFrame::EmptyPage(wxColour(240, 240, 240)));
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
    BrowserProcess second(m_install.Dir().File("later"), {"handed.fdr"});
    // The relative argument only works if the second instance resolves it against its own working
    // folder.
    ASSERT_TRUE(second.Started());
    // The wait covers both events: the second process ending, and the first instance showing the
    // handed file through its event loop.
    ASSERT_TRUE(PumpUntil([&] {
        return second.Ended() && Frame().GetReportText().find("Handed Over") != wxString::npos;
    })) << m_log.All();
    EXPECT_TRUE(second.EndedWithSuccess());
    EXPECT_EQ(ChoiceEntries(Frame()), (std::vector<wxString>{"handed.fdr", "first.fdr"}));
    // The handed file arrives as the full path under "later", which shows that the relative
    // argument was resolved in the second instance.
    EXPECT_EQ(Frame().GetCurrentFile(), m_install.Dir().File("later/handed.fdr"));

    // The service ends with the instance, and the next start is a first one again.
    TestApp().ShutDown();
    // After ShutDown the service path is gone, so the next StartUp is a first instance and does
    // not hand over.
    EXPECT_FALSE(std::filesystem::exists(IpcServer::ServicePath().ToStdString()));
    ASSERT_TRUE(TestApp().StartUp(Arguments({first})));
    EXPECT_FALSE(TestApp().HandedOver());
    EXPECT_TRUE(Frame().IsShown());
}

// Both instances as the program itself: the first stays up with its service,
// the second hands over and ends.
TEST_F(ResultBrowserAppTest, ProgramRunsAsFirstInstanceAndTakesASecondOnesFile)
{
    const std::string file = m_install.SaveResults("run.fdr");
    BrowserProcess first(m_install.Dir().Path().string(), {});
    ASSERT_TRUE(first.Started());
    const std::filesystem::path service = IpcServer::ServicePath().ToStdString();
    // The wait also ends if the first process exits early, so a crash does not use up the whole
    // ten seconds. The service path must exist in either case.
    EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(service) || first.Ended(); }));
    EXPECT_TRUE(std::filesystem::exists(service));

    BrowserProcess second(m_install.Dir().Path().string(), {"run.fdr"});
    ASSERT_TRUE(second.Started());
    EXPECT_TRUE(PumpUntil([&] { return second.Ended(); }));
    EXPECT_TRUE(second.EndedWithSuccess());

    // The first process must still be running after taking the file. Stop then ends it with
    // SIGTERM.
    EXPECT_FALSE(first.Ended());
    first.Stop();
}

TEST_F(ResultBrowserAppTest, SavesTheCurrentFileAsCopyOrProtectedPdf)
{
    const std::string file = m_install.SaveResults("run.fdr");
    ASSERT_TRUE(TestApp().StartUp(Arguments({file})));
    const TempDir out;
    out.Write("copy", "older content");

    // The copy goes to exactly the typed name and replaces what was there.
    ASSERT_TRUE(TestApp().SaveCurrent(SAVE_RESULTS_FILE, out.File("copy")));
    // The existing "copy" is replaced byte for byte by the current results file.
    EXPECT_EQ(out.Read("copy"), m_install.Dir().Read("run.fdr"));
    // Exactly one entry must remain, so the copy leaves no temporary or backup file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.Path()), {}), 1);

    // The PDF gets its extension.
    ASSERT_TRUE(TestApp().SaveCurrent(SAVE_PDF, out.File("result")));
    // "result" was typed, and "result.pdf" must be what was written.
    ASSERT_TRUE(std::filesystem::exists(out.File("result.pdf")));
    const CommandOutcome text = RunCommand("pdftotext '" + out.File("result.pdf") + "' -");
    EXPECT_EQ(text.exitCode, 0);
    // The PDF text must hold the project, the page count, the last iteration and the calibration
    // machine's processor.
    for (const std::string& part : {std::string("Lab Run"), std::string("Page 1 / 2"), std::string("Iteration 2"),
                                    BrowserInstallation::CalibrationProcessor()})
        EXPECT_NE(text.out.find(part), std::string::npos) << part << "\n" << text.out;
    const CommandOutcome encryption = RunCommand("qpdf --show-encryption '" + out.File("result.pdf") + "'");
    EXPECT_NE(encryption.out.find("AESv2"), std::string::npos) << encryption.out;

    // Nothing to copy from: an error, and the destination keeps its content.
    const std::string saved = out.Read("copy");
    // Once the source file is gone, SaveCurrent must fail and log the error, and the existing copy
    // must keep its earlier content.
    std::filesystem::remove(file);
    EXPECT_FALSE(TestApp().SaveCurrent(SAVE_RESULTS_FILE, out.File("copy")));
    EXPECT_TRUE(m_log.Has(wxLOG_Error, "Failed to read results file " + file)) << m_log.All();
    EXPECT_EQ(out.Read("copy"), saved);
}

} // namespace

namespace {

TEST_F(ResultBrowserAppTest, StartUpStopsWithItsMessage)
{
    struct Case {
        const char* description;
        bool benchmarkDir;
        bool serviceBlocked;
        std::vector<std::string> arguments;
        const char* box;   // nullptr: no message box
        const char* error; // nullptr: no error logged
    };
    // Every case must fail StartUp without a window. Only the missing installation shows a box;
    // the others only log.
    const Case cases[] = {
        {"no installation", false, false, {}, "Environment variable BENCHMARK_DIR not defined, please reinstall benchmark",
         nullptr},
        {"unknown switch", true, false, {"-x"}, nullptr, "Failed to parse command line arguments"},
        {"service unusable", true, true, {}, nullptr, "Failed to start IPC service"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        LogCapture log;
        TestApp().messages.clear();
        // The setting is unset only for the first case. The optional is reset at the end of each
        // iteration, which restores BENCHMARK_DIR.
        std::optional<ScopedEnv> unset;
        if (!c.benchmarkDir)
            unset.emplace("BENCHMARK_DIR", std::nullopt);
        const std::filesystem::path service = IpcServer::ServicePath().ToStdString();
        if (c.serviceBlocked) {
            // A folder with content now sits at the service path. remove_all at the end of the
            // iteration clears it for the next case.
            std::filesystem::create_directories(service / "taken");
        }
        // The command line is built from the case's arguments after the program path.
        EXPECT_FALSE(TestApp().StartUp(Arguments(c.arguments)));
        EXPECT_EQ(TestApp().GetFrame(), nullptr);
        if (c.box != nullptr) {
            ASSERT_EQ(TestApp().messages.size(), 1u);
            EXPECT_EQ(TestApp().messages[0].text, c.box);
            EXPECT_EQ(TestApp().messages[0].caption, "Tarvik 2014 Result Browser Error");
            EXPECT_TRUE(TestApp().messages[0].style & wxICON_ERROR);
        } else {
            EXPECT_TRUE(TestApp().messages.empty());
        }
        if (c.error != nullptr) {
            EXPECT_TRUE(log.Has(wxLOG_Error, c.error)) << log.All();
        }
        // The service path is cleared after every case, so a blocked path does not carry over.
        std::filesystem::remove_all(service);
        Pump(20);
    }
}

TEST_F(ResultBrowserAppTest, DroppedFilesChoiceAndCloseReachTheApplication)
{
    // The drop holds a folder with a nested hidden folder, a non-results file with the .fdr
    // ending, and a text file. Beside them sit an upper-case LOOSE.FDR, another text file and the
    // already listed file.
    m_install.SaveResults("drop/a.fdr");
    m_install.SaveResults("drop/sub/.hidden/b.fdr");
    m_install.Dir().Write("drop/bad.fdr", "not a results file");
    m_install.Dir().Write("drop/notes.txt", "notes");
    RunFixture upper;
    upper.project = "Upper Case";
    const std::string loose = m_install.SaveResults("LOOSE.FDR", upper);
    m_install.Dir().Write("other.txt", "text");
    const std::string listed = m_install.SaveResults("listed.fdr");
    ASSERT_TRUE(TestApp().StartUp(Arguments({listed})));

    auto* target = dynamic_cast<FDRDropTarget*>(Frame().GetReportView()->GetDropTarget());
    ASSERT_NE(target, nullptr);
    wxArrayString dropped;
    for (const char* name : {"drop", "LOOSE.FDR", "other.txt", "listed.fdr"})
        dropped.Add(m_install.Dir().File(name));
    // Accepted files are found inside folders, hidden ones included, and upper-case endings count.
    // bad.fdr and the .txt files are left out, and the accepted order follows the drop.
    ASSERT_TRUE(target->OnDropFiles(0, 0, dropped));
    const wxArrayString accepted = target->GetAccepted();
    EXPECT_EQ(std::vector<wxString>(accepted.begin(), accepted.end()),
              (std::vector<wxString>{m_install.Dir().File("drop/a.fdr"), m_install.Dir().File("drop/sub/.hidden/b.fdr"),
                                     loose, listed}));
    // Already listed files keep their one entry; the last of the drop is shown.
    ASSERT_TRUE(PumpUntil([&] { return Frame().GetFiles().size() == 4; }));
    // The count stops at four: listed.fdr keeps its single entry at the end, while the other
    // dropped files come newest first. Its index of 3 is selected because it is the last file of
    // the drop.
    EXPECT_EQ(ChoiceEntries(Frame()), (std::vector<wxString>{"LOOSE.FDR", "b.fdr", "a.fdr", "listed.fdr"}));
    EXPECT_EQ(Frame().GetSelection(), 3);
    EXPECT_EQ(Frame().GetCurrentFile(), listed);
    EXPECT_EQ(TestApp().GetResults()->GetProjectName(), "Lab Run");

    // Choosing another entry shows it.
    Frame().GetChoice()->SetSelection(0);
    // SetSelection sends no event, so the test sends wxEVT_CHOICE itself to reach the
    // application's handler.
    wxCommandEvent choice(wxEVT_CHOICE, ID_FILE_CHOICE);
    Frame().GetChoice()->GetEventHandler()->ProcessEvent(choice);
    EXPECT_EQ(Frame().GetCurrentFile(), loose);
    EXPECT_NE(Frame().GetReportText().find("Upper Case"), wxString::npos);

    // Close ends the window.
    wxCommandEvent close(wxEVT_BUTTON, ID_CLOSE);
    // Close is sent the same way. The window goes away only after pending events run, hence the
    // wait that follows.
    Frame().FindWindow(ID_CLOSE)->GetEventHandler()->ProcessEvent(close);
    EXPECT_TRUE(PumpUntil([] { return TestApp().GetFrame() == nullptr; }));
}

// A loopback server that answers one connection with a canned HTTP answer.
class OneAnswerServer {
public:
    // Binding to port 0 gives a free port. The thread accepts at most one connection, reads from
    // it once, sends the answer and closes it. With an empty answer, the connection is simply
    // accepted and closed.
    explicit OneAnswerServer(std::string answer) : m_answer(std::move(answer))
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        EXPECT_EQ(::listen(m_fd, 4), 0);
        m_thread = std::thread([this] {
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0)
                return;
            char buffer[4096];
            ::recv(client, buffer, sizeof buffer, 0);
            ::send(client, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
            ::close(client);
        });
    }
    // Shutting down the listening socket wakes an accept that is still blocked, so join returns
    // even when no client ever connected.
    ~OneAnswerServer()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
    }
    std::string HostPort() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    std::string m_answer;
    int m_fd = -1;
    unsigned short m_port = 0;
    std::thread m_thread;
};

// A loopback port that refuses every connection.
std::string RefusingHostPort()
{
    // The socket exists only during this call. The returned text names a loopback port that was
    // bound but never listening.
    return LoopbackPort(false).HostPort();
}

TEST_F(ResultBrowserAppTest, SubmitShowsTheServersMessageOrABox)
{
    const std::string file = m_install.SaveResults("run.fdr");
    // Content-Length 73 is exactly the body's length. The expected notice, "Invalid API key.",
    // leaves out the "Exception : " prefix and the line break.
    const std::string refusal = "HTTP/1.1 200 OK\r\nContent-Length: 73\r\n\r\n"
                                "<r status=\"fail\"><statusmsg>Exception : Invalid \nAPI key.</statusmsg></r>";
    struct Case {
        const char* description;
        bool online;
        bool serverUp;
        const char* box;    // nullptr: no box
        const char* notice; // nullptr: the notice stays
    };
    // Offline and server down each show one warning box and leave the notice alone. A refusal
    // shows no box and puts the server's text into the notice.
    const Case cases[] = {
        {"offline", false, false, "Please connect to internet and retry.", nullptr},
        {"server down", true, false, "Server connection failed.", nullptr},
        {"refused", true, true, nullptr, "Invalid API key."},
    };
    ASSERT_TRUE(TestApp().StartUp(Arguments({file})));
    const wxString notice = Frame().GetNotice()->GetLabel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        TestApp().messages.clear();
        // Both servers are built in every case, even when unused. An unused one ends when its
        // destructor shuts down the listening socket.
        OneAnswerServer probe("");
        OneAnswerServer server(refusal);
        ScopedEnv probeHost("BENCHMARK_PROBE_HOST", c.online ? probe.HostPort() : RefusingHostPort());
        ScopedEnv uploadHost("BENCHMARK_UPLOAD_HOST", c.serverUp ? server.HostPort() : RefusingHostPort());
        wxCommandEvent submit(wxEVT_BUTTON, ID_SUBMIT);
        // ProcessEvent runs the submit handler right away, so messages and the notice can be
        // checked straight after it.
        Frame().GetSubmitButton()->GetEventHandler()->ProcessEvent(submit);
        if (c.box != nullptr) {
            ASSERT_EQ(TestApp().messages.size(), 1u);
            EXPECT_EQ(TestApp().messages[0].text, c.box);
            EXPECT_EQ(TestApp().messages[0].caption, "Tarvik 2014");
            EXPECT_TRUE(TestApp().messages[0].style & wxICON_WARNING);
        } else {
            EXPECT_TRUE(TestApp().messages.empty());
        }
        wxStaticText& line = *Frame().GetNotice();
        // Without a notice, the label must still be the one read before the first case.
        EXPECT_EQ(line.GetLabel(), c.notice != nullptr ? wxString(c.notice) : notice);
        if (c.notice != nullptr) {
            EXPECT_EQ(line.GetFont().GetStyle(), wxFONTSTYLE_ITALIC);
            EXPECT_EQ(line.GetFont().GetPointSize(), 14);
            EXPECT_EQ(line.GetForegroundColour(), wxColour(0, 80, 155));
        }
    }
    // ResetNotice must restore the original label, 8-point size and black colour.
    Frame().ResetNotice();
    EXPECT_EQ(Frame().GetNotice()->GetLabel(), notice);
    EXPECT_EQ(Frame().GetNotice()->GetFont().GetPointSize(), 8);
    EXPECT_EQ(Frame().GetNotice()->GetForegroundColour(), *wxBLACK);
}

} // namespace

namespace {

// The window as the X server shows it (the toolkit's own screen copy may lag
// behind on a display without a compositor).
wxImage Screenshot(wxWindow& window)
{
    // The pixels are read from the X server's root window within the window's screen rectangle. No
    // display, or a failed capture, gives an empty image, which fails IsOk.
    const wxRect area = window.GetScreenRect();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return wxImage();
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.x, area.y, area.width, area.height, AllPlanes,
                              ZPixmap);
    wxImage shot;
    if (image != nullptr) {
        shot.Create(area.width, area.height);
        for (int y = 0; y < area.height; ++y) {
            for (int x = 0; x < area.width; ++x) {
                // The shifts assume that, after masking, red sits in bits 16 to 23, green in bits
                // 8 to 15 and blue in bits 0 to 7.
                const unsigned long pixel = XGetPixel(image, x, y);
                shot.SetRGB(x, y, (pixel & image->red_mask) >> 16, (pixel & image->green_mask) >> 8,
                            pixel & image->blue_mask);
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return shot;
}

TEST_F(ResultBrowserAppTest, WindowAndReportSpeakTheSystemsLanguage)
{
    struct Case {
        const char* locale;
        const char* shotName;
        const char* title;
        const char* open;
        const char* close;
        const char* scenarioHeading;
        int logoWidth;
    };
    const Case cases[] = {
        {"en_US.UTF-8", "browser-en.png", "Velmora Tarvik 2014 Result Browser 1.5.1.47", "Open FDR", "Close",
         "Office Productivity", 180},
        {"de_DE.UTF-8", "browser-de.png", "Velmora Tarvik 2014 Browser zur Anzeige der Ergebnisse 1.5.1.47",
         "Öffnen FDR", "schließen", "Büro-Software", 170},
        {"zh_CN.UTF-8", "browser-zh.png", "Velmora Tarvik 2014 测试结果浏览器 1.5.1.47", "打开 FDR", "关闭", "办公效率", 160},
    };
    const std::string file = m_install.SaveResults("run.fdr");
    // Screenshots for a look by eye go where this setting points.
    const char* shots = std::getenv("TARVIK_SCREENSHOT_DIR");
    // Each case sets its own LC_ALL on top of the fixture's and starts the application anew.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        ScopedEnv language("LC_ALL", c.locale);
        ASSERT_TRUE(TestApp().StartUp(Arguments({file})));
        ResultBrowserFrame& frame = Frame();
        EXPECT_EQ(frame.GetTitle(), wxString::FromUTF8(c.title));
        EXPECT_EQ(dynamic_cast<wxButton*>(frame.FindWindow(ID_OPEN))->GetLabel(), wxString::FromUTF8(c.open));
        EXPECT_EQ(dynamic_cast<wxButton*>(frame.FindWindow(ID_CLOSE))->GetLabel(), wxString::FromUTF8(c.close));
        // The report's text carries characters beyond ASCII as references.
        wxString heading;
        // Characters with a code of 127 or more are expected as decimal references. For example, ü
        // has code 252 and appears as "&#252;".
        for (wxUniChar ch : wxString::FromUTF8(c.scenarioHeading))
            heading += ch.GetValue() < 127 ? wxString(ch) : wxString::Format("&#%u;", ch.GetValue());
        EXPECT_NE(frame.GetReportText().find(heading), wxString::npos) << heading;
        // The window size must not change with the language.
        EXPECT_EQ(frame.GetSize(), wxSize(1024, 768));
        // The logo comes from the language's picture folder.
        const auto* logo = dynamic_cast<wxStaticBitmap*>(frame.GetSizer()->GetItem(size_t(0))->GetWindow());
        // The first item of the frame's sizer must be the logo. Its width of 180, 170 or 160 shows
        // which language folder it came from.
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->GetBitmap().GetSize(), wxSize(c.logoWidth, 40));
        if (shots != nullptr) {
            // Other tests may draw on the same display: the picture is for the eye only.
            Pump(300);
            // The 300 ms pump gives the window time to be drawn before the screen is read.
            const wxImage shot = Screenshot(frame);
            ASSERT_TRUE(shot.IsOk());
            shot.SaveFile(std::string(shots) + "/" + c.shotName, wxBITMAP_TYPE_PNG);
        }
        // Each language needs a fresh start, so the application is shut down and events are pumped
        // before the next case.
        TestApp().ShutDown();
        Pump(20);
    }
}

} // namespace
