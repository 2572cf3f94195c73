#pragma once

#include "MessageData.h"
#include "Scenario.h"

#include <wx/string.h>

#include <memory>
#include <vector>

// The workload files a scenario protects. Files named by its digest list must
// be unchanged; files named by its encrypt list are installed encrypted, kept
// beside themselves as a copy with ".enc" the first time they are decrypted,
// decrypted for a run and copied back from that copy afterwards. The harness
// never encrypts anything itself.

// Every digest entry with a non-empty digest: the SHA-1 of the file at the
// expanded path, in lower-case hexadecimal, equals it character for
// character. An unreadable file or a different digest fails at once.
bool VerifyHashes(const Scenario& scenario);

// Decrypts each listed file in place from its ".enc" copy (made first from
// the installed file when there is none). On any failure every listed file is
// put back from its copy and false is returned.
bool DecryptFiles(const std::vector<wxString>& paths);

// Copies each listed file's ".enc" copy back over it, where there is one.
// Copy failures are logged, not reported: always true.
bool RestoreFiles(const std::vector<wxString>& paths);

// The scenario of a security request ("scenario" text), its signature checked
// unless in debug mode; none when it does not load.
std::unique_ptr<Scenario> LoadRequestScenario(const MessageData& request, bool debug);

// The status line of the three protection actions in the user-interface
// language, with or without the trailing "...".
wxString IntegrityCheckText(bool withEllipsis);
