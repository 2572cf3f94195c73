/*
 * Builds the text printed at the end of a run. IsOnPath decides whether the tools can be called by
 * bare name. Every path is passed through ShellWord, and the three follow-up commands are
 * assembled around the results file.
 */
#include "NextSteps.h"

#include "ShellWord.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

bool NextSteps::IsOnPath(const wxString& folder)
{
    wxString path;
    if (folder.empty() || !wxGetEnv("PATH", &path))
        return false;
    wxFileName wanted = wxFileName::DirName(folder);
    // Both sides are normalised, so "/opt/x/bin/", "/opt/x/./bin" and a relative PATH entry that
    // resolves against the current directory to the same folder all compare equal.
    wanted.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    wxStringTokenizer entries(path, ":");
    while (entries.HasMoreTokens()) {
        wxFileName entry = wxFileName::DirName(entries.GetNextToken());
        entry.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        if (entry.SameAs(wanted))
            return true;
    }
    return false;
}

wxString NextSteps::Text(const wxString& resultsFile, const wxString& programFolder)
{
    const bool onPath = IsOnPath(programFolder);
    const auto program = [&](const wxString& name) {
        return onPath ? name : ShellWord(programFolder + "/" + name);
    };
    const wxString file = ShellWord(resultsFile);
    // The PDF gets only the results file's base name, so it lands in the current directory:
    // /tmp/run1.fdr gives run1.pdf.
    const wxString pdf = ShellWord(wxFileName(resultsFile).GetName() + ".pdf");
    wxString text;
    text << "Results file: " << file << "\n"
         << "Next:\n"
         << "  open the report:   " << program("tarvik2014-browser") << " " << file << "\n"
         << "  export the PDF:    " << program("tarvik2014-tool") << " results pdf " << file << " " << pdf << "\n"
         << "  compare machines:  " << program("tarvik2014-tool") << " results compare REFERENCE.fdr " << file
         << "\n"
         << "                     (copy the other machine's .fdr file here first; the first file is the "
            "reference)\n";
    return text;
}
