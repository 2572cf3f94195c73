#pragma once

#include <wx/string.h>

// Finds the installation whose schemas a file read by the tool is checked
// against, so that the tool works without BENCHMARK_DIR: the installation
// BENCHMARK_DIR names, else the one the file lies in (results files lie in
// its Results folder), else the tool's own (the folder above its bin), else
// the one the package installed beside the tool, else the installation
// sources the tool was built from.
class SchemaInstallation {
public:
    // Makes the installation found the one this process uses (BENCHMARK_DIR)
    // and returns its root; empty when none holds the schema.
    static wxString AdoptFor(const wxString& fileName, const wxString& schemaName);

private:
    static bool HoldsSchema(const wxString& root, const wxString& schemaName);
    static wxString FindAbove(const wxString& fileName, const wxString& schemaName);
};
