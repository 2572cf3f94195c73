/*
 * Renders the first page of a PDF in grey at 72 dpi with pdftoppm, parses the binary pixmap it
 * writes, and reports the leftmost and rightmost columns holding dark pixels within rows top up to
 * bottom.
 */
#include "PdfPage.h"

#include "CommandRun.h"
#include "TempDir.h"

#include <algorithm>
#include <sstream>

DarkExtent FirstPageDarkExtent(const std::string& pdf, int top, int bottom)
{
    TempDir scratch;
    const std::string prefix = scratch.File("page");
    // A grey-scale portable pixmap: "P5 width height 255" and a byte a pixel.
    const CommandOutcome render = RunCommand("pdftoppm -gray -r 72 -f 1 -l 1 -singlefile " + ShellQuote(pdf) + " "
                                             + ShellQuote(prefix));
    // A failed render, a header that is not the expected 8-bit P5, or a short file each give a
    // value-initialised DarkExtent.
    if (render.exitCode != 0)
        return {};
    const std::string image = scratch.Read("page.pgm");
    std::istringstream header(image);
    std::string magic;
    int width = 0;
    int height = 0;
    int maximum = 0;
    header >> magic >> width >> height >> maximum;
    if (magic != "P5" || width <= 0 || height <= 0 || maximum != 255)
        return {};
    // Exactly one whitespace byte separates the header from the pixel data.
    const size_t start = static_cast<size_t>(header.tellg()) + 1;
    if (image.size() < start + static_cast<size_t>(width) * height)
        return {};
    DarkExtent extent;
    // Rows are clamped to the image and bottom is exclusive; a pixel below 128 counts as dark.
    for (int y = std::max(0, top); y < std::min(bottom, height); ++y)
        for (int x = 0; x < width; ++x)
            if (static_cast<unsigned char>(image[start + static_cast<size_t>(y) * width + x]) < 128) {
                // A negative left means no dark pixel has been seen yet, so the first one sets it,
                // and later ones can only lower it.
                extent.left = extent.left < 0 ? x : std::min(extent.left, x);
                extent.right = std::max(extent.right, x);
            }
    return extent;
}
