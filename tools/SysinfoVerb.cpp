/*
 * Implements sysinfo. After checking option combinations, the verb picks the description library:
 * --library, else a build-tree copy, else the package's, else the controller's default.
 * SysDesController then collects the description. Depending on the options, the verb writes a
 * calibration file, prints the whole document, or prints summary items built from the controller's
 * parser. Both the summary and WriteCalibration need that parser.
 */
#include "SysinfoVerb.h"

#include "CalibrationSystem.h"
#include "SysDesController.h"
#include "SystemSummary.h"
#include "ToolOutput.h"
#include "UserInstallation.h"
#include "VerbArguments.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

namespace {

// Run from a build tree (tools/ below its root), the library is the one built
// beside it rather than an installation's.
wxString LibraryInBuildTree()
{
    const wxFileName program(wxStandardPaths::Get().GetExecutablePath());
    // The executable's own folder must be named tools; an empty folder list returns empty at once.
    if (program.GetDirs().empty() || program.GetDirs().Last() != "tools")
        return wxString();
    wxFileName library(program.GetPath() + "/../outside/siw/" + SysDesController::kLibraryName);
    library.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return library.FileExists() ? library.GetFullPath() : wxString();
}

// Installed with the package and given no installation, the library is the
// packaged benchmark's.
wxString LibraryOfThePackage()
{
    // Any BENCHMARK_DIR, even one naming no installation, means the package is not consulted;
    // nullptr only asks whether the variable is set.
    if (wxGetEnv("BENCHMARK_DIR", nullptr))
        return wxString();
    const std::filesystem::path packaged = UserInstallation::FindPackagedForThisProgram();
    if (packaged.empty())
        return wxString();
    const std::filesystem::path library = packaged / "bin" / SysDesController::kLibraryName;
    const wxString name(library.c_str(), *wxConvFileName);
    return wxFileName::FileExists(name) ? name : wxString();
}

} // namespace

wxString SysinfoVerb::Name() const { return "sysinfo"; }
wxString SysinfoVerb::Synopsis() const
{
    return "sysinfo [--library FILE] [--summary] [--calibration FILE [--date YYYY-MM-DD]]";
}
wxString SysinfoVerb::Summary() const
{
    return "collect the description of this machine (libsiw.so beside the program, of the installation, or FILE) "
           "and print it, "
           "or with --summary the facts the result browser shows, or with --calibration write it, signed and "
           "dated (default today), as the description of the machine an installation is calibrated on";
}

int SysinfoVerb::Run(const std::vector<wxString>& arguments)
{
    VerbArguments parsed({"library", "calibration", "date"}, 0, {"summary"});
    wxString error;
    if (!parsed.Parse(arguments, error)) {
        PrintError(Name(), error);
        return kExitBadInput;
    }
    // Both date checks run before any library is loaded.
    if (parsed.Has("date") && !parsed.Has("calibration")) {
        PrintError(Name(), "--date goes with --calibration");
        return kExitBadInput;
    }
    if (parsed.Has("date") && !CalibrationSystem::IsDate(parsed.Option("date"))) {
        PrintError(Name(), wxString::Format("%s is not a date (YYYY-MM-DD)", parsed.Option("date")));
        return kExitBadInput;
    }
    SysDesController controller;
    if (parsed.Has("library")) {
        const wxString library = parsed.Option("library");
        if (!wxFileName::FileExists(library)) {
            PrintError(library, "no such file");
            return kExitBadInput;
        }
        // A bare name would send the loader searching; the given file is meant.
        controller.SetLibraryPath(wxFileName(library).GetAbsolutePath());
    } else if (const wxString built = LibraryInBuildTree(); !built.empty()) {
        // A build-tree library wins over the packaged one; if neither exists, no path is set and
        // the controller keeps its own.
        controller.SetLibraryPath(built);
    } else if (const wxString packaged = LibraryOfThePackage(); !packaged.empty()) {
        controller.SetLibraryPath(packaged);
    }
    // Collection must succeed before any of the three outputs.
    if (!controller.QuerySysDesc(true)) {
        PrintError(Name(), "the system description could not be collected (run with --verbose for details)");
        return kExitCheckFailed;
    }
    // The date defaults to today in local time, in the same YYYY-MM-DD form the --date check
    // accepts.
    if (parsed.Has("calibration"))
        return WriteCalibration(controller, parsed.Option("calibration"),
                                parsed.Has("date") ? parsed.Option("date") : wxDateTime::Today().Format("%Y-%m-%d"));
    if (!parsed.Has("summary")) {
        PrintLine(controller.ToText());
        return kExitSuccess;
    }
    // The full text needs no parser, but the summary does, so a description without one fails only
    // here.
    if (controller.GetParser() == nullptr) {
        PrintError(Name(), "the system description has no report to summarise");
        return kExitCheckFailed;
    }
    // The label and its colon are padded to 22 columns, e.g. a three-letter label gets 18 spaces,
    // so the values line up.
    for (const SystemSummary::Item& item : SystemSummary::Build(*controller.GetParser()))
        PrintLine(wxString::Format("%-22s %s", item.label + ":", item.value));
    return kExitSuccess;
}

int SysinfoVerb::WriteCalibration(const SysDesController& controller, const wxString& path, const wxString& date) const
{
    if (controller.GetParser() == nullptr) {
        PrintError(Name(), "the system description has no report to store");
        return kExitCheckFailed;
    }
    wxString error;
    if (!CalibrationSystem::Write(path, controller, date, error)) {
        PrintError(path, error);
        // An error starting with "nothing to write" is treated as bad input; any other write
        // failure is a failed operation.
        return error.StartsWith("nothing to write") ? kExitBadInput : kExitCheckFailed;
    }
    PrintLine(wxString::Format("wrote %s: %s, calibrated %s", path, controller.GetParser()->GetCpuName(), date));
    return kExitSuccess;
}
