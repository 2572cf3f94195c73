/*
 * Starts the built server program as a child process with an environment of its own for each test,
 * and drives it over loopback TCP as a controller would. SetUp prepares an installation folder, a
 * private home and a free port, and fills settings. Start hands settings to a ServerProcess, which
 * forks, applies them, sends standard error to a file and execs the server. Tests connect a
 * ClientMessage, retrying while the server starts, send requests and let pump run until a reply
 * with the expected id lands in SocketOwner::received. The error file explains failed assertions
 * and is itself searched for expected messages.
 */
#include "ClientMessage.h"
#include "HarnessState.h"

#include "../messaging/TcpPeers.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

// The built tarvik2014-server, started with settings of its own and its
// standard error kept in a file.
class ServerProcess {
public:
    // In the child, settings are applied before exec so they override inherited values, and
    // descriptor 2 is pointed at errorFile, which is created or truncated with mode 0600. If exec
    // fails, the child leaves through _exit(127), so it runs neither the test code after fork nor
    // any atexit handlers. The parent only records the pid.
    ServerProcess(const std::map<std::string, std::string>& settings, const std::string& errorFile)
    {
        const std::string program = BuildDir() + "/server/tarvik2014-server";
        m_pid = ::fork();
        if (m_pid == 0) {
            for (const auto& [name, value] : settings)
                ::setenv(name.c_str(), value.c_str(), 1);
            const int error = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(error, 2);
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Whether the program ended within the time, with its exit status.
    bool Ended(int seconds, int& exitCode)
    {
        // Polls without blocking, twenty times a second: seconds * 20 rounds of 50 ms, so
        // Ended(20, code) waits about 20 seconds.
        for (int waited = 0; waited < seconds * 20; ++waited) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                // Cleared once reaped, so Stop and the destructor neither signal nor wait for a
                // pid that has already been collected.
                m_pid = -1;
                // A program ended by a signal has no exit code and reports -1.
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return true;
            }
            ::usleep(50000);
        }
        return false;
    }
    void Stop()
    {
        // A failed fork leaves -1 here, and Ended clears the pid after reaping, so both cases skip
        // the kill and the wait.
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

// Returns the port that RawPeer::Listen reports; probe ends with this function, before the server
// is started on that port.
unsigned short FreePort()
{
    RawPeer probe;
    return probe.Listen();
}

// An installation folder, a home of its own (where the single-instance lock
// lives) and a free port for each test; the server needs a display.
class ServerProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Without DISPLAY the test is skipped rather than failed.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "the server's window needs a display (run under xvfb-run)";
        fs::create_directories(Bench() / "bin");
        fs::create_directories(Bench() / "Scripts");
        fs::create_directories(dir.Path() / "home");
        port = FreePort();
        // HOME and XDG_RUNTIME_DIR both point at the test's own home, so one test's
        // single-instance lock is not seen by another test. BENCHMARK_HARNESS_KEY is the value a
        // connecting controller must match.
        settings = {{"BENCHMARK_DIR", Bench().string()},
                    {"HOME", (dir.Path() / "home").string()},
                    {"XDG_RUNTIME_DIR", (dir.Path() / "home").string()},
                    {"BENCHMARK_HARNESS_KEY", "server key"},
                    {"BENCHMARK_HARNESS_PORT", std::to_string(port)}};
    }

    fs::path Bench() const { return dir.Path() / "bench"; }
    std::string Errors() const { return dir.Read("server.err"); }

    // A second instance is given its own error file so it does not truncate the first one's.
    std::unique_ptr<ServerProcess> Start(const std::string& errorName = "server.err")
    {
        return std::make_unique<ServerProcess>(settings, dir.File(errorName));
    }

    // Connects with key, trying while the server starts.
    bool ConnectTo(ClientMessage& client)
    {
        // 100 attempts 100 ms apart give the server about 10 seconds to start listening.
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (client.Connect())
                return true;
            ::usleep(100000);
        }
        return false;
    }

    // Sends request and pumps until a message with the id arrives.
    const MessageData* Ask(ClientMessage& client, SocketOwner& owner, const MessageData& request, int replyId)
    {
        // Returns nullptr when sending fails. Otherwise reply stays nullptr unless the pump's
        // predicate saw a message with replyId.
        if (!client.Send(request, false, 0))
            return nullptr;
        const MessageData* reply = nullptr;
        pump.Until([&] {
            // Scans every received message on each check and keeps the last one with the id.
            for (const MessageData& message : owner.received)
                if (message.GetId() == replyId)
                    reply = &message;
            return reply != nullptr;
        });
        return reply;
    }

    // The server's own log lines arrive as messages carrying the level's id, whose "msg" text
    // starts with "Server: ". That prefix tells them apart from other messages with the same id.
    bool LogArrived(const SocketOwner& owner, int id, const wxString& text) const
    {
        for (const MessageData& message : owner.received) {
            wxString line;
            if (message.GetId() == id && message.GetString("msg", line) && line.StartsWith("Server: ") &&
                line.Contains(text))
                return true;
        }
        return false;
    }

    TempDir dir;
    EventPump pump;
    // Filled by SetUp from FreePort and passed to the server through BENCHMARK_HARNESS_PORT.
    unsigned short port = 0;
    // Read only when Start is called, so a test may change an entry first, as the port-in-use test
    // does.
    std::map<std::string, std::string> settings;
};

// One controller session runs through its steps: set options, checkpoint, a message the harness
// cannot use, then a second instance that must give way.
TEST_F(ServerProgramTest, AControllerWithTheKeyIsServedAndReceivesTheServersLog)
{
    auto server = Start();
    // The client side takes its key from BENCHMARK_HARNESS_KEY, so this process gets the same
    // value as the server while the client exists.
    ScopedEnv key("BENCHMARK_HARNESS_KEY", "server key");
    SocketOwner owner(MessageIds::kControllerEventId);
    ClientMessage client(&owner, MessageIds::kControllerEventId, "127.0.0.1", port);
    // Links the owner and the client both ways: the client delivers into owner.received, and the
    // owner sends through the client.
    owner.SetTransport(&client);
    ASSERT_TRUE(ConnectTo(client)) << Errors();

    MessageData options(MessageIds::kSetOptions);
    // Turning verbose on must both succeed (status 0) and make the server report it at verbose
    // level to the controller.
    options.SetBool("verbose", true);
    const MessageData* reply = Ask(client, owner, options, ResponseIdFor(MessageIds::kSetOptions));
    ASSERT_NE(reply, nullptr) << Errors();
    int status = -1;
    EXPECT_TRUE(reply->GetInt("status", status));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(LogArrived(owner, MessageIds::kLogVerbose, "running in VERBOSE mode"));

    reply = Ask(client, owner, MessageData(MessageIds::kCheckpoint), ResponseIdFor(MessageIds::kCheckpoint));
    ASSERT_NE(reply, nullptr) << Errors();
    EXPECT_TRUE(reply->GetInt("status", status));
    EXPECT_EQ(status, 0);

    // A message the harness cannot use is logged as an error, which travels too.
    ASSERT_TRUE(client.Send(MessageData(MessageIds::kStatus), false, 0));
    // Sending succeeded, but the message is one the harness cannot use, so the only expected trace
    // is the forwarded error log line.
    EXPECT_TRUE(pump.Until([&] { return LogArrived(owner, MessageIds::kLogError, "invalid message type"); }));

    // A second copy finds the first one running and ends.
    auto second = Start("second.err");
    // The second copy must end by itself within 20 seconds with a nonzero code, and say in its own
    // error file why.
    int exitCode = 0;
    ASSERT_TRUE(second->Ended(20, exitCode));
    EXPECT_NE(exitCode, 0);
    EXPECT_NE(dir.Read("second.err").find("already running; its window was brought to the front"),
              std::string::npos)
        << dir.Read("second.err");
    // The first server still answers after the second copy gave up.
    EXPECT_NE(Ask(client, owner, MessageData(MessageIds::kCheckpoint), ResponseIdFor(MessageIds::kCheckpoint)),
              nullptr);
}

TEST_F(ServerProgramTest, AControllerWithAnotherKeyIsTurnedAway)
{
    auto server = Start();
    {
        ScopedEnv key("BENCHMARK_HARNESS_KEY", "server key");
        ClientMessage probe(nullptr, MessageIds::kControllerEventId, "127.0.0.1", port);
        ASSERT_TRUE(ConnectTo(probe)) << Errors();  // the server is up
    }
    // From here on the client presents a key that differs from the server's setting.
    ScopedEnv key("BENCHMARK_HARNESS_KEY", "guessed key");
    ClientMessage client(nullptr, MessageIds::kControllerEventId, "127.0.0.1", port);
    // The connection must fail outright and leave no connection counted.
    EXPECT_FALSE(client.Connect());
    EXPECT_EQ(client.GetConnectionCount(), 0);
    // The server is stopped and reaped before its error file is read, so the file holds everything
    // it wrote.
    server->Stop();
    EXPECT_NE(Errors().find("failed to authenticate"), std::string::npos) << Errors();
    // The failure is logged, but neither the presented key nor the server's own key may appear in
    // it.
    EXPECT_EQ(Errors().find("guessed key"), std::string::npos);
    EXPECT_EQ(Errors().find("server key"), std::string::npos);
}

// Another socket holds the port, so the server cannot listen there and must exit with a nonzero
// code after logging the failure from OnInit.
TEST_F(ServerProgramTest, APortAlreadyInUseEndsTheProgram)
{
    RawPeer occupant;
    // Must happen before Start, because settings are copied into the child at fork.
    settings["BENCHMARK_HARNESS_PORT"] = std::to_string(occupant.Listen());
    auto server = Start();
    int exitCode = 0;
    ASSERT_TRUE(server->Ended(20, exitCode));
    EXPECT_NE(exitCode, 0);
    EXPECT_NE(Errors().find("ServerApp::OnInit: server connection failed"), std::string::npos) << Errors();
}

// Both cases leave book.ods decrypted next to book.ods.enc and record it in the harness state
// file. A genuine file leads to a restore before connections are accepted; a tampered one stops
// the server and leaves everything untouched.
TEST_F(ServerProgramTest, WorkloadFilesLeftDecryptedAreRestoredBeforeTheServerListens)
{
    const struct {
        const char* name;
        bool tamper;
    } cases[] = {{"genuine state file", false}, {"tampered state file", true}};
    for (const auto& c : cases) {
        // Each case rewrites both files, so the first case's outcome does not carry into the
        // second.
        dir.Write("bench/Scripts/book.ods", "decrypted");
        dir.Write("bench/Scripts/book.ods.enc", "encrypted");
        const std::string stateFile = (Bench() / "bin" / "harstate.xml").string();
        {
            // BENCHMARK_DIR is set to the same folder the server is given while the state is built
            // and saved.
            ScopedEnv benchmark("BENCHMARK_DIR", Bench().string());
            HarnessState state;
            state.SetEncryptList({"%BENCHMARK_DIR%/Scripts/book.ods"});
            ASSERT_TRUE(state.Save(stateFile));
        }
        std::string stateText = dir.Read("bench/bin/harstate.xml");
        if (c.tamper) {
            // Replaces the first four characters of the first "book.ods" in the saved text, so the
            // entry reads "deck.ods".
            stateText.replace(stateText.find("book.ods"), 4, "deck");
            dir.Write("bench/bin/harstate.xml", stateText);
        }

        auto server = Start();
        int exitCode = 0;
        if (c.tamper) {
            ASSERT_TRUE(server->Ended(20, exitCode)) << c.name;
            EXPECT_NE(exitCode, 0) << c.name;
            EXPECT_NE(Errors().find("problem with harness state file: %BENCHMARK_DIR%/bin/harstate.xml"),
                      std::string::npos)
                << Errors();
            // A rejected state file must be left exactly as written, and the decrypted workload
            // file kept as it was.
            EXPECT_EQ(dir.Read("bench/bin/harstate.xml"), stateText) << c.name;
            EXPECT_EQ(dir.Read("bench/Scripts/book.ods"), "decrypted") << c.name;
        } else {
            ScopedEnv key("BENCHMARK_HARNESS_KEY", "server key");
            ClientMessage client(nullptr, MessageIds::kControllerEventId, "127.0.0.1", port);
            // Once a connection is accepted, the restore has already happened: the state file is
            // gone, and book.ods holds what book.ods.enc held.
            ASSERT_TRUE(ConnectTo(client)) << Errors();
            EXPECT_FALSE(fs::exists(stateFile)) << c.name;
            EXPECT_EQ(dir.Read("bench/Scripts/book.ods"), "encrypted") << c.name;
        }
    }
}

}  // namespace
