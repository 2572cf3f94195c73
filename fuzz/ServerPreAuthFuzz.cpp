// The harness server's listening side, in this process, as a stranger meets
// it on 127.0.0.1: for every input a fresh connection is opened, the
// server's challenge is checked, the input is sent (in two pieces) and the
// connection is closed. Whatever was sent, the peer is never taken as a
// controller, the server forgets it once it left, and it keeps taking and
// challenging new connections.
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"

#include "MessageData.h"
#include "PeerAuthentication.h"
#include "ServerMessage.h"
#include "SocketMessage.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kEventId = 7;
// Rounds of event handling (each waits at most a millisecond) before a
// server that does not react counts as stuck.
constexpr int kPatienceRounds = 3000;

// The server with an event loop of its own, made once for the whole run.
class ListeningServer {
public:
    ListeningServer()
    {
        ::setenv("BENCHMARK_HARNESS_KEY", "fuzzing-key-that-no-input-knows", 1);
        m_loop.reset(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
        wxEventLoopBase::SetActive(m_loop.get());
        m_server = std::make_unique<ServerMessage>(&m_owner, kEventId, "127.0.0.1", 0);
        FUZZ_CHECK(m_server->Connect(), "the server listens");
        m_port = m_server->GetListeningPort();
    }

    ServerMessage& Server() { return *m_server; }
    unsigned short Port() const { return m_port; }

    // Handles events until done holds; false if it never did.
    bool PumpUntil(const std::function<bool()>& done)
    {
        for (int round = 0; round < kPatienceRounds; ++round) {
            PumpOnce();
            if (done())
                return true;
        }
        return false;
    }

    void PumpOnce()
    {
        m_loop->DispatchTimeout(1);
        wxAppConsole::GetInstance()->ProcessPendingEvents();
    }

private:
    wxEvtHandler m_owner;
    std::unique_ptr<wxEventLoopBase> m_loop;
    std::unique_ptr<ServerMessage> m_server;
    unsigned short m_port = 0;
};

int ConnectTo(unsigned short port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    FUZZ_CHECK(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0,
               "the server takes a connection");
    return fd;
}

void SendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return;  // the server may close a stranger at any time
        sent += static_cast<size_t>(count);
    }
}

// Reads the first frame the server sends on a fresh connection.
MessageData ReadChallenge(ListeningServer& listening, int fd)
{
    std::string buffer;
    wxString text;
    const bool arrived = listening.PumpUntil([&] {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, 0) > 0) {
            char chunk[512];
            const ssize_t count = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (count > 0)
                buffer.append(chunk, static_cast<size_t>(count));
        }
        return SocketMessage::TakeFrame(buffer, text, 4096) == SocketMessage::FrameResult::Complete;
    });
    FUZZ_CHECK(arrived, "a new connection is challenged");
    MessageData challenge;
    challenge.Deserialize(text);
    return challenge;
}

bool IsNonce(const wxString& text)
{
    if (text.length() != 64)
        return false;
    for (const wxUniChar c : text)
        if (!wxIsxdigit(c))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzEnvironment::Get();
    static ListeningServer listening;
    ServerMessage& server = listening.Server();
    FuzzedDataProvider input(data, size);
    const std::string first = input.ConsumeRandomLengthString(size);
    const std::string second = input.ConsumeRemainingBytesAsString();

    const int fd = ConnectTo(listening.Port());
    const MessageData challenge = ReadChallenge(listening, fd);
    wxString nonce;
    FUZZ_CHECK(challenge.GetId() == PeerAuthentication::kChallenge && challenge.GetString("nonce", nonce) &&
                   IsNonce(nonce),
               "the challenge carries a fresh nonce");
    FUZZ_CHECK(server.GetPendingCount() == 1, "the stranger waits to authenticate");

    SendAll(fd, first);
    for (int round = 0; round < 5; ++round)
        listening.PumpOnce();
    SendAll(fd, second);
    for (int round = 0; round < 5; ++round)
        listening.PumpOnce();
    FUZZ_CHECK(server.GetConnectionCount() == 0, "a stranger is never taken as a controller");

    ::close(fd);
    FUZZ_CHECK(listening.PumpUntil([&] { return server.GetPendingCount() == 0; }),
               "a stranger that left is forgotten");
    return 0;
}
