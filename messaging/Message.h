#pragma once

#include "MessageData.h"

#include <wx/event.h>
#include <wx/thread.h>

class wxSocketBase;

// The transport between controller and harness, in-process or over TCP. Its
// owner (controller or harness) learns of incoming messages, new connections
// and lost ones through socket events carrying the transport's event id, so
// that both transports are handled by the same code. One lock serialises every
// operation of a transport.
class Message : public wxEvtHandler {
public:
    Message(wxEvtHandler* owner, int eventId) : m_owner(owner), m_eventId(eventId) {}
    ~Message() override = default;

    virtual bool Connect() = 0;
    // An index below 0 means any connection (all of them for Disconnect and Send).
    virtual bool IsConnected(int index) = 0;
    virtual bool Disconnect(int index) = 0;
    // post asks for delivery through the peer's event loop (in-process only).
    virtual bool Send(const MessageData& message, bool post, int index) = 0;
    virtual bool Receive(MessageData& message, int index) = 0;
    virtual bool HasData(int index) = 0;
    virtual int GetConnectionCount() { return 0; }
    virtual int FindConnection(wxSocketBase* /*socket*/) { return -1; }

    wxEvtHandler* GetOwner() const { return m_owner; }
    int GetEventId() const { return m_eventId; }

protected:
    wxEvtHandler* m_owner;
    int m_eventId;
    wxCriticalSection m_lock;
};
