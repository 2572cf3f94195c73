/*
 * Finds an installation root that holds a given schema under Config/Schema, and adopts it for the
 * process. The first candidate passing HoldsSchema wins. AdoptFor then writes that root to
 * BENCHMARK_DIR and releases the schema search list so it is rebuilt.
 */
#include "SchemaInstallation.h"

#include "UserInstallation.h"
#include "Xml2Schema.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

bool SchemaInstallation::HoldsSchema(const wxString& root, const wxString& schemaName)
{
    // An empty root is refused outright; otherwise the test would look under /Config/Schema at the
    // filesystem root.
    return !root.empty() && wxFileName::FileExists(root + "/Config/Schema/" + schemaName);
}

wxString SchemaInstallation::FindAbove(const wxString& fileName, const wxString& schemaName)
{
    wxFileName folder(fileName);
    folder.MakeAbsolute();
    // Only the folder is kept; the loop tests it and each parent, e.g. /a/b/Results/x.xml tries
    // /a/b/Results, /a/b, then /a, stopping before the bare root.
    folder.SetFullName(wxString());
    while (folder.GetDirCount() > 0) {
        const wxString root = folder.GetPath();
        if (HoldsSchema(root, schemaName))
            return root;
        folder.RemoveLastDir();
    }
    return wxString();
}

wxString SchemaInstallation::AdoptFor(const wxString& fileName, const wxString& schemaName)
{
    wxString named;
    if (wxGetEnv("BENCHMARK_DIR", &named) && HoldsSchema(named, schemaName))
        return named;
    wxString root = FindAbove(fileName, schemaName);
    if (root.empty())
        root = FindAbove(wxStandardPaths::Get().GetExecutablePath(), schemaName);
    // A tool installed with the package: the packaged benchmark beside it.
    if (root.empty()) {
        const std::filesystem::path packaged = UserInstallation::FindPackagedForThisProgram();
        const wxString packagedRoot(packaged.c_str(), *wxConvFileName);
        if (HoldsSchema(packagedRoot, schemaName))
            root = packagedRoot;
    }
#ifdef TARVIK_INSTALLATION_SOURCE
    if (root.empty() && HoldsSchema(TARVIK_INSTALLATION_SOURCE, schemaName))
        root = TARVIK_INSTALLATION_SOURCE;
#endif
    if (root.empty())
        return wxString();
    // Later calls then return at the first check.
    wxSetEnv("BENCHMARK_DIR", root);
    // The search list was made from the setting as it was.
    Xml2Schema::ReleaseSearchList();
    return root;
}
