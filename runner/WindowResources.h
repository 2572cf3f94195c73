#pragma once

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/icon.h>
#include <wx/string.h>

// Language, pictures, fonts and icons shared by the runner's windows. Every
// window picks its language once, when it is built, from the user's default
// user-interface language.

// "/zr-hans" for Chinese (Simplified), "/de" for German, "/en" otherwise.
wxString GetPictureLanguageFolder(int languageId);

// The expanded "%BENCHMARK_DIR%/Images" followed by the language folder.
wxString GetPictureDir(int languageId);

// GetPictureDir(languageId) + relative, relative starting with "/".
wxString GetPicturePath(int languageId, const wxString& relative);

// One of three translations (UTF-8 literals) by language id: Chinese
// (Simplified), German, anything else English.
wxString ChooseText(int languageId, const char* chinese, const char* german, const char* english);

// The picture in the file, or an invalid bitmap (and no message box) when the
// file is missing or is not a picture.
wxBitmap LoadPicture(const wxString& path);

// A window font; Chinese texts name a face that carries Simplified Chinese
// glyphs, as the default face may resolve to a Japanese one.
wxFont MakeWindowFont(int languageId, int points, bool bold = false);

// The programs' icons by resource name ("VELMORA_ICON", "VELMORA_RUN_ICON"),
// from the pictures that GetProgramIconPath names; an empty icon when the
// file is missing.
wxIcon LoadProgramIcon(const wxString& resource);
