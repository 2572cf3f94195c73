/*
 * Turns a report's HTML into a protected PDF file. Write derives the owner password from the
 * project name first, then gives a PdfDoc its title, author, creator and banner, and renders it
 * into a string in memory. PdfProtection encrypts that string, and AtomicFile writes the result to
 * the path with its extension made "pdf". The other functions only build the paths and texts these
 * steps need, and none of them keeps state.
 */
#include "PdfExport.h"

#include "PdfDoc.h"
#include "PdfProtection.h"

#include <AtomicFile.h>
#include <Paths.h>
#include <ProductIdentity.h>
#include <UiLanguage.h>

#include <wx/filename.h>
#include <wx/log.h>

#include <optional>
#include <string>

const char* const PdfExport::kBannerLink = "http://www.velmora.com/";

wxString PdfExport::PdfPathFor(const wxString& path)
{
    // wxFileName splits off the extension, which is compared in lower case: "a.PDF" is kept as it
    // is, "a.txt" becomes "a.pdf" and "a" gains ".pdf".
    wxFileName name(path);
    if (name.GetExt().Lower() != "pdf")
        name.SetExt("pdf");
    return name.GetFullPath();
}

wxString PdfExport::BannerPathFor(int language)
{
    // Every language other than the two tested below uses this default folder.
    wxString folder = "/en";
    if (language == kLanguageChineseSimplified)
        folder = "/zr-hans";
    else if (language == kLanguageGerman)
        folder = "/de";
    return ExpandPath("%BENCHMARK_DIR%/Images") + folder + "/Results.png";
}

wxString PdfExport::MakerLine(const wxString& resultsVersion)
{
    const wxString version = resultsVersion.empty() ? GetProductVersion() : resultsVersion;
    return wxString::Format("%s %s %s", "Velmora", GetProductName(), version);
}

wxString PdfExport::TitleFor(const wxString& projectName, const wxString& resultsVersion)
{
    return MakerLine(resultsVersion) + " - " + projectName + " Results";
}

bool PdfExport::Write(const wxString& html, const wxString& projectName, const wxString& outputPath,
                      int language, const wxString& resultsVersion)
{
    const wxString target = PdfPathFor(outputPath);
    if (projectName.empty())
        wxLogWarning("%s: the project name is empty; the document's owner password is empty too",
                     "PdfExport::Write");
    // Deriving the password first means a failed derivation returns before any page is laid out.
    const std::optional<std::string> ownerPassword = PdfProtection::OwnerPasswordFor(projectName);
    if (!ownerPassword)
        return false;

    PdfDoc document(language);
    document.SetTitle(TitleFor(projectName, resultsVersion));
    document.SetAuthor(MakerLine(resultsVersion));
    document.SetCreator(MakerLine(resultsVersion));
    document.SetBanner(BannerPathFor(language), kBannerLink);

    // The unprotected document only ever exists in memory.
    std::string plain;
    // Relative picture paths in the HTML are looked up in the system's temporary directory.
    if (!document.Render(html, plain, wxFileName::GetTempDir()))
        return false;
    std::string protectedPdf;
    if (!PdfProtection::Protect(plain, *ownerPassword, protectedPdf))
        return false;
    // The target is touched only here, after rendering and protection have both succeeded, so a
    // failure in an earlier step leaves an existing file as it was.
    if (!AtomicFile::WriteWhole(target, protectedPdf)) {
        wxLogError("%s: cannot write \"%s\"", "PdfExport::Write", target);
        return false;
    }
    // The page count is the one recorded by the Render call above.
    wxLogVerbose("%s: wrote \"%s\" (%d pages)", "PdfExport::Write", target, document.GetPageCount());
    return true;
}
