#pragma once

#include "BarChartData.h"

#include <wx/geometry.h>

class wxGraphicsContext;

// Draws one rating chart: value axis on the left, categories along the bottom, the two
// series as side-by-side bars, a legend at the right, on a plain background.
class BarChartPainter {
public:
    static constexpr int kBarWidth = 25;
    static constexpr int kValueAxisLowMargin = 20;
    static const wxColour& CalibrationColour();
    static const wxColour& ThisSystemColour();

    explicit BarChartPainter(const BarChartData& data);

    void Paint(wxGraphicsContext& gc) const;

private:
    struct Layout {
        wxRect2DDouble data;    // between the axes; bars stand on data bottom - low margin
        wxRect2DDouble legend;
        double textHeight = 0;
    };

    wxString FontFace() const;
    Layout ComputeLayout(wxGraphicsContext& gc) const;
    double ValueToY(const Layout& layout, double value) const;
    double CategoryX(const Layout& layout, size_t index) const;
    void PaintGrid(wxGraphicsContext& gc, const Layout& layout) const;
    void PaintBars(wxGraphicsContext& gc, const Layout& layout) const;
    void PaintAxes(wxGraphicsContext& gc, const Layout& layout) const;
    void PaintLegend(wxGraphicsContext& gc, const Layout& layout) const;

    const BarChartData& m_data;
    double m_upperBound;
    int m_labelCount;
};
