#pragma once

#include <wx/string.h>

// Writes a report as a protected PDF: the report's HTML (already built for
// print) on US Letter pages with the banner of the language, the document
// information of the project, AES-128 protection with an owner password
// derived from the project name, written atomically to the path with its
// extension made "pdf". Used by the result browser's export and by the
// command-line tool.
class PdfExport {
public:
    // The maker's web site that the banner links to.
    static const char* const kBannerLink;

    // The path with its extension made "pdf": kept when it already is (in any
    // case), replaced otherwise, appended when there is none.
    static wxString PdfPathFor(const wxString& path);

    // "%BENCHMARK_DIR%/Images" expanded, the language folder, "/Results.png".
    static wxString BannerPathFor(int language);

    // "Velmora <benchmark> <version>", the author and creator of a document.
    static wxString MakerLine(const wxString& resultsVersion);
    // The document title: the maker line, " - ", the project, " Results".
    static wxString TitleFor(const wxString& projectName, const wxString& resultsVersion);

    // Renders, protects and writes the document. resultsVersion is the version
    // of the results file the report shows (the program's when empty). False
    // (logged) on any failure; then neither the target nor a temporary file is
    // left behind, and an existing target keeps its content.
    static bool Write(const wxString& html, const wxString& projectName, const wxString& outputPath,
                      int language, const wxString& resultsVersion = wxString());
};
