#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// Which installation a start of the runner uses: the one BENCHMARK_DIR names;
// else, where the package installed the benchmark, the user's own
// installation of its full variant, or of its quick one with --quick (see
// UserInstallation), which BENCHMARK_DIR then names for the rest of the run.
class InstallationChoice {
public:
    static constexpr char kQuickOption[] = "--quick";

    // False with the message for the user when there is no installation to
    // use: BENCHMARK_DIR unset outside a package, a user installation that
    // cannot be made, or --quick beside a BENCHMARK_DIR, which names an
    // installation of its own.
    static bool Choose(const wxArrayString& arguments, wxString& message);
    // Whether the arguments (the program first) hold --quick.
    static bool AsksForQuick(const wxArrayString& arguments);
};
