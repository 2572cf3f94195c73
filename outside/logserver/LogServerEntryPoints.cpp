// The library's C interface. Loading the library starts the listener that
// scripts send their records to; unloading it stops the listener and drops
// the records. A record's text stays owned by the library until it is
// unloaded.

#include "LogServer.h"

#include <cstdio>
#include <new>

#define LOGSERVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A plain pointer, made and destroyed by the load and unload hooks below, so
// that nothing depends on the order of static destructors at unload.
LogServer* g_server = nullptr;

__attribute__((constructor)) void LoadLogServer()
{
    try {
        g_server = new LogServer();
        g_server->Start();
    } catch (...) {
        // Nothing may escape into the loader.
        std::fprintf(stderr, "liblogserver: cannot start the logger\n");
    }
}

__attribute__((destructor)) void UnloadLogServer()
{
    delete g_server;
    g_server = nullptr;
}

} // namespace

// The number of records held, or -1 when the key is refused.
LOGSERVER_EXPORT int GetCount(const char* key)
{
    if (g_server == nullptr || !g_server->Accepts(key))
        return -1;
    return g_server->Count();
}

// The record at index (0 to count-1), oldest first; nullptr when the key is
// refused or the index is outside the records held.
LOGSERVER_EXPORT const char* GetLog(const char* key, int index)
{
    if (g_server == nullptr || !g_server->Accepts(key))
        return nullptr;
    return g_server->Record(index);
}
