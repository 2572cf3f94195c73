/*
 * Decides at start which benchmark installation the runner uses, or returns false with a message
 * for the user when none can be used. BENCHMARK_DIR wins unless --quick is also given. Otherwise
 * UserInstallation is asked for the full or quick variant, and its outcome becomes either success
 * or a message.
 */
#include "InstallationChoice.h"

#include "UserInstallation.h"

#include <wx/utils.h>

bool InstallationChoice::AsksForQuick(const wxArrayString& arguments)
{
    // Starts at 1 because index 0 is the program. Only an exact match counts, so a spelling like
    // "--quick=1" is not taken as the option.
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == kQuickOption)
            return true;
    }
    return false;
}

bool InstallationChoice::Choose(const wxArrayString& arguments, wxString& message)
{
    const bool quick = AsksForQuick(arguments);
    wxString named;
    if (wxGetEnv("BENCHMARK_DIR", &named)) {
        if (!quick)
            return true;
        message = wxString::Format("%s runs the quick benchmark that the package installed, but BENCHMARK_DIR names "
                                   "the installation %s. Unset BENCHMARK_DIR, or leave out %s to run that "
                                   "installation (tarvik2014-tool mkinstall DIR --quick builds a quick one).",
                                   kQuickOption, named, kQuickOption);
        return false;
    }
    wxString error;
    switch (UserInstallation::UseForThisProcess(quick ? UserInstallation::kQuick : UserInstallation::kFull, error)) {
    case UserInstallation::Outcome::kGiven:
    case UserInstallation::Outcome::kAdopted:
        return true;
    case UserInstallation::Outcome::kFailed:
        message = wxString::Format("Unable to set up your installation of the benchmark: %s", error);
        return false;
    case UserInstallation::Outcome::kNotPackaged:
        break;
    }
    // Reached after kNotPackaged: outside a package and without BENCHMARK_DIR there is no
    // installation to fall back on.
    message = wxString::Format("Environment variable %s not defined, please reinstall benchmark", "BENCHMARK_DIR");
    return false;
}
