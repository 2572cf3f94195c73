/*
 * Keeps the list of decrypted workload paths as "encrypt" children of a "state" root in the
 * inherited document, and moves that document to and from a signed file. Read resolves the name,
 * loads the file with "state" as the expected root, optionally checks the signature, then parses.
 * Save serializes, signs and writes, in that order. CleanState restores the listed files before it
 * deletes the file, and CleanUpAtStartup runs a signature-checked Read and then CleanState on a
 * fresh object.
 */
#include "HarnessState.h"

#include "KeyText.h"
#include "Paths.h"
#include "WorkloadProtection.h"
#include "XmlText.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {

// Also passed to ConfigFile::Read as the root the file must have.
constexpr char kRootElement[] = "state";
constexpr char kEncryptElement[] = "encrypt";

// Expands the name through ExpandFileName and makes it absolute, so the existence checks and the
// removal all act on the same resolved path, whatever the working directory is.
wxString ExpandedFullPath(const wxString& fileName)
{
    wxFileName expanded = ExpandFileName(wxFileName(fileName));
    expanded.MakeAbsolute();
    return expanded.GetFullPath();
}

} // namespace

HarnessState::HarnessState()
{
    // A new object already has an empty "state" root, so SetEncryptList can add children before
    // any Read.
    GetDocument()->SetRoot(Xml2Node::NewElement(kRootElement));
}

wxString HarnessState::GetDefaultFileName()
{
    return "%BENCHMARK_DIR%/bin/harstate.xml";
}

// Existing "encrypt" children are kept: calling this twice with the same list records each path
// twice, and GetEncryptList then returns both copies.
void HarnessState::SetEncryptList(const std::vector<wxString>& paths)
{
    Xml2Document* document = GetDocument();
    if (document == nullptr)
        return;
    Xml2Node root = document->GetRoot();
    for (const wxString& path : paths)
        root.AddChild(kEncryptElement, path);
}

std::vector<wxString> HarnessState::GetEncryptList()
{
    std::vector<wxString> paths;
    const Xml2Document* document = GetDocument();
    if (document == nullptr)
        return paths;
    // Only the root's direct children are examined; text, comments and elements with other names
    // are skipped.
    for (Xml2Node child = document->GetRoot().FirstChild(); child.IsOk(); child = child.NextSibling()) {
        // The library hands back the UTF-8 bytes of the text; the scenario's
        // path is the text itself.
        if (child.IsElement() && child.GetName() == kEncryptElement)
            paths.push_back(DecodeXmlText(child.GetContent()));
    }
    return paths;
}

bool HarnessState::Read(const wxString& fileName, bool checkSignature)
{
    constexpr char kMethod[] = "HarnessState::Read";
    const wxString fullPath = ExpandedFullPath(fileName);
    if (!wxFileExists(fullPath)) {
        wxLogVerbose("%s: state file %s does not exist", kMethod, fullPath);
        return false;
    }
    // The existence check above and this read both use the expanded absolute path.
    if (!ConfigFile::Read(fullPath, wxString(kRootElement))) {
        wxLogVerbose("%s: unable to read state file %s", kMethod, fullPath);
        return false;
    }
    // The signature is checked before Parse, so a file that fails it is never parsed into the
    // object.
    if (checkSignature && !CheckSig(GetKeyText(kSigningKeyText), wxString())) {
        wxLogVerbose("%s: failed to validate state file signature", kMethod);
        return false;
    }
    if (!Parse()) {
        wxLogVerbose("%s: failed to parse state file %s", kMethod, fullPath);
        return false;
    }
    return true;
}

bool HarnessState::Save(const wxString& fileName)
{
    constexpr char kMethod[] = "HarnessState::Save";
    // The list is kept in the document itself, so there is nothing to build
    // beyond it; an object that lost its document cannot be written.
    if (GetDocument() == nullptr || !Serialize()) {
        wxLogVerbose("%s: failed to serailize state file %s", kMethod, fileName);
        return false;
    }
    // Signing follows Serialize, so the signature covers the document exactly as it will be
    // written.
    if (!Sign(GetKeyText(kSigningKeyText), wxString())) {
        wxLogVerbose("%s: failed to sign state file %s", kMethod, fileName);
        return false;
    }
    if (!ConfigFile::Save(fileName)) {
        wxLogVerbose("%s: failed to save state file %s", kMethod, fileName);
        return false;
    }
    return true;
}

bool HarnessState::CleanState(const wxString& fileName)
{
    constexpr char kMethod[] = "HarnessState::CleanState";
    if (GetDocument() == nullptr)
        return false;
    // Restoration comes first: when it fails, the method returns before the state file is deleted,
    // so the list remains on disk for a later start-up to use again.
    if (!RestoreFiles(GetEncryptList())) {
        wxLogVerbose("%s: unable to remove all encrypted files", kMethod);
        return false;
    }
    const wxString fullPath = ExpandedFullPath(fileName);
    // A state file that is already absent is not an error.
    if (wxFileExists(fullPath) && !wxRemoveFile(fullPath)) {
        wxLogVerbose("%s: unable to remove statefile: %s", kMethod, fullPath);
        return false;
    }
    return true;
}

bool HarnessState::CleanUpAtStartup(const wxString& fileName)
{
    if (!wxFileExists(ExpandedFullPath(fileName)))
        return true;
    // A separate object is used, and the && stops after a failed Read, so an unreadable or badly
    // signed file restores nothing and is not deleted.
    HarnessState state;
    return state.Read(fileName, true) && state.CleanState(fileName);
}
