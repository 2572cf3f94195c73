/*
 * Implements the mkinstall command: it parses one positional target folder and the source,
 * programs and quick options, turns the paths absolute, and hands them to InstallationBuilder. A
 * parse failure prints the parser's message and returns kExitBadInput. A build failure prints the
 * builder's one-line error and returns kExitCheckFailed. On success it prints each report line,
 * then each builder warning as an error line prefixed "warning:".
 */
#include "MkinstallVerb.h"

#include "InstallationBuilder.h"
#include "ToolOutput.h"
#include "VerbArguments.h"

#include <wx/stdpaths.h>

namespace fs = std::filesystem;

namespace {

fs::path ToPath(const wxString& text)
{
    // fn_str converts through the encoding wxWidgets uses for file names, not through the general
    // text encoding.
    return fs::path(static_cast<const char*>(text.fn_str()));
}

// The tool runs from a build tree (tools/ below its root) or from an
// installation's bin/, beside the other programs.
fs::path DefaultProgramsFolder()
{
    const fs::path folder = ToPath(wxStandardPaths::Get().GetExecutablePath()).parent_path();
    // For example, an executable in build/tools/ gives build/, while one in an installation's bin/
    // gives bin/ itself.
    return folder.filename() == "tools" ? folder.parent_path() : folder;
}

} // namespace

wxString MkinstallVerb::Name() const { return "mkinstall"; }
wxString MkinstallVerb::Synopsis() const { return "mkinstall DIR [--quick] [--source DIR] [--programs DIR]"; }
wxString MkinstallVerb::Summary() const
{
    return "build a complete, signed installation in DIR (--quick: short inputs, no reboot)";
}

int MkinstallVerb::Run(const std::vector<wxString>& arguments)
{
    // The arguments read as: two options that take values, exactly one positional argument (the
    // target folder), and one flag, quick.
    VerbArguments parsed({"source", "programs"}, 1, {"quick"});
    wxString error;
    if (!parsed.Parse(arguments, error)) {
        PrintError(Name(), error);
        return kExitBadInput;
    }
    InstallationBuilder::Options options;
    options.target = fs::absolute(ToPath(parsed.Positional(0)));
    // Without --source, the folder compiled in as TARVIK_INSTALLATION_SOURCE is used.
    options.source = fs::absolute(ToPath(parsed.Option("source", TARVIK_INSTALLATION_SOURCE)));
    // Only a given --programs path needs making absolute; the default comes from the executable's
    // own absolute path.
    options.programs = parsed.Has("programs") ? fs::absolute(ToPath(parsed.Option("programs"))) : DefaultProgramsFolder();
    options.quick = parsed.Has("quick");
    InstallationBuilder builder(options);
    if (!builder.Build()) {
        PrintError(Name(), builder.Error());
        return kExitCheckFailed;
    }
    for (const wxString& line : builder.Report())
        PrintLine(line);
    for (const wxString& warning : builder.Warnings())
        PrintError(Name(), "warning: " + warning);
    return kExitSuccess;
}
