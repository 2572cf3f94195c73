#pragma once

#include <wx/string.h>

// The texts of the result browser's main window in one of the three
// user-interface languages.
struct WindowTexts {
    wxString programTitle;
    wxString resultsFileLabel;
    wxString open;
    wxString save;
    wxString submit;
    wxString close;
    wxString notice;
    // The folder of the language's pictures below "Images": "/zr-hans", "/de", "/en".
    wxString imageFolder;
    // The face that shows the language's characters, empty for the default:
    // without it, fontconfig may draw Simplified Chinese with a Japanese face.
    wxString fontFace;

    // 2052 Chinese (Simplified), 1031 German, anything else English.
    static WindowTexts For(int language);

    // "Velmora", the program title and the program's version.
    wxString WindowTitle() const;
};
