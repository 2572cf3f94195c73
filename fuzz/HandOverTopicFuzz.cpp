// The topic a second result browser hands over to the running one: every
// topic is taken apart into the paths it carries, none is lost or invented
// (joined again they give the topic back), and they are handed on once.
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"

#include "IpcServer.h"

#include <wx/ipcbase.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzEnvironment::Get();
    const wxString topic = FuzzText(data, size);
    wxEvtHandler owner;
    IpcServer server(&owner, 1);
    wxConnectionBase* connection = server.OnAcceptConnection(topic);
    FUZZ_CHECK(connection != nullptr, "every topic is accepted");
    owner.ProcessPendingEvents();
    // The toolkit would have given the conversation its socket, and ended
    // and deleted it when the peer left; here it never had one to end.
    connection->SetConnected(false);
    delete connection;

    const wxArrayString files = server.TakeFiles();
    FUZZ_CHECK(!files.empty(), "a topic carries at least one path");
    wxString joined;
    for (size_t i = 0; i < files.size(); ++i) {
        FUZZ_CHECK(!files[i].Contains(IpcServer::kTopicSeparator), "a path holds no separator");
        joined << (i > 0 ? IpcServer::kTopicSeparator : "") << files[i];
    }
    FUZZ_CHECK(joined == topic, "the paths joined give the topic back");
    FUZZ_CHECK(server.TakeFiles().empty(), "paths are handed on once");
    return 0;
}
