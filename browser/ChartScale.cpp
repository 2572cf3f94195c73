/*
 * Computes the chart's value axis: a bound rounded up to whole label steps, and the share of that
 * span each rating covers.
 */
#include "ChartScale.h"

#include <algorithm>
#include <cmath>

ChartScale::ChartScale(double maximum)
{
    // Example: a maximum of 1200 gives ceil(2.4) = 3 steps, so the bound is 1500 with 4 labels. A
    // maximum of zero still gets one step.
    const double steps = std::max(1.0, std::ceil(maximum / kLabelStep));
    m_upperBound = steps * kLabelStep;
    m_labelCount = static_cast<int>(steps) + 1;
}

double ChartScale::AxisMaximum(const std::vector<double>& values)
{
    double maximum = kCalibrationRating;
    for (double value : values) {
        if (value > maximum)
            maximum = value;
    }
    return std::min(maximum, kRatingCap);
}

double ChartScale::Fraction(double value) const
{
    if (!(value > 0.0)) // also catches NaN
        return 0.0;
    return std::min(1.0, value / m_upperBound);
}
