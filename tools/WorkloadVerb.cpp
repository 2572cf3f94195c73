/*
 * The workload verb takes exactly two positionals: a direction and a scenario file. It reads the
 * scenario, then either puts back the files on its encryption list, or checks their hashes and
 * decrypts them. Bad arguments or an unreadable scenario give exit code 2; a failed hash check or
 * a failed decryption gives exit code 1.
 */
#include "WorkloadVerb.h"

#include "Scenario.h"
#include "ToolOutput.h"
#include "VerbArguments.h"
#include "WorkloadProtection.h"

#include <wx/filename.h>

wxString WorkloadVerb::Name() const { return "workload"; }
wxString WorkloadVerb::Synopsis() const { return "workload decrypt|restore FILE"; }
wxString WorkloadVerb::Summary() const
{
    return "decrypt the workload inputs of the scenario FILE in place (its digests checked first), or restore "
           "them as installed";
}

int WorkloadVerb::Run(const std::vector<wxString>& arguments)
{
    // No options and no flags, with exactly two positionals; for example, "workload decrypt" alone
    // fails with "expected 2 arguments, got 1".
    VerbArguments parsed({}, 2);
    wxString error;
    if (!parsed.Parse(arguments, error)) {
        PrintError(Name(), error);
        return kExitBadInput;
    }
    const wxString& direction = parsed.Positional(0);
    const wxString& file = parsed.Positional(1);
    if (direction != "decrypt" && direction != "restore") {
        PrintError(Name(), "the first argument is decrypt or restore, not " + direction);
        return kExitBadInput;
    }
    Scenario scenario;
    // The existence check comes first, so a missing file and a file that will not read give the
    // same message.
    if (!wxFileName::FileExists(file) || !scenario.Read(file, true, false)) {
        PrintError(file, "not a readable, signed scenario file");
        return kExitBadInput;
    }
    if (direction == "restore") {
        // RestoreFiles returns nothing that is checked here, so a restore always ends with exit
        // code 0.
        RestoreFiles(scenario.GetEncryptList());
        return kExitSuccess;
    }
    // The hashes are checked before decrypting, so a file that differs from the installed one is
    // never decrypted in place.
    if (!VerifyHashes(scenario)) {
        PrintError(file, "a workload file differs from the installed one");
        return kExitCheckFailed;
    }
    if (!DecryptFiles(scenario.GetEncryptList())) {
        PrintError(file, "the workload inputs could not be decrypted");
        return kExitCheckFailed;
    }
    return kExitSuccess;
}
