/*
 * Tests the in-process transport that links a controller side and a harness side. Each side is a
 * LocalMessage that knows its peer and raises socket events with its own id on an owner, and the
 * owner pulls the waiting message with Receive. The tests connect the sides and send messages in
 * two ways: posted, which arrive when the event pump runs, or immediate, which are handled before
 * Send returns. They then check ordering, disconnection, the move from a worker thread to the main
 * thread, and what happens when a peer is missing or destroyed.
 */
#include "LocalMessage.h"

#include "EventPump.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// An owner that records the socket events it is given and, on input, takes
// the waiting message from its transport as the controller and harness do.
class RecordingOwner : public wxEvtHandler {
public:
    explicit RecordingOwner(int eventId)
    {
        // Binding to the event id means this owner only sees events raised with that id, so one
        // side's owner never picks up the other side's events.
        Bind(wxEVT_SOCKET, &RecordingOwner::OnSocket, this, eventId);
    }

    void SetTransport(LocalMessage* transport) { m_transport = transport; }

    std::vector<wxSocketNotify> notifications;
    std::vector<MessageData> received;

private:
    void OnSocket(wxSocketEvent& event)
    {
        // The notification is recorded before any attempt to read, so lost-connection events show
        // up here even though they carry no message.
        notifications.push_back(event.GetSocketEvent());
        MessageData message;
        if (event.GetSocketEvent() == wxSOCKET_INPUT && m_transport != nullptr &&
            m_transport->Receive(message))
            received.push_back(message);
    }

    // Stays null until SetTransport is called; input events that arrive before then are recorded,
    // but nothing is received.
    LocalMessage* m_transport = nullptr;
};

// The controller's side and the harness's side, built as the runner does.
class LocalMessageTest : public testing::Test {
protected:
    // Members are built in declaration order. The pump comes first, so its event loop is active.
    // The owners come before the sides that point at them. The controller side comes before the
    // harness side, which takes it as its peer.
    LocalMessageTest()
        : controllerOwner(MessageIds::kControllerEventId),
          harnessOwner(MessageIds::kHarnessEventId),
          controllerSide(&controllerOwner, MessageIds::kControllerEventId),
          harnessSide(&harnessOwner, MessageIds::kHarnessEventId, &controllerSide)
    {
        controllerOwner.SetTransport(&controllerSide);
        harnessOwner.SetTransport(&harnessSide);
    }

    void ConnectBoth()
    {
        // Connect succeeds only once per side, so tests that connect a side by hand do not call
        // this helper.
        ASSERT_TRUE(harnessSide.Connect());
        ASSERT_TRUE(controllerSide.Connect());
    }

    static MessageData Request(int id, const wxString& key, const wxString& value)
    {
        MessageData message(id);
        message.SetString(key, value);
        return message;
    }

    EventPump pump;
    RecordingOwner controllerOwner;
    RecordingOwner harnessOwner;
    LocalMessage controllerSide;
    LocalMessage harnessSide;
};

TEST_F(LocalMessageTest, PeersRecordEachOther)
{
    EXPECT_EQ(harnessSide.GetPeer(), &controllerSide);
    EXPECT_EQ(controllerSide.GetPeer(), &harnessSide);
}

TEST_F(LocalMessageTest, ConnectNeedsAPeerAndSucceedsOnce)
{
    EXPECT_TRUE(harnessSide.Connect());
    // A second Connect on a side that is already connected is refused, and connecting one side
    // leaves its peer's connection count at 0.
    EXPECT_FALSE(harnessSide.Connect());
    EXPECT_TRUE(harnessSide.IsConnected());
    EXPECT_EQ(harnessSide.GetConnectionCount(), 1);
    EXPECT_EQ(controllerSide.GetConnectionCount(), 0);

    RecordingOwner owner(5);
    LocalMessage lonely(&owner, 5);
    // A side built without a peer can neither connect nor send, and looking up any connection on
    // it gives -1.
    EXPECT_FALSE(lonely.Connect());
    EXPECT_FALSE(lonely.Send(MessageData(0x1001), true));
    EXPECT_EQ(lonely.FindConnection(nullptr), -1);
}

TEST_F(LocalMessageTest, PostedMessagesArriveThroughTheEventLoop)
{
    ConnectBoth();
    LogCapture log;
    ASSERT_TRUE(controllerSide.Send(Request(0x1005, "section", "scripts"), true));
    // A posted message is only queued on the receiving side: nothing reaches the owner until the
    // pump runs, yet HasData already reports it.
    EXPECT_TRUE(harnessOwner.received.empty());
    EXPECT_TRUE(harnessSide.HasData());
    EXPECT_TRUE(log.Has(wxLOG_Info, "LocalMessage::Enqueue: send a message by posting an event"));

    ASSERT_TRUE(pump.Until([&] { return !harnessOwner.received.empty(); }));
    ASSERT_EQ(harnessOwner.received.size(), 1u);
    EXPECT_EQ(harnessOwner.received[0], Request(0x1005, "section", "scripts"));
    EXPECT_FALSE(harnessSide.HasData());
}

TEST_F(LocalMessageTest, ImmediateMessagesAreHandledBeforeSendReturns)
{
    ConnectBoth();
    LogCapture log;
    MessageData status(MessageIds::kStatus);
    status.SetBool("progressValid", true);
    ASSERT_TRUE(harnessSide.Send(status, false));
    // The owner already holds the message when Send returns, with no pumping, because the false
    // flag asks for immediate handling.
    ASSERT_EQ(controllerOwner.received.size(), 1u);
    EXPECT_EQ(controllerOwner.received[0], status);
    EXPECT_TRUE(log.Has(wxLOG_Info, "LocalMessage::Enqueue: process the message immediately"));
}

TEST_F(LocalMessageTest, MessagesAreReceivedInTheOrderSent)
{
    ConnectBoth();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(controllerSide.Send(Request(0x1004, "waittime", wxString::Format("%d", i)), i % 2 == 0));
    ASSERT_TRUE(pump.Until([&] { return harnessOwner.received.size() == 5; }));
    // Immediate ones are taken on the spot, so the owner sees the queue's
    // oldest message each time, whatever the mix of delivery modes.
    for (int i = 0; i < 5; ++i) {
        wxString value;
        harnessOwner.received[i].GetString("waittime", value);
        EXPECT_EQ(value, wxString::Format("%d", i));
    }
}

TEST_F(LocalMessageTest, AMessageToAPeerThatHasNotConnectedIsStillQueued)
{
    ASSERT_TRUE(harnessSide.Connect());
    // The controller side never connected, but its owner still gets the input event and Receive
    // still works there, so the message arrives.
    ASSERT_TRUE(harnessSide.Send(MessageData(0x2001), true));
    ASSERT_TRUE(pump.Until([&] { return !controllerOwner.received.empty(); }));
    EXPECT_EQ(controllerOwner.received[0].GetId(), 0x2001);
}

TEST_F(LocalMessageTest, SendingFromASideThatIsNotConnectedFails)
{
    ASSERT_TRUE(harnessSide.Connect());
    // Only a side that called Connect may send; this attempt is refused and nothing is posted to
    // the harness owner.
    EXPECT_FALSE(controllerSide.Send(MessageData(0x1001), true));
    pump.Until([] { return false; }, 10);
    EXPECT_TRUE(harnessOwner.notifications.empty());
}

TEST_F(LocalMessageTest, DisconnectDropsBothSidesAndTellsThePeerOnce)
{
    ConnectBoth();
    ASSERT_TRUE(controllerSide.Send(MessageData(0x1001), true));
    ASSERT_TRUE(pump.Until([&] { return !harnessOwner.received.empty(); }));
    // This second message is left waiting so the test can check that Disconnect throws it away.
    ASSERT_TRUE(controllerSide.Send(MessageData(0x100A), true));

    // Disconnecting one side also disconnects its peer, which is why the controller side reports
    // that it is not connected too.
    EXPECT_TRUE(harnessSide.Disconnect());
    EXPECT_FALSE(harnessSide.IsConnected());
    EXPECT_FALSE(controllerSide.IsConnected());
    MessageData left;
    EXPECT_FALSE(harnessSide.Receive(left));
    EXPECT_FALSE(controllerSide.Send(MessageData(0x1001), true));
    // A repeated Disconnect on a side that is already disconnected still returns true.
    EXPECT_TRUE(harnessSide.Disconnect());

    // A few rounds of pumping let any posted loss notifications arrive; exactly one wxSOCKET_LOST
    // must have reached the controller's owner.
    pump.Until([] { return false; }, 20);
    EXPECT_EQ(std::count(controllerOwner.notifications.begin(), controllerOwner.notifications.end(), wxSOCKET_LOST),
              1);
}

TEST_F(LocalMessageTest, ASideCanConnectAgainAfterADisconnect)
{
    ConnectBoth();
    ASSERT_TRUE(harnessSide.Disconnect());
    EXPECT_TRUE(harnessSide.Connect());
    EXPECT_TRUE(harnessSide.Send(MessageData(0x2003), true));
}

TEST_F(LocalMessageTest, HasDataIsFalseOnASideThatIsNotConnected)
{
    ASSERT_TRUE(harnessSide.Connect());
    ASSERT_TRUE(harnessSide.Send(MessageData(0x2001), true));
    // HasData reports false on the side that is not connected even while a message waits there,
    // yet Receive still hands the message over.
    EXPECT_FALSE(controllerSide.HasData());
    MessageData message;
    EXPECT_TRUE(controllerSide.Receive(message));
    EXPECT_EQ(message.GetId(), 0x2001);
    EXPECT_FALSE(controllerSide.Receive(message));
    // A failed Receive leaves the passed message as it was.
    EXPECT_EQ(message.GetId(), 0x2001);
}

TEST_F(LocalMessageTest, MessagesSentFromAWorkerThreadArriveOnTheMainThread)
{
    ConnectBoth();
    std::thread::id handledOn;
    // This handler is bound after the owner's own handler, so it runs first; Skip lets the event
    // go on to OnSocket, so the messages are still recorded.
    controllerOwner.Bind(wxEVT_SOCKET, [&](wxSocketEvent& event) {
        handledOn = std::this_thread::get_id();
        event.Skip();
    });
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i)
            harnessSide.Send(Request(MessageIds::kStatus, "progress", wxString::Format("%d", i)), true);
    });
    // All fifty sends finish before pumping starts, so every event was queued from the worker and
    // must be dispatched on the main thread.
    worker.join();
    ASSERT_TRUE(pump.Until([&] { return controllerOwner.received.size() == 50; }));
    EXPECT_EQ(handledOn, std::this_thread::get_id());
    wxString last;
    controllerOwner.received.back().GetString("progress", last);
    EXPECT_EQ(last, "49");
}

TEST_F(LocalMessageTest, ADestroyedPeerIsForgotten)
{
    RecordingOwner owner(7);
    auto* other = new LocalMessage(&owner, 7);
    LocalMessage side(&harnessOwner, 8, other);
    ASSERT_TRUE(side.Connect());
    // Destroying the peer clears the surviving side's pointer to it, so that side reports no peer
    // and refuses to send.
    delete other;
    EXPECT_EQ(side.GetPeer(), nullptr);
    EXPECT_FALSE(side.Send(MessageData(0x2001), true));
}

}  // namespace
