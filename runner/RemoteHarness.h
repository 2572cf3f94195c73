#pragma once

#include <wx/string.h>

class Controller;
class Message;

// The transport to a harness server on another machine: a TCP client with the
// controller's event identifier, at the harness port (3001 unless the setting
// BENCHMARK_HARNESS_PORT says otherwise). It proves the key of the setting
// BENCHMARK_HARNESS_KEY when it connects.
Message* CreateRemoteHarnessTransport(Controller& controller, const wxString& address);
