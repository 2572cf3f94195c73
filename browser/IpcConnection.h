#pragma once

#include <wx/ipc.h>

// One conversation between two result browsers; the topic alone carries the
// file paths, so the conversation adds nothing of its own.
class IpcConnection : public wxConnection {
};
