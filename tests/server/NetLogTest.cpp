/*
 * Checks that NetLog passes each log record on to a transport while the window's log, captured
 * here, still receives it. RecordingTransport stands in for the network by appending every
 * accepted message to `sent`, and its `connected` flag lets a test take the controller away. The
 * fixture builds the NetLog over that transport and deletes it in the destructor body, so the
 * NetLog is gone before the transport and the capture are destroyed. Each test then logs through
 * the usual wx calls and inspects `sent` and the capture.
 */
#include "NetLog.h"

#include "LogCapture.h"
#include "Message.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A transport that keeps what is sent on it.
class RecordingTransport : public Message {
public:
    RecordingTransport() : Message(nullptr, MessageIds::kHarnessEventId) {}
    bool Connect() override { return connected = true; }
    // Only index 0 or below counts, so a send aimed at index 1 is refused even while `connected`
    // is true.
    bool IsConnected(int index) override { return connected && index <= 0; }
    // Assigning false and then negating it makes every disconnect report success.
    bool Disconnect(int) override { return !(connected = false); }
    bool Send(const MessageData& message, bool, int index) override
    {
        // A refused send records nothing, and that is how the tests without a controller see that
        // no message travelled.
        if (!IsConnected(index))
            return false;
        sent.push_back(message);
        return true;
    }
    bool Receive(MessageData&, int) override { return false; }
    bool HasData(int) override { return false; }

    bool connected = true;
    std::vector<MessageData> sent;
};

// The window's log (a capture here) with the network log in front of it.
class NetLogTest : public testing::Test {
protected:
    NetLogTest() : netLog(new NetLog(&transport)) {}
    ~NetLogTest() override { delete netLog; }

    wxString SentText(size_t index) const
    {
        wxString text;
        // at() throws on a missing index rather than reading past the end; the text is taken from
        // the message's "msg" field.
        transport.sent.at(index).GetString("msg", text);
        return text;
    }

    LogCapture window;
    RecordingTransport transport;
    NetLog* netLog;
};

TEST_F(NetLogTest, EveryLevelTravelsWithItsMessageIdAndStaysInTheWindow)
{
    const struct {
        wxLogLevel level;
        int id;
    } cases[] = {
        {wxLOG_Error, MessageIds::kLogError},     {wxLOG_Warning, MessageIds::kLogWarning},
        {wxLOG_Message, MessageIds::kLogMessage}, {wxLOG_Status, MessageIds::kLogMessage},
        {wxLOG_Info, MessageIds::kLogVerbose},    {wxLOG_Debug, MessageIds::kLogVerbose},
    };
    for (const auto& c : cases) {
        // Cleared on each round, so a size of 1 means exactly the one record of this level.
        transport.sent.clear();
        wxLogGeneric(c.level, "%s: level %d", "Harness::Test", static_cast<int>(c.level));
        const wxString text = wxString::Format("Harness::Test: level %d", static_cast<int>(c.level));
        ASSERT_EQ(transport.sent.size(), 1u) << c.level;
        EXPECT_EQ(transport.sent[0].GetId(), c.id) << c.level;
        // The sent copy carries a "Server: " prefix that the window's copy does not have.
        EXPECT_EQ(SentText(0), "Server: " + text);
        EXPECT_TRUE(window.Has(c.level, text)) << c.level;
    }
}

TEST_F(NetLogTest, VerboseRecordsTravelOnlyWhileVerboseLoggingIsOn)
{
    // With verbose off, wx drops wxLogVerbose records before any target sees them, so neither the
    // transport nor the window gets "quiet".
    wxLog::SetVerbose(false);
    wxLogVerbose("quiet");
    EXPECT_TRUE(transport.sent.empty());
    wxLog::SetVerbose(true);
    wxLogVerbose("loud");
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_EQ(transport.sent[0].GetId(), MessageIds::kLogVerbose);
}

TEST_F(NetLogTest, WithoutAControllerRecordsOnlyReachTheWindow)
{
    transport.connected = false;
    wxLogError("nobody listens");
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_TRUE(window.Has(wxLOG_Error, "nobody listens"));

    transport.connected = true;
    // After Detach a connected transport still gets nothing, but the window keeps receiving
    // records.
    netLog->Detach();
    wxLogError("transport gone");
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_TRUE(window.Has(wxLOG_Error, "transport gone"));
}

TEST_F(NetLogTest, RecordsAboveTheLogLevelAreNotSent)
{
    wxLog::SetLogLevel(wxLOG_Warning);
    wxLogMessage("below the level");
    // Restored before the assertion so that a failure cannot leave the raised level for later
    // tests.
    wxLog::SetLogLevel(wxLOG_Max);
    EXPECT_TRUE(transport.sent.empty());
}

TEST(ServerLogFormatterTest, LinesBeginWithTheirTimeInBrackets)
{
    wxLogRecordInfo info;
    // A local time in milliseconds, formatted back into the same local wall-clock time in the
    // expected text.
    info.timestampMS = wxDateTime(6, wxDateTime::May, 2014, 13, 45, 0).GetValue().GetValue();
    const ServerLogFormatter formatter;
    EXPECT_EQ(formatter.Format(wxLOG_Message, "text", info), "[2014-05-06 13:45:00] text");
    EXPECT_EQ(formatter.Format(wxLOG_Error, "text", info), "[2014-05-06 13:45:00] Error: text");
}

}  // namespace
