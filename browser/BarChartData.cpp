#include "BarChartData.h"

#include "ChartScale.h"

BarChartData BarChartData::FromRatings(const wxArrayString& names, const std::vector<double>& values,
                                       int width, int height, int categoryMargin, bool forPdf)
{
    BarChartData data;
    data.categories = names;
    for (size_t i = 0; i < names.size(); ++i) {
        data.calibration.push_back(names[i].empty() ? 0.0 : ChartScale::kCalibrationRating);
        data.thisSystem.push_back(i < values.size() ? values[i] : 0.0);
    }
    data.width = width;
    data.height = height;
    data.categoryMarginLeft = categoryMargin;
    // White on paper; the window's light grey on screen so the chart blends into the report.
    data.background = forPdf ? wxColour(255, 255, 255) : wxColour(240, 240, 240);
    return data;
}
