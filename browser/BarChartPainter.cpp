/*
 * Draws one rating chart onto a wxGraphicsContext. The constructor takes the axis bound and label
 * count from ChartScale over this system's ratings. Paint fills the background, sets the font,
 * measures text into a Layout, then draws the grid, bars, axes and legend in that order. ValueToY
 * and CategoryX map ratings and category indexes into the layout's plot rectangle. m_data is a
 * reference, so the BarChartData must outlive the painter.
 */
#include "BarChartPainter.h"

#include "ChartScale.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kChartMargin = 5;
constexpr double kLegendGap = 5;        // between the plot and the legend
constexpr double kLegendMargin = 2;
constexpr double kLegendSymbolGap = 2;  // between a legend symbol and its text
constexpr double kLegendSymbolSize = 9;
constexpr double kLabelGap = 4;         // between an axis line and its labels
constexpr double kFontPixels = 12;

// The series names stay English in every language.
const char* const kSeriesNames[] = {"Calibration", "This System"};

bool IsCjk(wxUniChar c)
{
    const unsigned long code = c.GetValue();
    return (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF)
        || (code >= 0xFF00 && code <= 0xFFEF);
}

// Shapes are drawn without antialiasing so bars and lines keep crisp, exact pixels;
// text is smoothed, or small Han characters become unreadable.
void DrawSmoothText(wxGraphicsContext& gc, const wxString& text, double x, double y)
{
    gc.SetAntialiasMode(wxANTIALIAS_DEFAULT);
    gc.DrawText(text, std::round(x), std::round(y));
    gc.SetAntialiasMode(wxANTIALIAS_NONE);
}

// Truncates to int; every label passed is a multiple of kLabelStep, so nothing is lost.
wxString AxisLabel(double value)
{
    return wxString::Format("%d", static_cast<int>(value));
}

} // namespace

const wxColour& BarChartPainter::CalibrationColour()
{
    static const wxColour colour(192, 0, 0);
    return colour;
}

const wxColour& BarChartPainter::ThisSystemColour()
{
    static const wxColour colour(0, 112, 192);
    return colour;
}

BarChartPainter::BarChartPainter(const BarChartData& data)
    : m_data(data)
{
    // Only this system's ratings set the scale, but AxisMaximum raises the maximum to at least the
    // calibration rating and caps it, so calibration bars always fit.
    const ChartScale scale(ChartScale::AxisMaximum(data.thisSystem));
    m_upperBound = scale.GetUpperBound();
    m_labelCount = scale.GetLabelCount();
}

// fontconfig picks the Japanese face for Han characters unless told otherwise, so
// Chinese scenario names ask for the Simplified Chinese face by name.
wxString BarChartPainter::FontFace() const
{
    for (const wxString& name : m_data.categories) {
        // One CJK character in any category name switches the face for the whole chart.
        if (std::any_of(name.begin(), name.end(), IsCjk))
            return "Noto Sans CJK SC";
    }
    return "Sans";
}

BarChartPainter::Layout BarChartPainter::ComputeLayout(wxGraphicsContext& gc) const
{
    Layout layout;
    double width = 0;
    double legendText = 0;
    // The legend is as wide as the wider series name, and textHeight keeps the height of the last
    // name measured.
    for (const char* name : kSeriesNames) {
        gc.GetTextExtent(name, &width, &layout.textHeight);
        legendText = std::max(legendText, width);
    }
    double valueLabels = 0;
    for (int i = 0; i < m_labelCount; ++i) {
        gc.GetTextExtent(AxisLabel(i * ChartScale::kLabelStep), &width, nullptr);
        valueLabels = std::max(valueLabels, width);
    }

    const double entryHeight = std::max(layout.textHeight, kLegendSymbolSize);
    const double legendWidth = 2 * kLegendMargin + kLegendSymbolSize + kLegendSymbolGap + legendText;
    // With a 14-pixel text height each entry is 14 high and the legend is 2*2 + 2*14 + 2 = 34
    // high. With names 70 wide it is 2*2 + 9 + 2 + 70 = 85 wide, so on a 600-wide chart it starts
    // at x 510.
    const double legendHeight = 2 * kLegendMargin + 2 * entryHeight + kLegendMargin;
    layout.legend = wxRect2DDouble(std::floor(m_data.width - kChartMargin - legendWidth),
                                   std::floor((m_data.height - legendHeight) / 2),
                                   std::ceil(legendWidth), std::ceil(legendHeight));

    // Half a text line above the plot keeps the top axis label inside the picture.
    const double left = std::ceil(kChartMargin + valueLabels + kLabelGap);
    const double top = std::ceil(kChartMargin + layout.textHeight / 2);
    // The plot ends a gap before the legend but never left of its own start, so a crowded chart
    // gets a zero-width plot rather than a negative one.
    const double right = std::max(left, layout.legend.m_x - kLegendGap);
    // Leaves room below the plot for one line of category names and its gap.
    const double bottom = std::floor(m_data.height - kChartMargin - layout.textHeight - kLabelGap);
    layout.data = wxRect2DDouble(left, top, right - left, std::max(0.0, bottom - top));
    return layout;
}

double BarChartPainter::ValueToY(const Layout& layout, double value) const
{
    // Example: with a plot from y 12 to 300 and a bound of 1500, the base is at 280, and 1000 maps
    // to 280 - (2/3)*268, which rounds to 101. Values at or above the bound reach the plot top.
    const double base = layout.data.GetBottom() - kValueAxisLowMargin;
    const ChartScale scale(m_upperBound);
    return std::round(base - scale.Fraction(value) * (base - layout.data.m_y));
}

// Categories sit at even steps between the axis margins; a lone category sits midway.
double BarChartPainter::CategoryX(const Layout& layout, size_t index) const
{
    const double first = layout.data.m_x + m_data.categoryMarginLeft;
    const double span = std::max(0.0, layout.data.m_width - m_data.categoryMarginLeft
                                          - m_data.categoryMarginRight);
    const size_t count = m_data.categories.size();
    if (count < 2)
        return std::round(first + span / 2);
    // Example: with plot x 50, width 500 and margins of 60, first is 110 and span is 380, so three
    // categories land at 110, 300 and 490.
    return std::round(first + span * index / (count - 1));
}

void BarChartPainter::Paint(wxGraphicsContext& gc) const
{
    gc.SetAntialiasMode(wxANTIALIAS_NONE);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(m_data.background));
    gc.DrawRectangle(0, 0, m_data.width, m_data.height);
    gc.SetFont(gc.CreateFont(kFontPixels, FontFace(), wxFONTFLAG_DEFAULT, *wxBLACK));

    // The layout needs the font set above because it measures text. Later passes overdraw earlier
    // ones: axes over bars, and the legend box over whatever runs under it.
    const Layout layout = ComputeLayout(gc);
    PaintGrid(gc, layout);
    PaintBars(gc, layout);
    PaintAxes(gc, layout);
    PaintLegend(gc, layout);
}

// The value axis draws its grid lines across the plot at every label.
void BarChartPainter::PaintGrid(wxGraphicsContext& gc, const Layout& layout) const
{
    gc.SetPen(wxPen(wxColour(200, 200, 200)));
    for (int i = 0; i < m_labelCount; ++i) {
        const double y = ValueToY(layout, i * ChartScale::kLabelStep);
        gc.StrokeLine(layout.data.m_x, y, layout.data.GetRight(), y);
    }
}

void BarChartPainter::PaintBars(wxGraphicsContext& gc, const Layout& layout) const
{
    const std::vector<double>* series[] = {&m_data.calibration, &m_data.thisSystem};
    const wxColour* colours[] = {&CalibrationColour(), &ThisSystemColour()};
    const double base = ValueToY(layout, 0);
    const double clusterWidth = kBarWidth * 2;
    gc.SetPen(*wxTRANSPARENT_PEN);
    for (size_t category = 0; category < m_data.categories.size(); ++category) {
        // Two bars of kBarWidth make a 50-wide cluster centred on the category, with calibration
        // on the left and this system on the right.
        const double clusterLeft = CategoryX(layout, category) - clusterWidth / 2;
        for (size_t s = 0; s < 2; ++s) {
            // Both series are indexed by category, so each needs at least as many entries as there
            // are categories; FromRatings builds them that way.
            const double top = ValueToY(layout, (*series[s])[category]);
            // A rating of zero or less, or NaN, maps onto the base line, so no zero-height bar is
            // drawn.
            if (top >= base)
                continue;
            gc.SetBrush(wxBrush(*colours[s]));
            gc.DrawRectangle(clusterLeft + s * kBarWidth, top, kBarWidth, base - top);
        }
    }
}

void BarChartPainter::PaintAxes(wxGraphicsContext& gc, const Layout& layout) const
{
    const wxRect2DDouble& area = layout.data;
    gc.SetPen(*wxBLACK_PEN);
    gc.StrokeLine(area.m_x, area.m_y, area.m_x, area.GetBottom());
    gc.StrokeLine(area.m_x, area.GetBottom(), area.GetRight(), area.GetBottom());

    double width = 0;
    double height = 0;
    for (int i = 0; i < m_labelCount; ++i) {
        const double value = i * ChartScale::kLabelStep;
        const wxString label = AxisLabel(value);
        gc.GetTextExtent(label, &width, &height);
        // Labels are right-aligned against the axis and centred on their grid line.
        DrawSmoothText(gc, label, area.m_x - kLabelGap - width, ValueToY(layout, value) - height / 2);
    }
    for (size_t i = 0; i < m_data.categories.size(); ++i) {
        const wxString& name = m_data.categories[i];
        // An empty name gets no label, matching its zero calibration bar.
        if (name.empty())
            continue;
        gc.GetTextExtent(name, &width, &height);
        DrawSmoothText(gc, name, CategoryX(layout, i) - width / 2, area.GetBottom() + kLabelGap);
    }
}

void BarChartPainter::PaintLegend(wxGraphicsContext& gc, const Layout& layout) const
{
    const wxRect2DDouble& box = layout.legend;
    gc.SetPen(*wxBLACK_PEN);
    gc.SetBrush(wxBrush(m_data.background));
    gc.DrawRectangle(box.m_x, box.m_y, box.m_width, box.m_height);

    const wxColour* colours[] = {&CalibrationColour(), &ThisSystemColour()};
    const double entryHeight = std::max(layout.textHeight, kLegendSymbolSize);
    double y = box.m_y + kLegendMargin;
    for (size_t s = 0; s < 2; ++s) {
        // The swatch is centred in the entry, whose height is the larger of the text and the
        // swatch.
        const double symbolTop = std::round(y + (entryHeight - kLegendSymbolSize) / 2);
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(*colours[s]));
        gc.DrawRectangle(box.m_x + kLegendMargin, symbolTop, kLegendSymbolSize, kLegendSymbolSize);
        DrawSmoothText(gc, kSeriesNames[s], box.m_x + kLegendMargin + kLegendSymbolSize + kLegendSymbolGap,
                    y + (entryHeight - layout.textHeight) / 2);
        y += entryHeight + kLegendMargin;
    }
}
