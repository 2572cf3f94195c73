#pragma once

#include <string>
#include <vector>

// One output (monitor) of the desktop as its compositor or toolkit reports
// it: the position in the desktop's layout (logical units), the current mode
// in physical pixels, the integer scale between the two and the refresh rate.
struct DisplayOutput {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;   // physical pixels
    int height = 0;  // physical pixels
    int scale = 1;
    int refreshMilliHz = 0;  // 0: not known

    // "5120 x 3200"
    std::string ResolutionText() const;
    // "HEADLESS-1: 5120 x 3200, scale 2, 60 Hz"
    std::string Describe() const;
};

// The whole screen in physical pixels: the outputs' logical rectangles as the
// desktop lays them out, measured at the largest scale. A single output gives
// its own mode; on X (scale 1) it is the root window's size. 0 x 0 without
// outputs.
void PhysicalScreenSize(const std::vector<DisplayOutput>& outputs, int& width, int& height);
// The largest scale of the outputs, 1 without outputs.
int LargestScale(const std::vector<DisplayOutput>& outputs);
