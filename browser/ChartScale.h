#pragma once

#include <vector>

// The value axis of the rating charts: fixed bounds from 0 to a multiple of 500 that
// covers the calibration system's 1000 and every rating, capped at 10000 so that one
// runaway score cannot flatten every other bar.
class ChartScale {
public:
    static constexpr double kCalibrationRating = 1000.0;
    static constexpr double kRatingCap = 10000.0;
    static constexpr double kLabelStep = 500.0;

    // maximum: the largest value to show (already including the calibration rating).
    explicit ChartScale(double maximum);

    // The largest of 1000 and every value, capped at 10000.
    static double AxisMaximum(const std::vector<double>& values);

    double GetUpperBound() const { return m_upperBound; }
    // Labels 0, 500, ... up to the upper bound.
    int GetLabelCount() const { return m_labelCount; }
    double GetLabelValue(int index) const { return index * kLabelStep; }

    // Share of the axis span that a value covers, clamped to [0, 1]: bars above the
    // upper bound are cut at the top of the plot, negative ones stay on the base line.
    double Fraction(double value) const;

private:
    double m_upperBound;
    int m_labelCount;
};
