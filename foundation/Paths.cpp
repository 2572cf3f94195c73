#include "Paths.h"

#include <wx/log.h>
#include <wx/utils.h>

namespace {

// A value that refers to itself (directly or through other variables) would
// otherwise be expanded forever; these bounds end such a loop.
constexpr int kMaxExpansionRounds = 64;
constexpr size_t kMaxExpandedLength = 32768;

// The name of the first reference in the text, or empty when there is none.
wxString FirstReferenceName(const wxString& text)
{
    const size_t open = text.find('%');
    if (open == wxString::npos)
        return wxString();
    const wxString rest = text.substr(open + 1);
    return rest.BeforeFirst('%');
}

// The text with every "%name%" (in the spelling given) replaced, or false when
// the result would be unreasonably long.
bool ReplaceReference(wxString& text, const wxString& name, const wxString& value)
{
    const wxString reference = wxString('%') + name + '%';
    size_t count = 0;
    for (size_t at = text.find(reference); at != wxString::npos;
         at = text.find(reference, at + reference.length()))
        ++count;
    const size_t newLength = text.length() - count * reference.length() + count * value.length();
    if (newLength > kMaxExpandedLength)
        return false;
    text.Replace(reference, value, true);
    return true;
}

} // namespace

wxString ExpandPath(const wxString& text)
{
    wxString expanded = text;
    for (int round = 0; round < kMaxExpansionRounds; ++round) {
        const wxString name = FirstReferenceName(expanded);
        if (name.empty())
            return expanded;
        wxString value;
        if (!wxGetEnv(name.Upper(), &value))
            return expanded;
        const wxString before = expanded;
        if (!ReplaceReference(expanded, name, value) || expanded == before)
            break;  // grows without end, or an unclosed '%' naming a variable
    }
    wxLogVerbose("%s: stopped expanding '%s': a reference does not resolve", "ExpandPath", text);
    return expanded;
}

wxFileName ExpandFileName(const wxFileName& fileName)
{
    return wxFileName(ExpandPath(fileName.GetFullPath()));
}

bool ExpandedFileExists(const wxFileName& fileName)
{
    return wxFileName::FileExists(ExpandPath(fileName.GetFullPath()));
}

wxString GetProgramIconPath(const wxString& resource)
{
    return ExpandPath("%BENCHMARK_DIR%/Images/") + resource.Lower() + ".png";
}

wxString UserRuntimeFolder()
{
    wxString folder;
    if (wxGetEnv("XDG_RUNTIME_DIR", &folder) && !folder.empty() && wxFileName::DirExists(folder))
        return folder;
    return wxGetHomeDir();
}
