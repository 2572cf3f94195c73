/*
 * Maps a language id to the picture folder, text and font that the runner's windows use, and loads
 * pictures and icons from disk. Paths are built in steps: first the expanded benchmark folder,
 * then the language folder, then the caller's relative path. For example, GetPicturePath with
 * German and "/logo.png" gives the expanded folder followed by "/Images/de/logo.png". LoadPicture
 * is the single loader, and LoadProgramIcon goes through it and turns the bitmap into an icon.
 */
#include "WindowResources.h"

#include "Paths.h"
#include "UiLanguage.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

wxString GetPictureLanguageFolder(int languageId)
{
    switch (languageId) {
    case kLanguageChineseSimplified:
        return "/zr-hans";
    case kLanguageGerman:
        return "/de";
    default:
        return "/en";
    }
}

wxString GetPictureDir(int languageId)
{
    return ExpandPath("%BENCHMARK_DIR%/Images") + GetPictureLanguageFolder(languageId);
}

wxString GetPicturePath(int languageId, const wxString& relative)
{
    return GetPictureDir(languageId) + relative;
}

wxString ChooseText(int languageId, const char* chinese, const char* german, const char* english)
{
    switch (languageId) {
    case kLanguageChineseSimplified:
        return wxString::FromUTF8(chinese);
    case kLanguageGerman:
        return wxString::FromUTF8(german);
    default:
        return wxString::FromUTF8(english);
    }
}

wxBitmap LoadPicture(const wxString& path)
{
    if (!wxFileName::FileExists(path))
        return wxBitmap();
    // The PNG and JPEG handlers are registered on first use, once each, so loading works even when
    // nothing registered image handlers beforehand.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
        wxImage::AddHandler(new wxJPEGHandler);
    // A damaged picture leaves its control empty; it is not worth a message box.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_ANY))
        return wxBitmap();
    return wxBitmap(image);
}

wxFont MakeWindowFont(int languageId, int points, bool bold)
{
    wxFontInfo info(points);
    if (bold)
        info.Bold();
    if (languageId == kLanguageChineseSimplified)
        info.FaceName("Noto Sans CJK SC");
    return wxFont(info);
}

wxIcon LoadProgramIcon(const wxString& resource)
{
    wxIcon icon;
    const wxBitmap picture = LoadPicture(GetProgramIconPath(resource));
    if (picture.IsOk())
        icon.CopyFromBitmap(picture);
    return icon;
}
