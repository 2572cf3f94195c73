/*
 * Creates the client transport to a remote harness; the object is allocated with new and handed to
 * the caller.
 */
#include "RemoteHarness.h"

#include "ClientMessage.h"
#include "Controller.h"
#include "MessageIds.h"
#include "PeerAuthentication.h"

Message* CreateRemoteHarnessTransport(Controller& controller, const wxString& address)
{
    return new ClientMessage(&controller, MessageIds::kControllerEventId, address, HarnessPort());
}
