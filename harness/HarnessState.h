#pragma once

#include "ConfigFile.h"

#include <wx/string.h>

#include <vector>

// The harness's record of the workload files it has decrypted for a run,
// kept as the signed file "harstate.xml" (root "state", one "encrypt" element
// per file, with the path as the scenario writes it). Written when the files
// are decrypted and removed when they are put back; a file still present at
// start-up means a run ended abnormally, and its files are restored from
// their encrypted copies.
class HarnessState : public ConfigFile {
public:
    HarnessState();

    // Where the harness keeps the file (with %BENCHMARK_DIR% unexpanded).
    static wxString GetDefaultFileName();

    // Appends one "encrypt" element per path, in list order.
    void SetEncryptList(const std::vector<wxString>& paths);
    // The texts of all "encrypt" children of the root, in document order.
    std::vector<wxString> GetEncryptList();

    // Reads the file (root "state"), optionally checks its signature, parses it.
    bool Read(const wxString& fileName, bool checkSignature);
    // The base class's Read(file, root) would otherwise still compile here,
    // with the root name silently taken as the signature flag.
    bool Read(const wxString& fileName, const char* expectedRoot) = delete;
    // Signs the document and writes it as a whole (temporary file and rename).
    bool Save(const wxString& fileName) override;
    // Restores the listed files from their encrypted copies, then deletes the
    // state file if it exists.
    bool CleanState(const wxString& fileName);

    // Start-up clean-up, run by the program that hosts the harness before it
    // accepts requests. Succeeds when there is no state file, or when the one
    // found is genuine and its files were restored and it was deleted. A
    // state file that cannot be read or whose signature does not hold is left
    // where it is and nothing is restored.
    static bool CleanUpAtStartup(const wxString& fileName = GetDefaultFileName());
};
