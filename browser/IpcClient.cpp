/*
 * Hands a path to the running instance: the topic of a successful connection delivers it, so the
 * conversation is dropped at once.
 */
#include "IpcClient.h"

#include "IpcConnection.h"

#include <memory>

wxConnectionBase* IpcClient::OnMakeConnection()
{
    return new IpcConnection;
}

bool IpcClient::HandOver(const wxString& service, const wxString& path)
{
    auto client = std::make_unique<IpcClient>();
    std::unique_ptr<wxConnectionBase> connection(client->MakeConnection(kHost, service, path));
    if (!connection)
        return false;
    connection->Disconnect();
    return true;
}
