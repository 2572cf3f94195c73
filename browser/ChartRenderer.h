#pragma once

#include "BarChartData.h"

#include <wx/arrstr.h>
#include <wx/image.h>
#include <wx/string.h>

#include <vector>

// Renders the report's rating charts to PNG pictures that the report's img elements
// reference, on screen and in the PDF alike.
class ChartRenderer {
public:
    // Draws the chart of names and values (this system's ratings) at width x height
    // pixels and writes it as PNG to a new file in the temporary folder. Returns that
    // file's path; the file is left for the caller (the report keeps pointing at it).
    // Returns an empty path when no temporary file can be created; the path of a file
    // without a usable picture when the picture cannot be drawn or written.
    static wxString RenderChart(const wxArrayString& names, const std::vector<double>& values,
                                int width, int height, int categoryMargin, bool forPdf);

    // The chart as a picture, without touching any file; invalid for an empty size.
    static wxImage DrawChart(const BarChartData& data);
};
