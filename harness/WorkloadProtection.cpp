/*
 * Guards a scenario's protected workload files. VerifyHashes compares SHA-1 digests. DecryptFiles
 * produces each listed plain file from its ".enc" copy, and RestoreFiles copies that copy back
 * over it after a run. The two share only the naming rule, expanded path plus ".enc", and every
 * copy goes through CopyWhole, which writes through AtomicFile. LoadRequestScenario builds the
 * Scenario these functions read from a request's text.
 */
#include "WorkloadProtection.h"

#include "AnsiCodePage.h"
#include "AtomicFile.h"
#include "CryptoHelpers.h"
#include "KeyText.h"
#include "Paths.h"
#include "UiLanguage.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr char kEncryptedSuffix[] = ".enc";

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Copies a file so that the destination is either left as it was or holds the
// whole source: a crash half-way through a copy must never leave a truncated
// ".enc" copy, which every later run would take for the encrypted original.
// The destination gets the source's permissions.
bool CopyWhole(const wxString& source, const wxString& destination)
{
    const std::string sourceName = NativeFileName(source);
    std::unique_ptr<std::FILE, FileCloser> input(std::fopen(sourceName.c_str(), "rb"));
    struct stat status {};
    // The status comes from the opened handle, so the checked file is the one being read; a
    // directory or device is refused.
    if (!input || ::fstat(fileno(input.get()), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    AtomicFile output(destination);
    if (!output.IsOpen())
        return false;
    char piece[65536];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, input.get())) > 0) {
        if (!output.Write(std::string_view(piece, n)))
            return false;
    }
    if (std::ferror(input.get()) || !output.Commit())
        return false;
    ::chmod(NativeFileName(destination).c_str(), status.st_mode & 07777);
    return true;
}

bool DecryptOne(const wxString& plainPath, const wxString& encryptedPath)
{
    constexpr char kMethod[] = "DecryptFiles";
    // The ".enc" copy is made only when it is missing, so a later run decrypts from the existing
    // copy rather than from a file that may already be plain.
    if (!wxFileExists(encryptedPath) && !CopyWhole(plainPath, encryptedPath)) {
        wxLogVerbose("%s: unable to copy %s to %s", kMethod, plainPath, encryptedPath);
        return false;
    }
    // Decryption reads the ".enc" copy and writes the plain path, with the workload key and IV
    // texts.
    if (!DecryptFile(encryptedPath, plainPath, GetKeyText(kWorkloadKeyText), GetKeyText(kWorkloadIvText))) {
        wxLogVerbose("%s: unable to decrypt %s", kMethod, encryptedPath);
        // A failed decryption leaves no partial plain file; the caller's RestoreFiles then copies
        // the ".enc" copy back.
        wxRemoveFile(plainPath);
        return false;
    }
    return true;
}

} // namespace

bool VerifyHashes(const Scenario& scenario)
{
    constexpr char kMethod[] = "VerifyHashes";
    for (const auto& [key, expected] : scenario.GetHashTable()) {
        if (expected.empty())
            continue;
        // The key may carry a bitness, so the path as written is looked up before %VAR% references
        // are expanded.
        const wxString path = ExpandPath(scenario.GetHashPath(key));
        const std::optional<wxString> digest = Sha1FileHex(path);
        if (!digest) {
            wxLogVerbose("%s: unable to read %s", kMethod, path);
            return false;
        }
        if (*digest != expected) {
            wxLogVerbose("%s: digest of %s does not match", kMethod, path);
            return false;
        }
    }
    return true;
}

bool DecryptFiles(const std::vector<wxString>& paths)
{
    for (const wxString& path : paths) {
        const wxString plainPath = ExpandPath(path);
        if (!DecryptOne(plainPath, plainPath + kEncryptedSuffix)) {
            // Whatever went wrong, no file of the list stays decrypted: the
            // caller records nothing about a failed decryption, so a plain
            // file left behind now would never be put back.
            RestoreFiles(paths);
            return false;
        }
    }
    return true;
}

bool RestoreFiles(const std::vector<wxString>& paths)
{
    constexpr char kMethod[] = "RestoreFiles";
    for (const wxString& path : paths) {
        const wxString plainPath = ExpandPath(path);
        const wxString encryptedPath = plainPath + kEncryptedSuffix;
        // A file with no ".enc" copy was never decrypted here and is left untouched.
        if (!wxFileExists(encryptedPath))
            continue;
        if (wxFileExists(plainPath))
            wxRemoveFile(plainPath);
        if (!CopyWhole(encryptedPath, plainPath))
            wxLogVerbose("%s: unable to copy %s to %s", kMethod, encryptedPath, plainPath);
    }
    return true;
}

std::unique_ptr<Scenario> LoadRequestScenario(const MessageData& request, bool debug)
{
    wxString text;
    // A request without a "scenario" string leaves the text empty, and it is handed to Load as it
    // is.
    request.GetString("scenario", text);
    auto scenario = std::make_unique<Scenario>();
    // The signature is checked except in debug mode.
    if (!scenario->Load(text, !debug))
        return nullptr;
    return scenario;
}

wxString IntegrityCheckText(bool withEllipsis)
{
    wxString text;
    // Any language other than the two listed gets the English text.
    switch (GetUserDefaultUILanguage()) {
    case kLanguageChineseSimplified:
        text = wxString::FromUTF8("完整性检查");
        break;
    case kLanguageGerman:
        text = wxString::FromUTF8("Integritätsprüfung");
        break;
    default:
        text = "Integrity Check";
        break;
    }
    // The ellipsis is appended after translation, for example "Integrity Check...".
    return withEllipsis ? text + "..." : text;
}
