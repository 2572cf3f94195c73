#pragma once

#include <wx/string.h>

// Turns the print variant of the report into the markup the PDF pages are
// drawn from: the PDF carries its own banner, so the head and the title table
// go; entities the markup reader does not need go or become blanks; the
// document frame is stripped to the tables; font sizes become point sizes.
class ReportPrintMarkup {
public:
    // From BuildReport's text (width factor 1, forPdf). Empty when the text is
    // not a well-formed document.
    static wxString FromReport(const wxString& report);

    // The text edits on the serialised document, in their fixed order; font
    // sizes become point sizes.
    static wxString EditSerialisedReport(const wxString& text);

    // The HTML engine that draws our pages knows font sizes only as the levels
    // 1 to 7 (anything larger is level 7), so the point sizes go back to the
    // level whose size is nearest: 36 -> 7, 24 -> 6, 14 -> 5, 12 -> 4, 9 -> 3,
    // 8 -> 2.
    static wxString PointSizesToFontLevels(const wxString& text);
};
