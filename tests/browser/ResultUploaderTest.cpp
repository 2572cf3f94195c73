/*
 * Tests ResultUploader::Submit end to end against small HTTP servers on loopback threads, and
 * checks its static encoding helpers. Each test points BENCHMARK_UPLOAD_HOST at a
 * LoopbackHttpServer, whose thread answers the n-th connection with the n-th canned answer and
 * records every request byte for byte. Stop must run before Requests or Connections are read,
 * because it joins that thread and also counts connections that were never served. The fixture
 * points the probe host at a listening loopback socket and leaves the API key setting unset, so
 * every Submit stays on this machine. Each expected outcome pins a kind, a channel and a text.
 */
#include "ResultUploader.h"

#include "ResultsFile.h"

#include "LogCapture.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A TCP socket on 127.0.0.1 with a random port; listening or merely bound
// (then every connection to it is refused).
class LoopbackSocket {
public:
    // Binding to port 0 on the loopback address lets the kernel pick a free port, which
    // getsockname then reads back into m_port. A socket that is bound but never listening refuses
    // every connection, and the tests use that as an unreachable host.
    explicit LoopbackSocket(bool listening)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        socklen_t length = sizeof(address);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        if (listening) {
            EXPECT_EQ(::listen(m_fd, 8), 0);
        }
    }
    // The object owns its descriptor, so copying is deleted and the destructor closes it once.
    ~LoopbackSocket() { Close(); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    int Fd() const { return m_fd; }
    unsigned short Port() const { return m_port; }
    std::string HostPort() const { return "127.0.0.1:" + std::to_string(m_port); }
    // Close can be called more than once, because m_fd is -1 after the first call.
    // LoopbackHttpServer calls it on its listener so that later connections to the port are
    // refused.
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    unsigned short m_port = 0;
};

// Content-Length is the body's byte count, so a reader can find the end of the answer without
// waiting for the connection to close.
std::string HttpAnswer(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// A small HTTP server on loopback: answers the n-th connection with the n-th
// answer (the last one again for later connections) and records every
// request exactly as it arrived.
class LoopbackHttpServer {
public:
    struct Options {
        // Stop listening once the first connection is accepted.
        bool closeAfterFirst = false;
        // Send the header and the body of each answer separately.
        bool splitAnswer = false;
    };

    // Without options, each answer is sent in one piece and the listener stays open.
    explicit LoopbackHttpServer(std::vector<std::string> answers)
        : LoopbackHttpServer(std::move(answers), Options{false, false})
    {
    }
    // The serving thread starts in the constructor body, after the listener, the answers and the
    // options it reads are all in place.
    LoopbackHttpServer(std::vector<std::string> answers, Options options)
        : m_listener(true), m_answers(std::move(answers)), m_options(options)
    {
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer() { Stop(); }

    std::string HostPort() const { return m_listener.HostPort(); }
    unsigned short Port() const { return m_listener.Port(); }

    // Stops serving and counts the connections still waiting to be accepted.
    void Stop()
    {
        // A second Stop returns here, for example the destructor's call after an explicit one,
        // because the thread has already been joined.
        if (!m_thread.joinable())
            return;
        m_stop = true;
        m_thread.join();
        // Once the thread has ended, connections still queued on the listener are accepted without
        // blocking and counted, so Connections also reports attempts the loop never reached. When
        // closeAfterFirst has closed the listener, this step is skipped and those attempts were
        // refused instead.
        if (m_listener.Fd() >= 0) {
            ::fcntl(m_listener.Fd(), F_SETFL, O_NONBLOCK);
            for (int fd; (fd = ::accept(m_listener.Fd(), nullptr, nullptr)) >= 0;) {
                ::close(fd);
                ++m_connections;
            }
        }
    }
    int Connections() const { return m_connections; }
    // Returns a copy made under the mutex, because the serving thread appends to the list.
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    void Serve()
    {
        // The 20 ms poll timeout means m_stop is noticed within about 20 ms. A descriptor of -1
        // ends the loop after closeAfterFirst.
        while (!m_stop && m_listener.Fd() >= 0) {
            pollfd waiting{m_listener.Fd(), POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int fd = ::accept(m_listener.Fd(), nullptr, nullptr);
            if (fd < 0)
                continue;
            // The post-increment gives a zero-based index, so the first connection gets answer 0.
            const int index = m_connections++;
            // Closing right after the first accept makes every later connection to the port be
            // refused. The tests use this to make only the second stage fail.
            if (m_options.closeAfterFirst)
                m_listener.Close();
            const std::string request = ReadRequest(fd);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(request);
            }
            // Connections beyond the end of the list reuse the last answer. The list must hold at
            // least one answer, because size() - 1 of an empty list wraps around.
            const std::string& answer = m_answers[std::min<size_t>(index, m_answers.size() - 1)];
            // With splitAnswer, the header and its blank line go first and the body follows 100 ms
            // later, so the client must keep reading after the header has arrived. An answer
            // without a blank line, such as the empty one, is sent in one piece.
            const size_t split = m_options.splitAnswer ? answer.find("\r\n\r\n") : std::string::npos;
            if (split == std::string::npos) {
                Send(fd, answer);
            } else {
                Send(fd, answer.substr(0, split + 4));
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                Send(fd, answer.substr(split + 4));
            }
            ::close(fd);
        }
    }

    // The header, then as many body bytes as its Content-Length says.
    static std::string ReadRequest(int fd)
    {
        std::string request;
        char buffer[4096];
        size_t expected = std::string::npos;
        // Reading stops after the header plus Content-Length body bytes, or when the peer closes
        // or fails. The 16 skips the text "Content-Length: ". For example, a header ending at
        // offset 120 with Content-Length 26 gives expected = 120 + 4 + 26 = 150 bytes. A request
        // with no length is read until the peer closes.
        while (expected == std::string::npos || request.size() < expected) {
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<size_t>(got));
            const size_t headerEnd = request.find("\r\n\r\n");
            const size_t length = request.find("Content-Length: ");
            if (expected == std::string::npos && headerEnd != std::string::npos && length != std::string::npos)
                expected = headerEnd + 4 + std::strtoul(request.c_str() + length + 16, nullptr, 10);
        }
        return request;
    }

    static void Send(int fd, const std::string& bytes)
    {
        // The loop is needed because send may take only part of the bytes. A failing peer simply
        // ends the sending, and MSG_NOSIGNAL stops a closed peer from raising SIGPIPE.
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
    }

    LoopbackSocket m_listener;
    std::vector<std::string> m_answers;
    Options m_options;
    // These two are atomic because both the test thread and the serving thread use them.
    // m_requests is guarded by m_mutex instead.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

// These are a first-stage answer carrying a token, a refusal with its status message, and a final
// acceptance. The token text reappears in the expected second request.
const std::string kTokenAnswer =
    HttpAnswer("<upload status=\"ok\"><token>tk-4711.A</token><statusmsg>ready</statusmsg></upload>");
const std::string kRefusal =
    HttpAnswer("<upload status=\"error\"><statusmsg>Invalid API key.</statusmsg></upload>");
const std::string kAccepted =
    HttpAnswer("<upload status=\"ok\"><statusmsg>Result 1234 received.</statusmsg></upload>");

// Undoes the encoding of a form value ("%hh" to the byte).
std::string PercentDecode(const std::string& text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        // The '%' must be followed by two characters, or it is copied as it is. For example, "%0a"
        // becomes byte 10, and i then skips both hex digits.
        if (text[i] == '%' && i + 2 < text.size()) {
            bytes += static_cast<char>(std::strtoul(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// Member order matters here: m_probeSite exists before m_probe reads its HostPort. The tests set
// BENCHMARK_UPLOAD_HOST only after m_uploader has been built, so they rely on Submit reading the
// host when it is called.
class ResultUploaderTest : public ::testing::Test {
protected:
    // The probe site: a listening loopback socket, so that no test reaches
    // beyond this machine.
    LoopbackSocket m_probeSite{true};
    ScopedEnv m_probe{"BENCHMARK_PROBE_HOST", m_probeSite.HostPort()};
    // With the key setting unset, the first request carries the key that the first test's expected
    // body names.
    ScopedEnv m_apiKey{"BENCHMARK_UPLOAD_API_KEY", std::nullopt};
    TempDir m_dir;
    ResultUploader m_uploader;

    // A results file of ten bytes with one CR LF line end.
    std::string TenByteFile() const
    {
        // The file holds ten bytes, but it is sent as nine, with CR LF turned into LF. This shows
        // in filesize=9 and in the %0a of the first test.
        m_dir.Write("small.fdr", "abc\r\ndef-X");
        return m_dir.File("small.fdr");
    }
};

TEST_F(ResultUploaderTest, BothRequestsAreSentByteForByteWithTheTokenHandedOver)
{
    LoopbackHttpServer server({kTokenAnswer, kAccepted});
    ScopedEnv host("BENCHMARK_UPLOAD_HOST", server.HostPort());

    const UploadOutcome outcome = m_uploader.Submit(TenByteFile());
    // Stopping first ensures that both requests have been recorded and every connection counted.
    server.Stop();

    const std::string hostLine = "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
    // 26 is the length of "api_key=qz_7305&filesize=9", that is 8 + 7 + 10 + 1. The second body is
    // the 21 characters of "token=tk-4711.A&file=" plus 25 of encoded file: seven bytes at three
    // characters each, the bare '-', and "%58". The token from the first answer reaches the second
    // request unchanged.
    const std::vector<std::string> expected = {
        "POST /results/upload/upload.php HTTP/1.1\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\n" +
            hostLine +
            "Content-Length: 26\r\n"
            "\r\n"
            "api_key=qz_7305&filesize=9",
        "POST /results/upload/upload.php HTTP/1.1\r\n"
        "Content-Type: application/x-www-form-urlencoded \r\n" +
            hostLine +
            "Content-Length: 46\r\n"
            "\r\n"
            "token=tk-4711.A&file=%61%62%63%0a%64%65%66-%58",
    };
    EXPECT_EQ(server.Requests(), expected);
    EXPECT_EQ(server.Connections(), 2);
    EXPECT_EQ(outcome.kind, UploadOutcome::Kind::Finished);
    EXPECT_EQ(outcome.channel, UploadOutcome::Channel::Notice);
    EXPECT_EQ(outcome.text, "Result 1234 received.");
}

TEST_F(ResultUploaderTest, RefusalShowsTheServerMessageAndOpensNoSecondConnection)
{
    // A refused first stage must end the upload. The server has a second answer ready, yet only
    // one connection may arrive.
    LoopbackHttpServer server({kRefusal, kAccepted});
    ScopedEnv host("BENCHMARK_UPLOAD_HOST", server.HostPort());

    const UploadOutcome outcome = m_uploader.Submit(TenByteFile());
    server.Stop();

    EXPECT_EQ(server.Connections(), 1);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(outcome.kind, UploadOutcome::Kind::Refused);
    EXPECT_EQ(outcome.channel, UploadOutcome::Channel::Notice);
    EXPECT_TRUE(outcome.ShownByWindow());
    EXPECT_EQ(outcome.text, "Invalid API key.");
}

TEST_F(ResultUploaderTest, AnswersWithoutMarkersGetMessagesOfTheirOwn)
{
    struct Case {
        const char* description;
        std::vector<std::string> answers;
        UploadOutcome::Kind kind;
        const char* text;
        int connections;
    };
    // The marker starts after 1000 bytes of spaces, and the case expects it to go unseen.
    const std::string farMarker = HttpAnswer(std::string(1000, ' ') + "<statusmsg>late</statusmsg>");
    // An empty token counts as no token. An empty answer string makes the server close the
    // connection without sending anything.
    const Case cases[] = {
        {"first answer without any marker", {HttpAnswer("<html>Service unavailable</html>")},
         UploadOutcome::Kind::NoStatusMessage, ResultUploader::kNoStatusMessageText, 1},
        {"success without a token", {HttpAnswer("<upload status=\"ok\"><statusmsg>x</statusmsg></upload>")},
         UploadOutcome::Kind::NoToken, ResultUploader::kNoTokenText, 1},
        {"success with an empty token", {HttpAnswer("<upload status=\"ok\"><token></token></upload>")},
         UploadOutcome::Kind::NoToken, ResultUploader::kNoTokenText, 1},
        {"second answer without a status message", {kTokenAnswer, HttpAnswer("<upload status=\"ok\"/>")},
         UploadOutcome::Kind::NoStatusMessage, ResultUploader::kNoStatusMessageText, 2},
        {"marker beyond the first 1000 bytes", {farMarker}, UploadOutcome::Kind::NoStatusMessage,
         ResultUploader::kNoStatusMessageText, 1},
        {"connection closed without an answer", {std::string()}, UploadOutcome::Kind::NoAnswer,
         ResultUploader::kNoAnswerText, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // Each case gets a fresh server on a new port, while the same uploader serves every case.
        LoopbackHttpServer server(c.answers);
        ScopedEnv host("BENCHMARK_UPLOAD_HOST", server.HostPort());
        const UploadOutcome outcome = m_uploader.Submit(TenByteFile());
        server.Stop();
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.channel, UploadOutcome::Channel::Notice);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(server.Connections(), c.connections);
    }
}

TEST_F(ResultUploaderTest, AnswerArrivingInPiecesIsReadWhole)
{
    // The 100 ms gap between header and body checks that Submit does not treat the header alone as
    // the whole answer.
    LoopbackHttpServer server({kTokenAnswer, kAccepted}, {.closeAfterFirst = false, .splitAnswer = true});
    ScopedEnv host("BENCHMARK_UPLOAD_HOST", server.HostPort());
    const UploadOutcome outcome = m_uploader.Submit(TenByteFile());
    server.Stop();
    EXPECT_EQ(outcome.kind, UploadOutcome::Kind::Finished);
    EXPECT_EQ(outcome.text, "Result 1234 received.");
}

TEST_F(ResultUploaderTest, UnreachableServerGivesTheConnectionMessageOfItsStage)
{
    {
        // The socket is bound but not listening, so the very first connection is refused. This
        // gives the capitalized text of the first stage.
        LoopbackSocket closed(false);
        ScopedEnv host("BENCHMARK_UPLOAD_HOST", closed.HostPort());
        const UploadOutcome outcome = m_uploader.Submit(TenByteFile());
        EXPECT_EQ(outcome.kind, UploadOutcome::Kind::ConnectFailed);
        EXPECT_EQ(outcome.channel, UploadOutcome::Channel::MessageBox);
        EXPECT_EQ(outcome.text, "Server connection failed.");
    }
    {
        // The token request is answered, but the listener then closes, so the connection for the
        // file upload is refused. This stage's text is worded differently from the first stage's.
        LoopbackHttpServer server({kTokenAnswer}, {.closeAfterFirst = true, .splitAnswer = false});
        ScopedEnv host("BENCHMARK_UPLOAD_HOST", server.HostPort());
        const UploadOutcome outcome = m_uploader.Submit(TenByteFile());
        server.Stop();
        EXPECT_EQ(outcome.kind, UploadOutcome::Kind::ConnectFailed);
        EXPECT_EQ(outcome.channel, UploadOutcome::Channel::MessageBox);
        EXPECT_EQ(outcome.text, "server connection failed.");
    }
}

TEST_F(ResultUploaderTest, FailedProbeOpensNoConnection)
{
    LoopbackHttpServer server({kTokenAnswer, kAccepted});
    ScopedEnv host("BENCHMARK_UPLOAD_HOST", server.HostPort());
    // The probe host now refuses connections. Submit must stop before it contacts the upload
    // server, whose count stays zero even after Stop has drained its queue.
    LoopbackSocket closed(false);
    ScopedEnv probe("BENCHMARK_PROBE_HOST", closed.HostPort());

    const UploadOutcome outcome = m_uploader.Submit(TenByteFile());
    server.Stop();

    EXPECT_EQ(server.Connections(), 0);
    EXPECT_EQ(outcome.kind, UploadOutcome::Kind::NoInternet);
    EXPECT_EQ(outcome.channel, UploadOutcome::Channel::MessageBox);
    EXPECT_EQ(outcome.text, "Please connect to internet and retry.");
}

TEST_F(ResultUploaderTest, UnusableHostSettingIsLoggedAsHostNotFound)
{
    LogCapture log;
    // The host value holds a CR LF and a header line. The outcome goes to the error log only, and
    // no window shows it.
    ScopedEnv host("BENCHMARK_UPLOAD_HOST", "evil\r\nX-Injected: 1");
    const UploadOutcome outcome = m_uploader.Submit(TenByteFile());
    EXPECT_EQ(outcome.kind, UploadOutcome::Kind::HostNotFound);
    EXPECT_EQ(outcome.channel, UploadOutcome::Channel::ErrorLog);
    EXPECT_FALSE(outcome.ShownByWindow());
    EXPECT_TRUE(log.Has(wxLOG_Error, "Host not found"));
}

TEST_F(ResultUploaderTest, UnreadableFileSendsNothing)
{
    LoopbackHttpServer server({kTokenAnswer, kAccepted});
    ScopedEnv host("BENCHMARK_UPLOAD_HOST", server.HostPort());
    LogCapture log;
    // The file does not exist, so nothing reaches the server and the reader logs the error under
    // its own name.
    const UploadOutcome outcome = m_uploader.Submit(m_dir.File("missing.fdr"));
    server.Stop();
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_EQ(outcome.kind, UploadOutcome::Kind::FileUnreadable);
    EXPECT_EQ(outcome.channel, UploadOutcome::Channel::MessageBox);
    EXPECT_TRUE(log.Has(wxLOG_Error, "ResultUploader::ReadAsText: cannot open"));
}

TEST_F(ResultUploaderTest, ConfiguredApiKeyIsSentButNeverLogged)
{
    LoopbackHttpServer server({kRefusal});
    ScopedEnv host("BENCHMARK_UPLOAD_HOST", server.HostPort());
    // The configured key must replace the default one in the body. Contains then searches every
    // log record for the key text.
    ScopedEnv key("BENCHMARK_UPLOAD_API_KEY", "secret-key-99");
    LogCapture log;

    m_uploader.Submit(TenByteFile());
    server.Stop();

    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string request = server.Requests()[0];
    EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4), "api_key=secret-key-99&filesize=9");
    EXPECT_FALSE(log.Contains("secret-key-99"));
}

TEST_F(ResultUploaderTest, SavedResultsFileArrivesWhole)
{
    ResultsFile results;
    results.SetBenchmark("Tarvik 2014");
    results.SetVersion("1.5.1.47");
    results.SetProjectName("Upload check");
    results.SetIterationCount(2);
    const std::string path = m_dir.File("run.fdr");
    ASSERT_TRUE(results.Save(path));
    std::string onDisk = m_dir.Read("run.fdr");
    // Erasing the CR of each CR LF gives the bytes the uploader sends, as the filesize in the
    // first test shows.
    for (size_t at; (at = onDisk.find("\r\n")) != std::string::npos;)
        onDisk.erase(at, 1);

    LoopbackHttpServer server({kTokenAnswer, kAccepted});
    ScopedEnv host("BENCHMARK_UPLOAD_HOST", server.HostPort());
    const UploadOutcome outcome = m_uploader.Submit(path);
    server.Stop();

    ASSERT_EQ(server.Requests().size(), 2u);
    const std::string first = server.Requests()[0];
    // The announced filesize must equal the length after the CR LF conversion.
    EXPECT_NE(first.find("&filesize=" + std::to_string(onDisk.size())), std::string::npos);
    const std::string second = server.Requests()[1];
    const std::string prefix = "token=tk-4711.A&file=";
    const size_t body = second.find("\r\n\r\n") + 4;
    ASSERT_EQ(second.compare(body, prefix.size(), prefix), 0);
    // Decoding the file field must give back exactly the converted file.
    EXPECT_EQ(PercentDecode(second.substr(body + prefix.size())), onDisk);
    EXPECT_EQ(outcome.kind, UploadOutcome::Kind::Finished);
}

// Only '-', '_', '.' and '~' pass through unchanged. Letters, digits, NUL, 0xff, space, '+', '='
// and '&' all become "%hh" in lower-case hex, and the empty string stays empty.
TEST(ResultUploaderEncodingTest, EncodesEveryByteButFourMarks)
{
    const struct {
        std::string bytes;
        std::string encoded;
    } cases[] = {
        {"-_.~", "-_.~"},
        {"aZ09", "%61%5a%30%39"},
        {std::string("\0\xff ", 3), "%00%ff%20"},
        {"a+b=&", "%61%2b%62%3d%26"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResultUploader::UrlEncode(c.bytes), c.encoded) << c.encoded;
}

TEST(ResultUploaderEncodingTest, StatusMessageFallsBackToUtf8)
{
    // The input holds two-byte UTF-8 sequences, and the expected wxString is their UTF-8 decoding.
    // Plain ASCII comes through unchanged.
    EXPECT_EQ(ResultUploader::StatusText("Gr\xc3\xbc\xc3\x9f" "e"), wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f" "e"));
    EXPECT_EQ(ResultUploader::StatusText("plain"), "plain");
}

} // namespace
