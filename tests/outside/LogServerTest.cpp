// liblogserver.so and tarvik2014-log as the harness and the workload scripts
// use them: the library loaded with dlopen (its socket lives exactly as long as
// it is loaded), records sent by real tarvik2014-log processes.

#include "AnsiCodePage.h"
#include "KeyText.h"

#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Passing environ to posix_spawn lets each child see the variables that ScopedEnv and the loaded
// library have set in this process, including the published socket path.
extern char** environ;

namespace {

// The library sets this variable in this process when it loads and removes it on unload. The log
// program reads it to find the socket it sends to.
constexpr const char* kSocketVariable = "TARVIK_LOGGER_SOCKET";

std::string LibraryPath()
{
    return BuildDir() + "/outside/logserver/liblogserver.so";
}

std::string LogProgram()
{
    return BuildDir() + "/outside/logserver/tarvik2014-log";
}

// This is the key that reads records while BENCHMARK_LOGGER_KEY is unset, which the fixture
// ensures for each test.
std::string DefaultKey()
{
    return NarrowAnsi(GetKeyText(5));
}

// Only an absent variable gives an empty optional; a variable set to the empty string still counts
// as published here.
std::optional<std::string> PublishedSocket()
{
    const char* path = std::getenv(kSocketVariable);
    return path != nullptr ? std::optional<std::string>(path) : std::nullopt;
}

// A started child process, with its standard error collected when asked for.
class ChildProcess {
public:
    // argv points into arguments, which outlive the spawn. The first argument must be a path,
    // because posix_spawn does no PATH search.
    explicit ChildProcess(const std::vector<std::string>& arguments, bool collectErrors = false)
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // O_CLOEXEC keeps the pipe out of the child except through the dup2 onto its standard
        // error. If pipe2 fails, the child shares this process's standard error and Errors stays
        // empty.
        if (collectErrors && pipe2(m_errors, O_CLOEXEC) == 0)
            posix_spawn_file_actions_adddup2(&actions, m_errors[1], STDERR_FILENO);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its copy of the write end so that Wait's read sees end of file once
        // the child exits, instead of blocking.
        if (m_errors[1] >= 0)
            close(m_errors[1]);
    }
    // Waiting here reaps a child that an early-returning assertion left unwaited.
    ~ChildProcess()
    {
        if (m_pid > 0)
            Wait();
        if (m_errors[0] >= 0)
            close(m_errors[0]);
    }

    // The exit code, or -1 when the process did not start or did not exit.
    int Wait()
    {
        // Standard error is drained before waitpid. Otherwise a child that fills the pipe would
        // block writing while the parent blocks waiting for it to exit.
        if (m_errors[0] >= 0) {
            char buffer[512];
            ssize_t got;
            while ((got = read(m_errors[0], buffer, sizeof(buffer))) > 0)
                m_errorText.append(buffer, static_cast<size_t>(got));
        }
        if (m_pid <= 0)
            return -1;
        int status = 0;
        const pid_t ended = waitpid(m_pid, &status, 0);
        // Clearing the pid makes any later Wait, including the destructor's, return -1 without
        // waiting again.
        m_pid = -1;
        // A child ended by a signal, or a failed waitpid, gives -1 and never 0.
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& Errors() const { return m_errorText; }

private:
    pid_t m_pid = -1;
    int m_errors[2] = {-1, -1};
    std::string m_errorText;
};

struct LogRun {
    int exitCode;
    std::string errors;
};

// Runs the log program with fields as its arguments, waits for it, and returns its exit code
// together with all it wrote to standard error.
LogRun RunLog(const std::vector<std::string>& fields)
{
    std::vector<std::string> arguments {LogProgram()};
    arguments.insert(arguments.end(), fields.begin(), fields.end());
    ChildProcess child(arguments, true);
    const int exitCode = child.Wait();
    return {exitCode, child.Errors()};
}

// The library loaded for the lifetime of the object, with its two entry points.
class LoadedLibrary {
public:
    // With RTLD_NOW, an unresolved symbol makes the load fail at once, so IsLoaded is false and
    // dlerror says why.
    LoadedLibrary() : m_handle(dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary() { Unload(); }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool IsLoaded() const { return m_handle != nullptr; }
    void Unload()
    {
        if (m_handle != nullptr)
            dlclose(m_handle);
        m_handle = nullptr;
    }
    // The tests read -1 as a refused key and any other value as the number of records kept.
    int Count(const char* key) const
    {
        return reinterpret_cast<int (*)(const char*)>(dlsym(m_handle, "GetCount"))(key);
    }
    const char* Record(const char* key, int index) const
    {
        return reinterpret_cast<const char* (*)(const char*, int)>(dlsym(m_handle, "GetLog"))(key, index);
    }
    std::vector<std::string> Records(const std::string& key) const
    {
        std::vector<std::string> records;
        const int count = Count(key.c_str());
        for (int i = 0; i < count; ++i) {
            const char* text = Record(key.c_str(), i);
            // A null record inside the counted range is kept as the text <null>, so a comparison
            // shows it instead of building a string from null.
            records.push_back(text != nullptr ? text : "<null>");
        }
        return records;
    }

private:
    void* m_handle;
};

class LogServerTest : public testing::Test {
protected:
    // Each test must start with no socket published, which also confirms that the previous test's
    // unload removed the variable.
    void SetUp() override
    {
        ASSERT_FALSE(PublishedSocket().has_value()) << "a logger socket is published before the library is loaded";
        ASSERT_TRUE(std::filesystem::exists(LogProgram())) << LogProgram();
    }

    // Clears the key setting for every test, so the built-in key applies unless a test sets its
    // own.
    ScopedEnv m_defaultKey {"BENCHMARK_LOGGER_KEY", std::nullopt};
};

TEST_F(LogServerTest, SocketIsOwnerOnlyInAFolderOfItsOwnUnderTheRuntimeFolder)
{
    const TempDir runtime;
    const ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.Path().string());
    const LoadedLibrary library;
    ASSERT_TRUE(library.IsLoaded()) << dlerror();
    const std::optional<std::string> socketPath = PublishedSocket();
    ASSERT_TRUE(socketPath.has_value());
    const std::filesystem::path socket(*socketPath);
    // The socket sits in a folder of its own one level below the runtime folder, hence the two
    // parent_path steps.
    EXPECT_EQ(socket.parent_path().parent_path(), runtime.Path());

    struct stat info {};
    ASSERT_EQ(stat(socket.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_uid, geteuid());
    ASSERT_EQ(stat(socket.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, geteuid());
}

TEST_F(LogServerTest, WithoutARuntimeFolderTheSocketGoesUnderTmp)
{
    const ScopedEnv noRuntimeFolder("XDG_RUNTIME_DIR", std::nullopt);
    const LoadedLibrary library;
    ASSERT_TRUE(library.IsLoaded()) << dlerror();
    const std::optional<std::string> socketPath = PublishedSocket();
    ASSERT_TRUE(socketPath.has_value());
    EXPECT_EQ(std::filesystem::path(*socketPath).parent_path().parent_path(), "/tmp");
}

TEST_F(LogServerTest, RecordsArriveWholeAndInOrder)
{
    const LoadedLibrary library;
    ASSERT_TRUE(library.IsLoaded()) << dlerror();
    ASSERT_EQ(library.Count(DefaultKey().c_str()), 0);

    // Empty middle fields and a one-field record show that the stored text joins the arguments
    // with commas exactly, keeping the empty ones.
    for (const std::vector<std::string>& fields : std::vector<std::vector<std::string>> {
             {"MEASURE", "excel", "recalc", "12", "3400"},
             {"ERROR", "word", "open", "0x80004005", "document missing"},
             {"MEASURE", "", "", "13", ""},
             {"NOTE"}}) {
        const LogRun run = RunLog(fields);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
    }
    EXPECT_EQ(library.Records(DefaultKey()),
              (std::vector<std::string> {"MEASURE,excel,recalc,12,3400", "ERROR,word,open,0x80004005,document missing",
                                         "MEASURE,,,13,", "NOTE"}));
    // Index 4 is one past the four records, and -1 is below zero; both give null.
    EXPECT_EQ(library.Record(DefaultKey().c_str(), 4), nullptr);
    EXPECT_EQ(library.Record(DefaultKey().c_str(), -1), nullptr);
}

TEST_F(LogServerTest, ManyWritersAtOnceLoseNothingAndKeepEachWritersOrder)
{
    const LoadedLibrary library;
    ASSERT_TRUE(library.IsLoaded()) << dlerror();
    const std::string key = DefaultKey();
    constexpr int kWriters = 16;
    constexpr int kRecordsEach = 25;

    // A reader walks the records while they arrive, as the harness may.
    std::atomic<bool> writing {true};
    std::atomic<int> badReads {0};
    // The reader races the writers. Every record it can see must already be whole and start with
    // MEASURE,w, never be torn or null.
    std::thread reader([&] {
        while (writing) {
            const int count = library.Count(key.c_str());
            for (int i = 0; i < count; ++i) {
                const char* text = library.Record(key.c_str(), i);
                if (text == nullptr || std::strncmp(text, "MEASURE,w", 9) != 0)
                    ++badReads;
            }
        }
    });
    std::vector<std::unique_ptr<ChildProcess>> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        // Each shell calls the log program, passed as $0, with steps 1 to kRecordsEach; writer 3's
        // second call sends MEASURE,w3,step,2,1. A failed call makes the shell exit 1, which Wait
        // then reports.
        const std::string loop = "i=1; while [ $i -le " + std::to_string(kRecordsEach) + " ]; do \"$0\" MEASURE w"
            + std::to_string(writer) + " step $i 1 || exit 1; i=$((i+1)); done";
        writers.push_back(std::make_unique<ChildProcess>(std::vector<std::string> {"/bin/sh", "-c", loop, LogProgram()}));
    }
    for (const auto& writer : writers)
        EXPECT_EQ(writer->Wait(), 0);
    writing = false;
    reader.join();
    EXPECT_EQ(badReads, 0);

    const std::vector<std::string> records = library.Records(key);
    // 16 writers times 25 records gives 400, so any lost or duplicated record changes the size.
    ASSERT_EQ(records.size(), static_cast<size_t>(kWriters * kRecordsEach));
    std::map<std::string, int> lastStep;
    for (const std::string& record : records) {
        const size_t writerEnd = record.find(",step,");
        ASSERT_NE(writerEnd, std::string::npos) << record;
        // For MEASURE,w3,step,2,1, writerEnd is 10, the writer is the 2 characters from index 8,
        // w3, and stoi reads 2 from 2,1.
        const std::string writer = record.substr(std::strlen("MEASURE,"), writerEnd - std::strlen("MEASURE,"));
        const int step = std::stoi(record.substr(writerEnd + std::strlen(",step,")));
        // lastStep starts at 0 for an unseen writer, so each writer's records must run 1, 2, 3 and
        // so on. Different writers may still interleave.
        EXPECT_EQ(step, lastStep[writer] + 1) << "writer " << writer << " out of order";
        lastStep[writer] = step;
    }
    EXPECT_EQ(lastStep.size(), static_cast<size_t>(kWriters));
}

TEST_F(LogServerTest, RecordsAreHandedOutForTheRightKeyOnly)
{
    const LoadedLibrary library;
    ASSERT_TRUE(library.IsLoaded()) << dlerror();
    ASSERT_EQ(RunLog({"MEASURE", "a", "b", "1", "2"}).exitCode, 0);
    const std::string key = DefaultKey();
    // The wrong keys below are a 32-character string, this key with its last character changed,
    // and this key with one extra character.
    ASSERT_EQ(key.size(), 32u);

    std::string almost = key;
    // Swapping between a and b changes the last character whatever it was.
    almost.back() = almost.back() == 'a' ? 'b' : 'a';
    const std::string longer = key + "x";
    for (const char* wrong : {"", "0123456789abcdef0123456789abcdef", almost.c_str(), longer.c_str()}) {
        EXPECT_EQ(library.Count(wrong), -1) << wrong;
        EXPECT_EQ(library.Record(wrong, 0), nullptr) << wrong;
    }
    EXPECT_EQ(library.Count(nullptr), -1);
    EXPECT_EQ(library.Record(nullptr, 0), nullptr);
    EXPECT_EQ(library.Count(key.c_str()), 1);
}

TEST_F(LogServerTest, TheKeySettingReplacesTheBuiltInKey)
{
    const std::string setting = "0123456789abcdefghijklmnopqrstuv";
    const ScopedEnv key("BENCHMARK_LOGGER_KEY", setting);
    const LoadedLibrary library;
    ASSERT_TRUE(library.IsLoaded()) << dlerror();
    EXPECT_EQ(library.Count(setting.c_str()), 0);
    // Once the setting is taken, the built-in key is refused.
    EXPECT_EQ(library.Count(DefaultKey().c_str()), -1);
}

TEST_F(LogServerTest, AKeySettingThatIsNoKeyRefusesEveryReader)
{
    // The settings are too short, uppercase, and ending in a dash. Each makes the library refuse
    // the setting itself, the empty key and the built-in key alike.
    for (const char* setting : {"short", "0123456789ABCDEFGHIJKLMNOPQRSTUV", "0123456789abcdefghijklmnopqrstu-"}) {
        const ScopedEnv key("BENCHMARK_LOGGER_KEY", setting);
        const LoadedLibrary library;
        ASSERT_TRUE(library.IsLoaded()) << dlerror();
        EXPECT_EQ(library.Count(setting), -1) << setting;
        EXPECT_EQ(library.Count(""), -1) << setting;
        EXPECT_EQ(library.Count(DefaultKey().c_str()), -1) << setting;
    }
}

TEST_F(LogServerTest, UnloadingStopsTheListenerAndDropsTheRecords)
{
    LoadedLibrary first;
    ASSERT_TRUE(first.IsLoaded()) << dlerror();
    // The path is kept before unloading so the later checks can show it was removed and not
    // reused.
    const std::string socketPath = PublishedSocket().value_or("");
    ASSERT_EQ(RunLog({"MEASURE", "a", "b", "1", "2"}).exitCode, 0);
    ASSERT_EQ(first.Count(DefaultKey().c_str()), 1);
    first.Unload();

    EXPECT_FALSE(PublishedSocket().has_value());
    EXPECT_FALSE(std::filesystem::exists(socketPath));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(socketPath).parent_path()));
    {
        // A log program pointed at the removed socket must fail, because nothing listens there any
        // more.
        const ScopedEnv stale(kSocketVariable, socketPath);
        EXPECT_NE(RunLog({"MEASURE", "a", "b", "2", "2"}).exitCode, 0);
    }

    const LoadedLibrary second;
    ASSERT_TRUE(second.IsLoaded()) << dlerror();
    // A fresh load starts with no records; the record kept by the first load went with it.
    EXPECT_EQ(second.Count(DefaultKey().c_str()), 0);
    // value_or(socketPath) makes this check fail when the variable is missing as well as when the
    // old path is reused.
    EXPECT_NE(PublishedSocket().value_or(socketPath), socketPath);
}

// A socket file that nobody listens on any more, as a crashed harness leaves.
std::string MakeDeadSocket(const TempDir& folder)
{
    const std::string path = folder.File("dead.socket");
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    // bind creates the socket file, and closing without listen leaves that file with nothing
    // behind it, so a later connect is refused.
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    close(fd);
    return path;
}

TEST_F(LogServerTest, WithoutAListeningLoggerTheProgramFailsLoudly)
{
    const TempDir folder;
    struct Case {
        const char* name;
        std::optional<std::string> socket;
        const char* said;
    };
    // An empty published value counts as not set, and a path longer than sun_path can hold is
    // reported as unusable. In every case the program must exit 1 and print the record it could
    // not keep.
    const Case cases[] = {
        {"not published", std::nullopt, "no logger is listening (TARVIK_LOGGER_SOCKET is not set)"},
        {"published empty", std::string(), "no logger is listening (TARVIK_LOGGER_SOCKET is not set)"},
        {"no such socket", folder.File("missing.socket"), "no logger is listening at"},
        {"nobody listening", MakeDeadSocket(folder), "no logger is listening at"},
        {"path too long", "/" + std::string(200, 'x'), "is not usable"},
    };
    for (const Case& c : cases) {
        const ScopedEnv socket(kSocketVariable, c.socket);
        const LogRun run = RunLog({"MEASURE", "excel", "recalc", "12", "3400"});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << c.name << ": " << run.errors;
        EXPECT_NE(run.errors.find("record not kept: MEASURE,excel,recalc,12,3400"), std::string::npos) << c.name;
    }
}

TEST_F(LogServerTest, AProgramCalledWithoutARecordSaysHowToCallIt)
{
    const LoadedLibrary library;
    ASSERT_TRUE(library.IsLoaded()) << dlerror();
    // Both no arguments and one empty type mean there is no record. Exit code 2 sets this apart
    // from the 1 of a failed send, and nothing reaches the library.
    for (const std::vector<std::string>& fields : std::vector<std::vector<std::string>> {{}, {""}}) {
        const LogRun run = RunLog(fields);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.errors.find("usage: tarvik2014-log TYPE"), std::string::npos) << run.errors;
    }
    EXPECT_EQ(library.Count(DefaultKey().c_str()), 0);
}

TEST_F(LogServerTest, ARecordTooLongIsRefusedAndNothingIsKept)
{
    const LoadedLibrary library;
    ASSERT_TRUE(library.IsLoaded()) << dlerror();
    // 70 KiB, or 71680 bytes, is over the limit that both the log program and the library enforce;
    // each is checked below.
    const std::string huge(70 * 1024, 'x');

    const LogRun run = RunLog({"MEASURE", huge});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("a record must hold"), std::string::npos);

    // A sender that ignores the limit is told so by the library itself, and
    // may go on with a record of the right size.
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, PublishedSocket().value_or("").c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    char answer = 0;
    // SOCK_SEQPACKET delivers each send as one packet, so the library sees the oversized record as
    // a single message and answers with the byte R. The record sent next is answered with A.
    ASSERT_EQ(send(fd, huge.data(), huge.size(), MSG_NOSIGNAL), static_cast<ssize_t>(huge.size()));
    ASSERT_EQ(recv(fd, &answer, 1, 0), 1);
    EXPECT_EQ(answer, 'R');
    const std::string fine = "MEASURE,a,b,1,2";
    ASSERT_EQ(send(fd, fine.data(), fine.size(), MSG_NOSIGNAL), static_cast<ssize_t>(fine.size()));
    ASSERT_EQ(recv(fd, &answer, 1, 0), 1);
    EXPECT_EQ(answer, 'A');
    close(fd);
    // Only the accepted record is kept; the refused one leaves nothing behind.
    EXPECT_EQ(library.Records(DefaultKey()), std::vector<std::string> {fine});
}

} // namespace
