#pragma once

#include <wx/arrstr.h>
#include <wx/colour.h>

#include <vector>

// Everything one rating chart shows: the categories with the calibration system's and
// this system's ratings side by side, and how the picture is framed.
struct BarChartData {
    wxArrayString categories;
    std::vector<double> calibration; // 1000 per named category, 0 for an empty name
    std::vector<double> thisSystem;
    int width = 0;
    int height = 0;
    int categoryMarginLeft = 60;
    int categoryMarginRight = 60;
    wxColour background;

    // Fills the calibration series from the names; values beyond the names are ignored
    // and missing ones count as 0, so a short list never reads past its end.
    static BarChartData FromRatings(const wxArrayString& names, const std::vector<double>& values,
                                    int width, int height, int categoryMargin, bool forPdf);
};
