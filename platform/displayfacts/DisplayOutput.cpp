/*
 * Formats an output's mode for logs and combines several outputs into one physical screen size by
 * scaling every logical rectangle to the largest scale.
 */
#include "DisplayOutput.h"

#include <algorithm>
#include <climits>

std::string DisplayOutput::ResolutionText() const
{
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string DisplayOutput::Describe() const
{
    std::string text = name.empty() ? std::string("output") : name;
    text += ": " + ResolutionText() + ", scale " + std::to_string(scale);
    if (refreshMilliHz > 0) {
        // Rounded to a tenth: 59940 mHz reads "59.9 Hz", 60000 "60 Hz".
        const int tenths = (refreshMilliHz + 50) / 100;
        text += ", " + std::to_string(tenths / 10);
        if (tenths % 10 != 0)
            text += "." + std::to_string(tenths % 10);
        text += " Hz";
    }
    return text;
}

int LargestScale(const std::vector<DisplayOutput>& outputs)
{
    int scale = 1;
    for (const DisplayOutput& output : outputs)
        scale = std::max(scale, output.scale);
    return scale;
}

void PhysicalScreenSize(const std::vector<DisplayOutput>& outputs, int& width, int& height)
{
    width = 0;
    height = 0;
    if (outputs.empty())
        return;
    if (outputs.size() == 1) {
        width = outputs.front().width;
        height = outputs.front().height;
        return;
    }
    const int scale = LargestScale(outputs);
    long left = LONG_MAX, top = LONG_MAX, right = LONG_MIN, bottom = LONG_MIN;
    for (const DisplayOutput& output : outputs) {
        // Keeps the divisor below at least 1.
        const int own = std::max(output.scale, 1);
        // Logical extent in the largest scale's pixels.
        left = std::min(left, static_cast<long>(output.x) * scale);
        top = std::min(top, static_cast<long>(output.y) * scale);
        // Two outputs: one at (0,0), 3840x2160, scale 2, and one at (1920,0), 1920x1080, scale 1,
        // so scale is 2. The first spans 0 to 3840. The second starts at 3840 and adds 1920*2/1,
        // reaching 7680. The bottom is 2160, giving 7680 x 2160.
        right = std::max(right, static_cast<long>(output.x) * scale + static_cast<long>(output.width) * scale / own);
        bottom = std::max(bottom, static_cast<long>(output.y) * scale + static_cast<long>(output.height) * scale / own);
    }
    width = static_cast<int>(right - left);
    height = static_cast<int>(bottom - top);
}
