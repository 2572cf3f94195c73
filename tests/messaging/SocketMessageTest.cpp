/*
 * Tests the TCP transport between controller and harness: how the text form is framed, the
 * challenge-and-answer handshake with the harness key, and the server and client transports
 * talking over loopback. Framing and the key helpers are checked first as plain functions. Then a
 * ServerMessage listens on a free port, and ClientMessage controllers or raw peers connect,
 * authenticate and exchange messages while an EventPump drives the server on the main thread. Key
 * tests point the configuration folder and the key settings at temporary values. The last tests
 * fork a child that switches to another account, to show that it can neither read the key nor get
 * served.
 */
#include "ClientMessage.h"
#include "ServerMessage.h"

#include "LogCapture.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "UserHarnessKey.h"
#include "TcpPeers.h"

#include <gtest/gtest.h>

#include <wx/timer.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds a byte string from integer values, one char per value, so tests can spell out length
// prefixes and raw bytes.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

// What goes on the wire: the length, then one byte per UTF-16 code unit.
TEST(SocketFrameTest, FramesCarryTheTextFormBehindItsLittleEndianLength)
{
    const struct {
        wxString text;
        std::string bytes;
    } cases[] = {
        {"4116%%year%%2014", Bytes({0x10, 0, 0, 0}) + "4116%%year%%2014"},
        {wxString::FromUTF8("1%%k%%\xC3\xA9"), Bytes({7, 0, 0, 0}) + "1%%k%%\xE9"},      // é: its Latin-1 byte
        {wxString::FromUTF8("1%%k%%\xE4\xB8\xAD"), Bytes({7, 0, 0, 0}) + "1%%k%%\x2D"},  // U+4E2D: low byte
        {wxString::FromUTF8("\xF0\x9F\x98\x80"), Bytes({2, 0, 0, 0, 0x3D, 0x00})},        // two code units
    };
    // Worked example: "4116%%year%%2014" has 16 characters, so its length bytes are 0x10 0 0 0.
    // The é and U+4E2D each count as one character, giving a length of 7. The emoji becomes the
    // surrogate pair D83D DE00, so its length is 2 and its bytes are the low halves, 0x3D and
    // 0x00.
    for (const auto& c : cases)
        EXPECT_EQ(SocketMessage::EncodeFrame(c.text), c.bytes) << c.text;

    const std::string longText(300, 'x');
    // 300 is 0x012C, which is written low byte first as 0x2C 0x01.
    EXPECT_EQ(SocketMessage::EncodeFrame(longText).substr(0, 4), Bytes({0x2C, 0x01, 0, 0}));
}

TEST(SocketFrameTest, OnlyWholeFramesAreTakenAndTheRestStays)
{
    const std::string first = SocketMessage::EncodeFrame("4118");
    const std::string second = SocketMessage::EncodeFrame("4116%%year%%2014");
    const struct {
        const char* name;
        std::string buffer;
        SocketMessage::FrameResult result;
        wxString text;
        std::string left;
    } cases[] = {
        {"empty", "", SocketMessage::FrameResult::Incomplete, "", ""},
        {"part of the length", first.substr(0, 3), SocketMessage::FrameResult::Incomplete, "", first.substr(0, 3)},
        {"part of the text", first.substr(0, 6), SocketMessage::FrameResult::Incomplete, "", first.substr(0, 6)},
        {"one frame", first, SocketMessage::FrameResult::Complete, "4118", ""},
        {"two joined", first + second, SocketMessage::FrameResult::Complete, "4118", second},
        {"high bytes widen", Bytes({1, 0, 0, 0, 0xE9}), SocketMessage::FrameResult::Complete,
         wxString(wxUniChar(0xE9)), ""},
        {"too long", Bytes({0x01, 0x10, 0, 0}) + "x", SocketMessage::FrameResult::TooLong, "", ""},
    };
    for (const auto& c : cases) {
        std::string buffer = c.buffer;
        wxString text;
        // A frame is taken only when all four length bytes and the whole text are in the buffer;
        // otherwise the buffer is left as it was. A lone byte 0xE9 widens to U+00E9. In the
        // too-long case the length 0x1001, which is 4097, is over the limit of 4096 given here, so
        // the frame is refused without waiting for its text.
        EXPECT_EQ(SocketMessage::TakeFrame(buffer, text, 4096), c.result) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        // After TooLong the bytes left in the buffer are not checked.
        if (c.result != SocketMessage::FrameResult::TooLong) {
            EXPECT_EQ(buffer, c.left) << c.name;
        }
    }
}

TEST(PeerAuthenticationTest, AnAnswerHoldsOnlyForItsKeyAndNonce)
{
    const wxString nonce = PeerAuthentication::NewNonce();
    // A nonce is 64 characters long, and two calls give different nonces.
    EXPECT_EQ(nonce.length(), 64u);
    EXPECT_NE(nonce, PeerAuthentication::NewNonce());
    const wxString answer = PeerAuthentication::Answer("secret", nonce);
    // Verify holds only when the key, the nonce and the answer all match. A key that differs only
    // in case, a fresh nonce, an answer cut to 63 characters and an empty answer are all rejected.
    EXPECT_TRUE(PeerAuthentication::Verify("secret", nonce, answer));
    EXPECT_FALSE(PeerAuthentication::Verify("Secret", nonce, answer));
    EXPECT_FALSE(PeerAuthentication::Verify("secret", PeerAuthentication::NewNonce(), answer));
    EXPECT_FALSE(PeerAuthentication::Verify("secret", nonce, answer.Left(63)));
    EXPECT_FALSE(PeerAuthentication::Verify("secret", nonce, ""));
    EXPECT_TRUE(PeerAuthentication::Verify("", nonce, PeerAuthentication::Answer("", nonce)));
    EXPECT_FALSE(PeerAuthentication::Verify("", nonce, answer));
}

TEST(PeerAuthenticationTest, HarnessPortComesFromTheSettingWhenItIsAPort)
{
    const struct {
        std::optional<std::string> setting;
        unsigned short port;
    } cases[] = {
        {std::nullopt, 3001}, {"", 3001}, {"4000", 4000}, {"65535", 65535},
        {"0", 3001},          {"65536", 3001}, {"30x", 3001}, {"-5", 3001},
    };
    for (const auto& c : cases) {
        ScopedEnv port("BENCHMARK_HARNESS_PORT", c.setting);
        LogCapture log;
        // The setting counts only as a whole number from 1 to 65535; unset, empty, "0", "65536",
        // "30x" and "-5" all fall back to 3001.
        EXPECT_EQ(HarnessPort(), c.port) << c.setting.value_or("(unset)");
    }
}

TEST(PeerAuthenticationTest, OnlyLoopbackAddressesCountAsThisMachine)
{
    EXPECT_TRUE(PeerAuthentication::IsLoopbackAddress("127.0.0.1"));
    EXPECT_TRUE(PeerAuthentication::IsLoopbackAddress("127.1.2.3"));
    EXPECT_FALSE(PeerAuthentication::IsLoopbackAddress("10.0.0.127"));
    EXPECT_FALSE(PeerAuthentication::IsLoopbackAddress("0.0.0.0"));
}

// A harness-side transport listening on a free loopback port, with owners for
// both ends, as the server program and the runner set them up.
class TcpTransportTest : public testing::Test {
protected:
    // The given key goes into BENCHMARK_HARNESS_KEY for the server, and nullopt leaves that
    // variable unset. m_configFolder is declared before m_config, so the folder already exists
    // when its path is placed in XDG_CONFIG_HOME.
    explicit TcpTransportTest(std::optional<std::string> key = "right key")
        : m_config("XDG_CONFIG_HOME", m_configFolder.Path().string()),
          m_key("BENCHMARK_HARNESS_KEY", key),
          harnessOwner(MessageIds::kHarnessEventId),
          server(&harnessOwner, MessageIds::kHarnessEventId, "127.0.0.1", 0)
    {
        harnessOwner.SetTransport(&server);
    }

    void SetUp() override
    {
        // Connect on the server starts listening; if it fails, for example because there is no
        // usable key, every test of this fixture stops here.
        ASSERT_TRUE(server.Connect());
        port = server.GetListeningPort();
        ASSERT_NE(port, 0);
    }

    // A controller's transport with its own owner, connected with key.
    struct Controller {
        // env is the first member, so the controller's key setting is in place before its owner
        // and transport are built.
        explicit Controller(unsigned short port, std::optional<std::string> key)
            : env("BENCHMARK_HARNESS_KEY", key),
              owner(MessageIds::kControllerEventId),
              transport(&owner, MessageIds::kControllerEventId, "127.0.0.1", port)
        {
            owner.SetTransport(&transport);
        }
        ScopedEnv env;
        SocketOwner owner;
        ClientMessage transport;
    };

    // Pumps until the server has that many authenticated connections.
    bool WaitForConnections(int count)
    {
        // GetConnectionCount counts only authenticated connections; peers still in the handshake
        // show up in GetPendingCount instead.
        return pump.Until([&] { return server.GetConnectionCount() == count; });
    }

    // The user's own key, when no key is given, is made in a folder of the test.
    TempDir m_configFolder;
    ScopedEnv m_config;
    ScopedEnv m_key;
    EventPump pump;
    SocketOwner harnessOwner;
    ServerMessage server;
    unsigned short port = 0;
};

// Connect blocks for the handshake while the server needs its event loop, as
// when the two are different programs: the server is driven from a thread of
// its own here. Returns Connect's result.
bool ConnectWhileServerRuns(ClientMessage& client, EventPump& pump)
{
    // These flags are atomic because the connecting thread writes them while the main thread reads
    // them inside the pump.
    std::atomic<bool> done{false};
    std::atomic<bool> connected{false};
    std::thread connecting([&] {
        connected = client.Connect();
        done = true;
    });
    // The main thread keeps pumping so the server can send its challenge and judge the answer
    // while Connect blocks on the other thread.
    pump.Until([&] { return done.load(); }, 20000);
    connecting.join();
    wxLog::FlushActive();  // records of the connecting thread wait for the main thread
    return connected.load();
}

TEST_F(TcpTransportTest, RequestsAndResponsesTravelBothWaysAndEventsArriveOnTheMainThread)
{
    Controller controller(port, "right key");
    // Connect returns once the handshake is done; the server's count and its connection event only
    // arrive later, through the pump.
    ASSERT_TRUE(ConnectWhileServerRuns(controller.transport, pump));
    EXPECT_TRUE(controller.transport.IsConnected(0));
    ASSERT_TRUE(WaitForConnections(1));
    ASSERT_TRUE(pump.Until([&] { return harnessOwner.Count(wxSOCKET_CONNECTION) == 1; }));

    MessageData request(MessageIds::kSetSystemTime);
    request.SetInt("year", 2014);
    request.SetString("empty", "");
    // The last argument of Send picks the connection; 0 is the controller's only connection.
    ASSERT_TRUE(controller.transport.Send(request, false, 0));
    ASSERT_TRUE(pump.Until([&] { return harnessOwner.received.size() == 1; }));
    EXPECT_EQ(harnessOwner.received[0], request);

    MessageData response(ResponseIdFor(MessageIds::kSetSystemTime));
    response.SetInt("status", 0);
    ASSERT_TRUE(server.Send(response, true, 0));
    ASSERT_TRUE(pump.Until([&] { return controller.owner.received.size() == 1; }));
    EXPECT_EQ(controller.owner.received[0], response);

    EXPECT_TRUE(harnessOwner.allOnMainThread);
    EXPECT_TRUE(controller.owner.allOnMainThread);
}

TEST_F(TcpTransportTest, HandshakeDecidesWhetherTheControllerIsTaken)
{
    const struct {
        const char* clientKey;
        bool connected;
    } cases[] = {
        {"right key", true},
        {"wrong key", false},
        {"", false},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Controller controller(port, c.clientKey);
        EXPECT_EQ(ConnectWhileServerRuns(controller.transport, pump), c.connected) << c.clientKey;
        EXPECT_EQ(controller.transport.GetConnectionCount(), c.connected ? 1 : 0) << c.clientKey;
        // The server may still be judging the answer after Connect returns, so the pump waits
        // until no peer is pending before the connection count is checked.
        pump.Until([&] { return server.GetPendingCount() == 0; });
        EXPECT_EQ(server.GetConnectionCount(), c.connected ? 1 : 0) << c.clientKey;
        if (!c.connected) {
            EXPECT_TRUE(log.Has(wxLOG_Error, "failed to authenticate")) << c.clientKey;
            EXPECT_TRUE(log.Has(wxLOG_Error, "refused our key")) << c.clientKey;
            // A refused handshake is logged on both sides, and the right key never appears in the
            // log text.
            EXPECT_FALSE(log.Contains("right key"));
        }
        // Disconnecting every connection with -1 lets the next case start with none, which is why
        // only one wxSOCKET_CONNECTION reaches the owner across the three cases.
        server.Disconnect(-1);
    }
    EXPECT_EQ(harnessOwner.Count(wxSOCKET_CONNECTION), 1);
}

class TcpTransportWithoutKeyTest : public TcpTransportTest {
protected:
    // Starts the fixture with no given key, so the server falls back to the user's key file in the
    // test's configuration folder.
    TcpTransportWithoutKeyTest() : TcpTransportTest(std::nullopt) {}
};

// Without a given key the server and a controller of the same user share the
// user's own key; a controller that knows another key, or whose user has
// another key file, is refused.
TEST_F(TcpTransportWithoutKeyTest, ALoopbackControllerOfTheSameUserIsTakenAndNoOtherKey)
{
    Controller controller(port, std::nullopt);
    EXPECT_TRUE(ConnectWhileServerRuns(controller.transport, pump));
    EXPECT_TRUE(WaitForConnections(1));

    // A controller given a key of its own is refused, because the server is using the key from the
    // user's file.
    Controller withKey(port, "some key");
    EXPECT_FALSE(ConnectWhileServerRuns(withKey.transport, pump));

    TempDir otherUsersConfig;
    // With the configuration folder pointed elsewhere, the next controller gets a different key
    // file, and the server does not share that key.
    ScopedEnv otherUser("XDG_CONFIG_HOME", otherUsersConfig.Path().string());
    Controller otherKeyFile(port, std::nullopt);
    EXPECT_FALSE(ConnectWhileServerRuns(otherKeyFile.transport, pump));
}

// The user's own key: made once, owner-only, the same on every later call; a
// given key wins; a key file that others may read is not used, and a server
// without a usable key does not listen at all.
TEST(UserHarnessKeyTest, MadeOnceOwnerOnlyAndRefusedWhenOthersMayReadIt)
{
    TempDir config;
    ScopedEnv folder("XDG_CONFIG_HOME", config.Path().string());
    ScopedEnv noKey("BENCHMARK_HARNESS_KEY", std::nullopt);
    // With no given key, the first call makes the key file; the second call reads the same
    // 64-character key back.
    const wxString key = PeerAuthentication::HarnessKey();
    EXPECT_EQ(key.length(), 64u);
    EXPECT_EQ(PeerAuthentication::HarnessKey(), key);
    // HarnessKeyIsShared is false for the user's own file key and true once a key is given through
    // the environment.
    EXPECT_FALSE(PeerAuthentication::HarnessKeyIsShared());
    const std::filesystem::path file = UserHarnessKey::FileName().ToStdString();
    EXPECT_EQ(file, config.Path() / "velmora" / "harness.key");
    // Masking with perms::all keeps only the permission bits, which must be exactly owner read and
    // owner write.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    {
        ScopedEnv given("BENCHMARK_HARNESS_KEY", "given key");
        EXPECT_EQ(PeerAuthentication::HarnessKey(), "given key");
        EXPECT_TRUE(PeerAuthentication::HarnessKeyIsShared());
    }

    // Once group and others may read the file, HarnessKey no longer uses it: it returns empty text
    // and logs why.
    std::filesystem::permissions(file, std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    LogCapture log;
    EXPECT_TRUE(PeerAuthentication::HarnessKey().empty());
    EXPECT_TRUE(log.Contains("others may use it")) << log.All();
    SocketOwner owner(MessageIds::kHarnessEventId);
    ServerMessage server(&owner, MessageIds::kHarnessEventId, "127.0.0.1", 0);
    // With no usable key the server refuses to listen and logs that it has none.
    EXPECT_FALSE(server.Connect());
    EXPECT_TRUE(log.Contains("no harness key")) << log.All();
}

// A key given as a file (how a fleet host gets it): its first line is the
// key, and only while the file is the user's alone.
TEST(UserHarnessKeyTest, AGivenKeyFileIsUsedOnlyWhileNobodyElseMayReadIt)
{
    TempDir config;
    ScopedEnv folder("XDG_CONFIG_HOME", config.Path().string());
    ScopedEnv noKey("BENCHMARK_HARNESS_KEY", std::nullopt);
    // The key is the file's first line without its newline, with the spaces kept.
    config.Write("given.key", "a key with spaces\n");
    const std::filesystem::path file = config.Path() / "given.key";
    // The file is set to owner read and owner write before use, since a key file that others may
    // read is refused.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ScopedEnv given("BENCHMARK_HARNESS_KEY_FILE", file.string());
    EXPECT_EQ(PeerAuthentication::HarnessKey(), "a key with spaces");
    EXPECT_TRUE(PeerAuthentication::HarnessKeyIsShared());

    std::filesystem::permissions(file, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
    LogCapture log;
    EXPECT_TRUE(PeerAuthentication::HarnessKey().empty());
    EXPECT_TRUE(log.Contains("others may use it")) << log.All();
    // The log explains the refusal without showing any of the key's text.
    EXPECT_FALSE(log.Contains("a key with spaces")) << log.All();
}

TEST_F(TcpTransportTest, MessagesBeforeAuthenticationAreDroppedWithALogLine)
{
    LogCapture log;
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    MessageData challenge;
    // The server speaks first: a newly connected peer is sent the challenge before anything else.
    ASSERT_TRUE(peer.ReadMessage(pump, challenge));
    EXPECT_EQ(challenge.GetId(), PeerAuthentication::kChallenge);

    // Both requests are sent before any answer, so each is dropped and logged, nothing reaches the
    // owner, and the peer stays pending.
    peer.WriteMessage(MessageData(MessageIds::kGetVersion));
    peer.WriteMessage(MessageData(MessageIds::kHalt));
    ASSERT_TRUE(pump.Until([&] { return log.Contains("dropped message 16385"); }));
    EXPECT_TRUE(log.Has(wxLOG_Warning, "dropped message 4118"));
    EXPECT_TRUE(harnessOwner.notifications.empty());
    EXPECT_EQ(server.GetConnectionCount(), 0);
    EXPECT_EQ(server.GetPendingCount(), 1);

    // The same peer may still answer the challenge, and is then served.
    wxString nonce;
    challenge.GetString("nonce", nonce);
    MessageData answer(PeerAuthentication::kAnswer);
    answer.SetString("mac", PeerAuthentication::Answer("right key", nonce));
    MessageData request(MessageIds::kGetVersion);
    // The answer and the request go out in one write; the server must authenticate from the first
    // frame and then deliver the second.
    peer.Write(RawPeer::Frame(answer) + RawPeer::Frame(request));
    ASSERT_TRUE(pump.Until([&] { return harnessOwner.received.size() == 1; }));
    EXPECT_EQ(harnessOwner.received[0].GetId(), MessageIds::kGetVersion);
    EXPECT_EQ(harnessOwner.Count(wxSOCKET_CONNECTION), 1);
}

TEST_F(TcpTransportTest, APeerThatNeverAnswersIsClosedAfterTheTimeOut)
{
    LogCapture log;
    // A short time-out means the peer that never answers is closed quickly.
    server.SetAuthenticationTimeout(200);
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    EXPECT_TRUE(peer.ClosedByPeer(pump));
    EXPECT_TRUE(log.Has(wxLOG_Error, "did not authenticate in time"));
    // Once it is closed, the peer no longer counts as pending.
    EXPECT_EQ(server.GetPendingCount(), 0);
}

TEST_F(TcpTransportTest, OnlyALimitedNumberOfPeersMayWaitToAuthenticate)
{
    LogCapture log;
    std::vector<std::unique_ptr<RawPeer>> waiting;
    // The test waits until each new peer shows as pending, so all kMaxPending slots are really
    // taken before the extra peer connects.
    for (size_t i = 0; i < ServerMessage::kMaxPending; ++i) {
        waiting.push_back(std::make_unique<RawPeer>());
        ASSERT_TRUE(waiting.back()->Connect(port));
        ASSERT_TRUE(pump.Until([&] { return server.GetPendingCount() == static_cast<int>(i + 1); }));
    }
    RawPeer extra;
    ASSERT_TRUE(extra.Connect(port));
    // The extra peer is closed at once, and the refusal is logged.
    EXPECT_TRUE(extra.ClosedByPeer(pump));
    EXPECT_TRUE(log.Has(wxLOG_Error, "too many connections are waiting"));

    // Once one of them has authenticated, there is room again.
    ASSERT_TRUE(waiting.front()->Authenticate(pump, "right key"));
    RawPeer next;
    ASSERT_TRUE(next.Connect(port));
    EXPECT_TRUE(next.Authenticate(pump, "right key"));
}

TEST_F(TcpTransportTest, ListeningAgainKeepsTheListenerAndItsPendingPeers)
{
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(pump.Until([&] { return server.GetPendingCount() == 1; }));
    // Calling Connect on a server that is already listening with no controller keeps the same port
    // and the pending peer, which can still authenticate.
    EXPECT_TRUE(server.Connect());
    EXPECT_EQ(server.GetListeningPort(), port);
    EXPECT_TRUE(peer.Authenticate(pump, "right key"));
    EXPECT_TRUE(WaitForConnections(1));
    EXPECT_FALSE(server.Connect());  // not while a controller is connected
}

TEST_F(TcpTransportTest, AWrongAnswerClosesTheConnection)
{
    LogCapture log;
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    // A wrong answer fails the handshake and the server closes the socket; no event reaches the
    // owner.
    EXPECT_FALSE(peer.Authenticate(pump, "guess"));
    EXPECT_TRUE(peer.ClosedByPeer(pump));
    EXPECT_EQ(server.GetPendingCount(), 0);
    EXPECT_TRUE(harnessOwner.notifications.empty());
}

TEST_F(TcpTransportTest, FramesSplitOrJoinedOnTheWireAreDeliveredWhole)
{
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(peer.Authenticate(pump, "right key"));
    ASSERT_TRUE(WaitForConnections(1));

    MessageData first(MessageIds::kSetSystemTime);
    first.SetInt("year", 2014);
    const std::string frame = RawPeer::Frame(first);
    // The first write holds half of the 4-byte length. The second finishes the length and adds
    // five bytes of text, and the rest comes last. Nothing is delivered until the final piece
    // arrives.
    peer.Write(frame.substr(0, 2));
    pump.Until([] { return false; }, 50);
    peer.Write(frame.substr(2, 7));
    pump.Until([] { return false; }, 50);
    EXPECT_TRUE(harnessOwner.received.empty());
    peer.Write(frame.substr(9));
    ASSERT_TRUE(pump.Until([&] { return harnessOwner.received.size() == 1; }));
    EXPECT_EQ(harnessOwner.received[0], first);

    MessageData second(MessageIds::kGetVersion);
    MessageData third(MessageIds::kVolumeCheck);
    third.SetString("label", "DATA");
    // Two frames in one write are delivered as two messages, in order, and no data is left behind.
    peer.Write(RawPeer::Frame(second) + RawPeer::Frame(third));
    ASSERT_TRUE(pump.Until([&] { return harnessOwner.received.size() == 3; }));
    EXPECT_EQ(harnessOwner.received[1], second);
    EXPECT_EQ(harnessOwner.received[2], third);
    EXPECT_FALSE(server.HasData(0));
}

TEST_F(TcpTransportTest, ALengthBeyondAnyMessageEndsTheConnection)
{
    LogCapture log;
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(peer.Authenticate(pump, "right key"));
    ASSERT_TRUE(WaitForConnections(1));
    // The length 0xFFFFFFFF is far beyond any accepted length. The server logs the error, drops
    // the connection and tells the owner once, without delivering the trailing text.
    peer.Write(Bytes({0xFF, 0xFF, 0xFF, 0xFF}) + "4118");
    ASSERT_TRUE(pump.Until([&] { return harnessOwner.Count(wxSOCKET_LOST) == 1; }));
    EXPECT_TRUE(harnessOwner.received.empty());
    EXPECT_FALSE(server.IsConnected(0));
    EXPECT_TRUE(log.Has(wxLOG_Error, "frame too long"));
    EXPECT_TRUE(peer.ClosedByPeer(pump));
}

TEST_F(TcpTransportTest, ASendThatFailsOnAWorkerThreadIsReportedAsALossOnTheMainThread)
{
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(peer.Authenticate(pump, "right key"));
    ASSERT_TRUE(WaitForConnections(1));
    // The sends below run only after the peer has gone away.
    peer.Abort();
    ::usleep(50000);  // the reset reaches the server's socket

    LogCapture log;
    bool sent = true;
    std::thread worker([&] {
        MessageData status(MessageIds::kStatus);
        // The loop stops at the first send that fails, so sent ends false.
        for (int i = 0; i < 10 && sent; ++i)
            sent = server.Send(status, false, 0);
    });
    worker.join();
    EXPECT_FALSE(sent);
    EXPECT_FALSE(server.IsConnected(0));
    ASSERT_TRUE(pump.Until([&] { return harnessOwner.Count(wxSOCKET_LOST) == 1; }));
    // Extra rounds of pumping show that the loss is reported only once, however many sends failed.
    pump.Until([] { return false; }, 50);
    EXPECT_EQ(harnessOwner.Count(wxSOCKET_LOST), 1);
    EXPECT_TRUE(harnessOwner.allOnMainThread);
    // Flushing brings the worker's log records over to the main thread before the log is checked.
    wxLog::FlushActive();
    EXPECT_TRUE(log.Has(wxLOG_Error, "failed to send message 65536"));
}

TEST_F(TcpTransportTest, NonAsciiTextArrivesAsItsLowByte)
{
    Controller controller(port, "right key");
    ASSERT_TRUE(ConnectWhileServerRuns(controller.transport, pump));
    MessageData request(MessageIds::kVolumeCheck);
    request.SetString("label", wxString::FromUTF8("Daten-\xC3\xA9-\xE4\xB8\xAD"));
    ASSERT_TRUE(controller.transport.Send(request, false, 0));
    ASSERT_TRUE(pump.Until([&] { return harnessOwner.received.size() == 1; }));
    wxString label;
    harnessOwner.received[0].GetString("label", label);
    // Worked example: é is U+00E9, whose low byte is the same value, 0xE9. U+4E2D has the low byte
    // 0x2D, which is '-', so the label arrives as "Daten-", then é, then two hyphens.
    EXPECT_EQ(label, wxString("Daten-") + wxUniChar(0xE9) + "--");
}

TEST_F(TcpTransportTest, ConnectionsAreIndexedInOrderAndALaterOneIsServedOnceItIsFirst)
{
    Controller first(port, "right key");
    Controller second(port, "right key");
    Controller third(port, "right key");
    // Each controller connects while the earlier ones stay connected, so they get indexes 0, 1 and
    // 2 in the order they connected.
    ASSERT_TRUE(ConnectWhileServerRuns(first.transport, pump));
    ASSERT_TRUE(WaitForConnections(1));
    ASSERT_TRUE(ConnectWhileServerRuns(second.transport, pump));
    ASSERT_TRUE(WaitForConnections(2));
    ASSERT_TRUE(ConnectWhileServerRuns(third.transport, pump));
    ASSERT_TRUE(WaitForConnections(3));

    MessageData toSecond(MessageIds::kLogMessage);
    toSecond.SetString("msg", "for the second");
    ASSERT_TRUE(server.Send(toSecond, true, 1));
    ASSERT_TRUE(pump.Until([&] { return second.owner.received.size() == 1; }));
    EXPECT_TRUE(first.owner.received.empty());
    // Only indexes 0 to 2 exist, so sending to index 3 fails.
    EXPECT_FALSE(server.Send(toSecond, true, 3));

    // What the second controller sends waits until it is connection 0.
    MessageData waiting(MessageIds::kGetVersion);
    ASSERT_TRUE(second.transport.Send(waiting, false, 0));
    pump.Until([] { return false; }, 50);
    // Only messages from connection 0 reach the owner; the second controller's request is held
    // back.
    EXPECT_TRUE(harnessOwner.received.empty());

    // A third controller leaving is handled by the transport alone.
    third.transport.Disconnect(-1);
    ASSERT_TRUE(WaitForConnections(2));
    // Losing a connection other than 0 removes it without telling the owner.
    EXPECT_EQ(harnessOwner.Count(wxSOCKET_LOST), 0);

    // The first one leaving is the owner's to handle; its entry stays until then.
    first.transport.Disconnect(0);
    ASSERT_TRUE(pump.Until([&] { return harnessOwner.Count(wxSOCKET_LOST) == 1; }));
    EXPECT_FALSE(server.IsConnected(0));
    EXPECT_FALSE(server.Send(toSecond, true, 0));
    // The lost first connection keeps its entry at index 0, so the count is still 2, and sends to
    // index 0 fail until the owner disconnects it.
    EXPECT_EQ(server.GetConnectionCount(), 2);

    // Then the second is served, starting with what it sent while it waited.
    EXPECT_TRUE(server.Disconnect(0));
    ASSERT_TRUE(pump.Until([&] { return harnessOwner.received.size() == 1; }));
    EXPECT_EQ(harnessOwner.received[0], waiting);
    MessageData next(MessageIds::kCheckpoint);
    ASSERT_TRUE(second.transport.Send(next, false, 0));
    ASSERT_TRUE(pump.Until([&] { return harnessOwner.received.size() == 2; }));
    EXPECT_EQ(harnessOwner.received[1], next);
    EXPECT_TRUE(server.Disconnect(0));
    // The last Disconnect(0) removes the second controller; with no connections left, one more
    // call returns false.
    EXPECT_FALSE(server.Disconnect(0));
}

TEST_F(TcpTransportTest, TheControllerHearsWhenTheServerDropsIt)
{
    Controller controller(port, "right key");
    ASSERT_TRUE(ConnectWhileServerRuns(controller.transport, pump));
    ASSERT_TRUE(WaitForConnections(1));
    // A client that already holds a connection refuses another Connect.
    EXPECT_FALSE(controller.transport.Connect());  // one connection at a time
    server.Disconnect(0);
    ASSERT_TRUE(pump.Until([&] { return controller.owner.Count(wxSOCKET_LOST) == 1; }));
    EXPECT_FALSE(controller.transport.IsConnected(0));
    EXPECT_FALSE(controller.transport.Send(MessageData(MessageIds::kGetVersion), false, 0));
    // Disconnect on a client whose connection was already lost still returns true and leaves a
    // connection count of 0.
    EXPECT_TRUE(controller.transport.Disconnect(0));
    EXPECT_EQ(controller.transport.GetConnectionCount(), 0);
}

TEST_F(TcpTransportTest, FramesSentFromSeveralThreadsStayWhole)
{
    Controller controller(port, "right key");
    ASSERT_TRUE(ConnectWhileServerRuns(controller.transport, pump));
    ASSERT_TRUE(WaitForConnections(1));
    // Each message carries 20,000 characters, so if a frame's writes from the two threads were
    // interleaved, the frames would no longer be whole.
    const wxString bulk(20000, 'b');
    auto sendMany = [&](int id) {
        for (int i = 0; i < 50; ++i) {
            MessageData status(id);
            status.SetString("statusmessage", bulk);
            server.Send(status, false, 0);
        }
    };
    std::thread worker(sendMany, MessageIds::kStatus);
    sendMany(MessageIds::kLogMessage);
    worker.join();
    // Each of the two threads sends fifty messages, and all hundred must arrive whole.
    ASSERT_TRUE(pump.Until([&] { return controller.owner.received.size() == 100; }));
    for (const MessageData& message : controller.owner.received) {
        wxString text;
        EXPECT_TRUE(message.GetString("statusmessage", text));
        EXPECT_EQ(text, bulk);
    }
}

TEST(ClientMessageTest, ConnectGivesUpAfterItsTimeOutWhenNoHarnessAnswers)
{
    const ScopedEnv key("BENCHMARK_HARNESS_KEY", "client key");  // no key file made in the home folder
    EventPump pump;
    RawPeer silent;
    const unsigned short port = silent.Listen();  // the kernel accepts; nobody speaks
    ClientMessage client(nullptr, MessageIds::kControllerEventId, "127.0.0.1", port);
    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    // The time bounds require Connect to wait at least 1.9 seconds, and less than ten, before it
    // gives up.
    EXPECT_FALSE(client.Connect());
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    EXPECT_LT(waited, std::chrono::seconds(10));
    EXPECT_EQ(client.GetConnectionCount(), 0);
    EXPECT_TRUE(log.Has(wxLOG_Error, "did not send a harness challenge"));
}

TEST(ClientMessageTest, ConnectGivesUpAfterItsTimeOutWhenTheConnectionIsNotTaken)
{
    const ScopedEnv key("BENCHMARK_HARNESS_KEY", "client key");  // no key file made in the home folder
    RawPeer full;
    const unsigned short port = full.Listen(0);
    std::vector<std::unique_ptr<RawPeer>> queued;
    for (int i = 0; i < 3; ++i) {
        queued.push_back(std::make_unique<RawPeer>());
        // Three connections queued without waiting sit on the listener, so the client's own
        // connection is not taken in time.
        queued.back()->ConnectWithoutWaiting(port);
    }
    ClientMessage client(nullptr, MessageIds::kControllerEventId, "127.0.0.1", port);
    LogCapture log;
    // The wait must not run the program's event handlers: a timer due
    // meanwhile fires only once the event loop runs again.
    EventPump pump;
    wxEvtHandler handler;
    bool fired = false;
    handler.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { fired = true; });
    wxTimer timer(&handler);
    // The timer is due 50 ms in, well inside Connect's wait.
    timer.StartOnce(50);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.Connect());
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    EXPECT_LT(waited, std::chrono::seconds(10));
    EXPECT_TRUE(log.Contains("no harness answered"));
    // The timer has not fired, so Connect's wait ran no event handlers; the pump then fires it.
    EXPECT_FALSE(fired);
    EXPECT_TRUE(pump.Until([&] { return fired; }));
}

TEST(ClientMessageTest, ConnectFailsAtOnceWithoutAListenerOrAHost)
{
    const ScopedEnv key("BENCHMARK_HARNESS_KEY", "client key");  // no key file made in the home folder
    RawPeer closed;
    // The port was bound and then closed, so nothing listens on it and a connect to it is refused
    // at once.
    const unsigned short port = closed.Listen();
    closed.Close();
    LogCapture log;
    const struct {
        const char* host;
        unsigned short port;
    } cases[] = {{"127.0.0.1", port}, {"", port}, {"no-such-host.invalid", port}};
    for (const auto& c : cases) {
        ClientMessage client(nullptr, MessageIds::kControllerEventId, c.host, c.port);
        // Each case must fail inside Connect without any wait, and the client then can neither
        // report a connection nor send; one case is a host in the reserved .invalid domain, which
        // never resolves.
        EXPECT_FALSE(client.Connect()) << c.host;
        EXPECT_FALSE(client.IsConnected(-1)) << c.host;
        EXPECT_FALSE(client.Send(MessageData(MessageIds::kGetVersion), false, 0)) << c.host;
    }
}

}  // namespace

namespace {

// Folders anyone may pass through and list, as a configuration folder often
// is: then only a file's own mode keeps another account out.
void OpenToEveryone(std::initializer_list<std::filesystem::path> folders)
{
    using std::filesystem::perms;
    // Owner all, plus read and pass-through for group and others, means the folders themselves do
    // not keep another account away from the key file.
    for (const auto& folder : folders)
        std::filesystem::permissions(folder, perms::owner_all | perms::group_read | perms::group_exec
                                                 | perms::others_read | perms::others_exec);
}

// In a forked child of a test run as root: goes on as the account nobody.
bool BecomeAnotherAccount()
{
    constexpr uid_t kNobody = 65534;
    // The group is changed first, because once the user id is no longer root the process may not
    // change its group any more.
    return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

}  // namespace

// A server started without a key, driven over loopback by a process of
// another account and by one of its own user: the other account cannot read
// the user's key, answers the challenge with a key of its own and hears
// nothing but the challenge, the refusal and a closed connection; its request never
// reaches the harness. The same user is taken and answered. Needs root to
// act as another account.
TEST_F(TcpTransportWithoutKeyTest, AnotherAccountGetsNoResponseAndTheSameUserDoes)
{
    // The test is skipped unless it runs as root, since only root can switch to another account.
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another account needs root";
    const std::string keyFile = UserHarnessKey::FileName().ToStdString();
    // With the folders opened up, the key file's own owner-only mode is the only barrier left.
    OpenToEveryone({m_configFolder.Path(), std::filesystem::path(keyFile).parent_path()});
    ASSERT_TRUE(std::filesystem::exists(keyFile));
    LogCapture log;

    // What the other account sends, made before the fork: after it the child
    // only makes system calls.
    MessageData guess(PeerAuthentication::kAnswer);
    guess.SetString("mac", PeerAuthentication::Answer("a key of its own", "any nonce"));
    // The guessed answer and a request are framed before the fork, so the child needs no library
    // calls after it.
    const std::string sent = RawPeer::Frame(guess) + RawPeer::Frame(MessageData(MessageIds::kGetVersion));
    int wire[2];
    // The pipe carries every byte the child hears back to the parent, which checks them after the
    // child exits.
    ASSERT_EQ(::pipe(wire), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(wire[0]);
        if (!BecomeAnotherAccount())
            ::_exit(2);
        // The child ends with 3 unless opening the key fails for lack of permission; both a
        // successful open and any other error count as failure.
        if (::open(keyFile.c_str(), O_RDONLY) >= 0 || errno != EACCES)
            ::_exit(3);
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = RawPeer::Loopback(port);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(4);
        ::send(fd, sent.data(), sent.size(), MSG_NOSIGNAL);
        char chunk[4096];
        for (;;) {  // everything the server says, until it closes or ten seconds pass
            pollfd waiting{fd, POLLIN, 0};
            if (::poll(&waiting, 1, 10000) <= 0)
                ::_exit(5);
            const ssize_t count = ::recv(fd, chunk, sizeof chunk, 0);
            // The connection being closed, or a receive error, ends the child with 0, the expected
            // result.
            if (count <= 0)
                ::_exit(0);
            if (::write(wire[1], chunk, static_cast<size_t>(count)) != count)
                ::_exit(6);
        }
    }
    ::close(wire[1]);
    int status = -1;
    // The parent waits with WNOHANG inside the pump, because the server on this thread must keep
    // running to answer the child.
    ASSERT_TRUE(pump.Until([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 30000));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no other account, 3: it read the key, 4: no connection, 5: left open";

    std::string heard;
    char chunk[4096];
    // The child has exited, so its write end is closed and the read stops at the end of the data.
    for (ssize_t count; (count = ::read(wire[0], chunk, sizeof chunk)) > 0;)
        heard.append(chunk, static_cast<size_t>(count));
    ::close(wire[0]);
    wxString text;
    // The first frame must be the challenge, the second must be the result with a nonzero status,
    // and nothing may follow them.
    ASSERT_EQ(SocketMessage::TakeFrame(heard, text), SocketMessage::FrameResult::Complete);
    MessageData challenge;
    challenge.Deserialize(text);
    EXPECT_EQ(challenge.GetId(), PeerAuthentication::kChallenge);
    ASSERT_EQ(SocketMessage::TakeFrame(heard, text), SocketMessage::FrameResult::Complete);
    MessageData verdict;
    verdict.Deserialize(text);
    int refused = 0;
    EXPECT_EQ(verdict.GetId(), PeerAuthentication::kResult);
    EXPECT_TRUE(verdict.GetInt("status", refused) && refused != 0);
    EXPECT_TRUE(heard.empty()) << "the other account heard more than the challenge and the refusal";
    EXPECT_TRUE(harnessOwner.received.empty());
    // The refusal is logged, and no message from the other account reached the owner.
    EXPECT_TRUE(log.Has(wxLOG_Error, "failed to authenticate")) << log.All();

    RawPeer sameUser;
    ASSERT_TRUE(sameUser.Connect(port));
    // The same user reads the key file, authenticates with it and gets an answer to its request.
    ASSERT_TRUE(sameUser.Authenticate(pump, PeerAuthentication::HarnessKey()));
    sameUser.WriteMessage(MessageData(MessageIds::kGetVersion));
    ASSERT_TRUE(pump.Until([&] { return harnessOwner.received.size() == 1; }));
    MessageData response(ResponseIdFor(MessageIds::kGetVersion));
    response.SetInt("status", 0);
    ASSERT_TRUE(server.Send(response, true, 0));
    MessageData answered;
    ASSERT_TRUE(sameUser.ReadMessage(pump, answered));
    EXPECT_EQ(answered, response);
}

// Another account on the same machine cannot read the user's key, so it
// cannot answer the server's challenge. Needs root to act as another account.
TEST(UserHarnessKeyTest, AnotherAccountCannotReadIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another account needs root";
    TempDir config;
    // The key's folder is made in advance so it can be opened up before the key is written into
    // it.
    std::filesystem::create_directories(config.Path() / "velmora");
    OpenToEveryone({config.Path(), config.Path() / "velmora"});
    ScopedEnv folder("XDG_CONFIG_HOME", config.Path().string());
    ScopedEnv noKey("BENCHMARK_HARNESS_KEY", std::nullopt);
    // This call makes the key file with an owner-only mode.
    ASSERT_FALSE(PeerAuthentication::HarnessKey().empty());
    const std::string file = UserHarnessKey::FileName().ToStdString();

    const pid_t child = ::fork();
    if (child == 0) {
        if (!BecomeAnotherAccount())
            ::_exit(2);
        const int fd = ::open(file.c_str(), O_RDONLY);
        ::_exit(fd < 0 && errno == EACCES ? 0 : 1);
    }
    int status = -1;
    // A blocking wait is enough here, since no server needs pumping.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "another account could open " << file;
}
