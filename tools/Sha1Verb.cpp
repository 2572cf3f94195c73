/*
 * Implements sha1. The one positional FILE must exist, Sha1FileHex hashes it, and the hex digest
 * is printed on one line. A missing file and a failed hash give the same error and kExitBadInput.
 */
#include "Sha1Verb.h"

#include "CryptoHelpers.h"
#include "ToolOutput.h"
#include "VerbArguments.h"

#include <wx/filename.h>

wxString Sha1Verb::Name() const { return "sha1"; }
wxString Sha1Verb::Synopsis() const { return "sha1 FILE"; }
wxString Sha1Verb::Summary() const { return "print the SHA-1 digest of FILE's bytes"; }

int Sha1Verb::Run(const std::vector<wxString>& arguments)
{
    VerbArguments parsed({}, 1);
    wxString error;
    if (!parsed.Parse(arguments, error)) {
        PrintError(Name(), error);
        return kExitBadInput;
    }
    const wxString& fileName = parsed.Positional(0);
    const std::optional<wxString> digest = wxFileName::FileExists(fileName) ? Sha1FileHex(fileName) : std::nullopt;
    if (!digest) {
        PrintError(fileName, "no such file or not readable");
        return kExitBadInput;
    }
    PrintLine(*digest);
    return kExitSuccess;
}
