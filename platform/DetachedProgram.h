#pragma once

#include <wx/string.h>

#include <vector>

// Starts a program in a session of its own, as a grandchild that the system
// adopts: it outlives the process that started it and the terminal that
// process was started from (closing the terminal hangs up that terminal's
// session only), and nobody has to wait for it. Its standard input is
// /dev/null; its output goes where the starter's goes. The first word is the
// program, looked up on PATH when it has no slash; no shell sees the words.
// False, with the reason, when the program could not be started.
bool StartDetached(const std::vector<wxString>& arguments, wxString& error);
