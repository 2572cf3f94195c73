#pragma once

#include <string>

// What is drawn dark on the first page of a PDF between two heights (points
// from the top): its leftmost and rightmost columns, in points, read from the
// page rendered at one pixel per point (poppler's pdftoppm). {-1, -1} when
// the page cannot be rendered or nothing is dark there.
struct DarkExtent {
    int left = -1;
    int right = -1;
};
DarkExtent FirstPageDarkExtent(const std::string& pdf, int top, int bottom);
