/*
 * Tests the bar-chart pipeline. ChartScale picks the value axis, BarChartData::FromRatings turns
 * category names and ratings into two series and a background, and ChartRenderer draws the picture
 * or writes it to a file. The picture tests read images back pixel by pixel. They find runs of
 * columns in one exact colour, sort those runs into bars or legend symbols by width, and then
 * compare heights, positions and colours. GTK must be started once per suite before anything is
 * drawn. The file tests point TMPDIR at a temporary folder so that written charts land there.
 */
#include "BarChartPainter.h"
#include "ChartRenderer.h"
#include "ChartScale.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include "GtkForTests.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>


#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// These are the two expected backgrounds, chosen by FromRatings' last argument: grey when the
// chart is for the screen, white when it is for the PDF.
const wxColour kScreenGrey(240, 240, 240);
const wxColour kPaperWhite(255, 255, 255);

// ---------------------------------------------------------------------------
// Value axis bounds

struct AxisCase {
    const char* what;
    std::vector<double> values;
    // The expected top of the axis; the last label must equal it as well.
    double upperBound;
    int labelCount;
};

class ChartScaleBounds : public testing::TestWithParam<AxisCase> {};

TEST_P(ChartScaleBounds, RoundsUpToWholeStepsOfFiveHundred)
{
    const AxisCase& c = GetParam();
    const ChartScale scale(ChartScale::AxisMaximum(c.values));
    EXPECT_DOUBLE_EQ(scale.GetUpperBound(), c.upperBound) << c.what;
    EXPECT_EQ(scale.GetLabelCount(), c.labelCount) << c.what;
    // The last label sits on the upper bound, so the labels run from 0 up to the bound.
    EXPECT_DOUBLE_EQ(scale.GetLabelValue(scale.GetLabelCount() - 1), c.upperBound) << c.what;
}

// The axis runs in steps of 500, and the calibration value 1000 is the lowest top. For example,
// 1234 rounds up to 1500, which gives the labels 0, 500, 1000 and 1500, four in all. The value
// 12000 is capped at 10000, which gives 21 labels. An empty list gives the 1000 axis.
INSTANTIATE_TEST_SUITE_P(Ratings, ChartScaleBounds, testing::Values(
    AxisCase{"all below the calibration", {850, 990, 0}, 1000, 3},
    AxisCase{"exactly the calibration", {1000}, 1000, 3},
    AxisCase{"one above", {850, 1230, 990}, 1500, 4},
    AxisCase{"odd value", {1234}, 1500, 4},
    AxisCase{"on a step", {1500}, 1500, 4},
    AxisCase{"just above a step", {1500.5}, 2000, 5},
    AxisCase{"runaway rating is capped", {12000, 900}, 10000, 21},
    AxisCase{"no values", {}, 1000, 3}));

TEST(ChartScale, FractionStaysInsideTheAxis)
{
    const ChartScale scale(1500);
    // Fraction returns a value's share of the axis, clamped to the range 0 to 1. Thus 750 of 1500
    // gives 0.5, a value above the top gives 1, and a negative value gives 0.
    EXPECT_DOUBLE_EQ(scale.Fraction(750), 0.5);
    EXPECT_DOUBLE_EQ(scale.Fraction(12000), 1.0);
    EXPECT_DOUBLE_EQ(scale.Fraction(-1), 0.0);
}

TEST(BarChartData, CalibrationIsThousandForNamedCategoriesOnly)
{
    wxArrayString names;
    names.Add("Overall Rating");
    names.Add("");
    // Two categories are given but only one rating. The missing second value is taken as 0, and
    // the unnamed category gets a calibration value of 0 instead of 1000.
    const BarChartData data = BarChartData::FromRatings(names, {1450}, 265, 300, 60, false);
    EXPECT_EQ(data.calibration, (std::vector<double>{1000, 0}));
    EXPECT_EQ(data.thisSystem, (std::vector<double>{1450, 0})) << "a missing value counts as 0";
    EXPECT_EQ(data.background, kScreenGrey);
    // Only the forPdf flag differs between the two calls, and only the background changes with it.
    EXPECT_EQ(BarChartData::FromRatings(names, {1450, 0}, 265, 300, 60, true).background, kPaperWhite);
}

// ---------------------------------------------------------------------------
// Pictures, read back pixel by pixel

// A column run of one exact colour: a bar (25 wide) or a legend symbol (narrower).
struct ColourBlock {
    int left = 0;
    int width = 0;
    int top = 0;
    int height = 0;
};

// Compares the three colour channels exactly; the alpha channel is not looked at.
bool IsColour(const wxImage& image, int x, int y, const wxColour& colour)
{
    return image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green()
        && image.GetBlue(x, y) == colour.Blue();
}

// Scans column by column and notes, for each column, the first and last row that has the colour.
// Neighbouring columns that contain the colour merge into one block. The block's top is the
// highest row seen in any of its columns, and its height reaches down to the lowest row seen.
std::vector<ColourBlock> FindBlocks(const wxImage& image, const wxColour& colour)
{
    std::vector<ColourBlock> blocks;
    bool inBlock = false;
    // x runs one column past the right edge so that a block touching the edge is still closed. The
    // inner loop's x < GetWidth() test keeps that extra column from reading any pixel.
    for (int x = 0; x <= image.GetWidth(); ++x) {
        int top = -1;
        int bottom = -1;
        for (int y = 0; x < image.GetWidth() && y < image.GetHeight(); ++y) {
            if (IsColour(image, x, y, colour)) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        if (top >= 0 && !inBlock) {
            // A new block starts at this column; its width and extent are filled in just below.
            blocks.push_back({x, 0, top, bottom - top + 1});
            inBlock = true;
        }
        if (top >= 0) {
            ColourBlock& block = blocks.back();
            block.width = x - block.left + 1;
            block.top = std::min(block.top, top);
            // Height is measured from the block's current top down to this column's bottom, so
            // columns of different heights still give the full span.
            block.height = std::max(block.height, bottom - block.top + 1);
        } else {
            inBlock = false;
        }
    }
    return blocks;
}

std::vector<ColourBlock> Bars(const wxImage& image, const wxColour& colour)
{
    std::vector<ColourBlock> all = FindBlocks(image, colour);
    std::vector<ColourBlock> bars;
    // The 20-pixel threshold lies between a bar's width and a legend symbol's width, which
    // separates the two kinds of block.
    std::copy_if(all.begin(), all.end(), std::back_inserter(bars),
                 [](const ColourBlock& b) { return b.width >= 20; });
    return bars;
}

std::vector<ColourBlock> LegendSymbols(const wxImage& image, const wxColour& colour)
{
    std::vector<ColourBlock> all = FindBlocks(image, colour);
    std::vector<ColourBlock> symbols;
    std::copy_if(all.begin(), all.end(), std::back_inserter(symbols),
                 [](const ColourBlock& b) { return b.width < 20; });
    return symbols;
}

wxArrayString Names(std::initializer_list<wxString> names)
{
    wxArrayString result;
    for (const wxString& name : names)
        result.Add(name);
    return result;
}

// The defaults are the screen chart's: 500 by 300 pixels with a left margin of 60 pixels.
wxImage Draw(std::initializer_list<wxString> names, std::vector<double> values, bool forPdf = false,
             int width = 500, int height = 300, int margin = 60)
{
    return ChartRenderer::DrawChart(
        BarChartData::FromRatings(Names(names), values, width, height, margin, forPdf));
}

// Heights in whole pixels: allow one pixel of rounding at each end.
void ExpectHeightRatio(const ColourBlock& bar, const ColourBlock& reference, double ratio)
{
    EXPECT_NEAR(bar.height, reference.height * ratio, 2.0)
        << "bar " << bar.height << " against " << reference.height;
}

// Every bar stands on the same base line (0 on the value axis).
void ExpectCommonBase(const std::vector<ColourBlock>& bars)
{
    ASSERT_FALSE(bars.empty());
    // The base is the row just below the first bar, and every other bar must end on that same row.
    const int base = bars.front().top + bars.front().height;
    for (const ColourBlock& bar : bars)
        EXPECT_EQ(bar.top + bar.height, base);
}

class ChartPicture : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(InitialiseGtkForTests()) << "drawing needs an X display (run under xvfb-run)";
        // Registers the PNG handler only when none is present, so repeated suite set-ups do not
        // add a second one.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }
};

TEST_F(ChartPicture, BackgroundFollowsTheOutputAndNothingElseChanges)
{
    const wxImage screen = Draw({"Office Productivity", "Media Creation"}, {850, 1230}, false);
    const wxImage paper = Draw({"Office Productivity", "Media Creation"}, {850, 1230}, true);
    ASSERT_TRUE(screen.IsOk());
    ASSERT_TRUE(paper.IsOk());
    // The four corners and one point near the top middle must show each output's background.
    for (auto [x, y] : {std::pair{0, 0}, {499, 0}, {0, 299}, {499, 299}, {250, 2}}) {
        EXPECT_TRUE(IsColour(screen, x, y, kScreenGrey)) << x << "," << y;
        EXPECT_TRUE(IsColour(paper, x, y, kPaperWhite)) << x << "," << y;
    }
    // Both series' blocks, bars and legend symbols alike, must stand at the same places in the two
    // pictures.
    for (const wxColour& colour : {BarChartPainter::CalibrationColour(), BarChartPainter::ThisSystemColour()}) {
        const auto a = FindBlocks(screen, colour);
        const auto b = FindBlocks(paper, colour);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].left, b[i].left);
            EXPECT_EQ(a[i].top, b[i].top);
            EXPECT_EQ(a[i].height, b[i].height);
        }
    }
}

TEST_F(ChartPicture, BarsFollowTheRatingsAgainstTheAxis)
{
    // The rating 1230 lifts the axis to 1500, while 850 and 990 stay below the calibration value.
    const wxImage image = Draw({"Office Productivity", "Media Creation", "Data/Financial Analysis"},
                               {850, 1230, 990});
    const auto calibration = Bars(image, BarChartPainter::CalibrationColour());
    const auto thisSystem = Bars(image, BarChartPainter::ThisSystemColour());
    ASSERT_EQ(calibration.size(), 3u);
    ASSERT_EQ(thisSystem.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calibration[i].width, BarChartPainter::kBarWidth);
        EXPECT_EQ(thisSystem[i].width, BarChartPainter::kBarWidth);
        EXPECT_EQ(thisSystem[i].left, calibration[i].left + BarChartPainter::kBarWidth)
            << "the series stand side by side, calibration first";
        // Each calibration bar stands for 1000, so all three bars are equally tall.
        EXPECT_EQ(calibration[i].height, calibration[0].height) << "every calibration bar reaches 1000";
    }
    // Heights are measured against the 1000 bar; for example, 850 gives 0.85 of its height.
    ExpectHeightRatio(thisSystem[0], calibration[0], 0.85);
    ExpectHeightRatio(thisSystem[1], calibration[0], 1.23);
    ExpectHeightRatio(thisSystem[2], calibration[0], 0.99);
    EXPECT_LT(thisSystem[0].top, image.GetHeight());
    ExpectCommonBase({calibration[0], thisSystem[0], thisSystem[1], thisSystem[2]});

    // The same height scale as a chart whose axis ends at 1000: 1000 fills two thirds of
    // an axis that ends at 1500.
    const auto full = Bars(Draw({"A", "B", "C"}, {850, 700, 990}), BarChartPainter::CalibrationColour());
    ASSERT_EQ(full.size(), 3u);
    ExpectHeightRatio(calibration[0], full[0], 1000.0 / 1500.0);
}

TEST_F(ChartPicture, AxisEndsAtTheCalibrationWhenEveryRatingIsBelowIt)
{
    // Both ratings are below 1000, so the axis stops at 1000. With 2000 the axis doubles and the
    // calibration bar halves. A rating of 400 is 0.4 of the 1000 bar.
    const wxImage low = Draw({"A", "B"}, {400, 600});
    const wxImage high = Draw({"A", "B"}, {400, 2000});
    const auto lowCalibration = Bars(low, BarChartPainter::CalibrationColour());
    const auto highCalibration = Bars(high, BarChartPainter::CalibrationColour());
    ASSERT_EQ(lowCalibration.size(), 2u);
    ASSERT_EQ(highCalibration.size(), 2u);
    ExpectHeightRatio(highCalibration[0], lowCalibration[0], 0.5);
    const auto lowSystem = Bars(low, BarChartPainter::ThisSystemColour());
    ASSERT_EQ(lowSystem.size(), 2u);
    ExpectHeightRatio(lowSystem[0], lowCalibration[0], 0.4);
    EXPECT_GT(lowSystem[1].height, lowSystem[0].height) << "a larger rating gets a taller bar";
}

TEST_F(ChartPicture, RunawayRatingIsCutAtTenThousand)
{
    // The value 12000 is drawn as 10000, which makes the bar ten times the calibration bar.
    const wxImage image = Draw({"A", "B"}, {12000, 900});
    const auto calibration = Bars(image, BarChartPainter::CalibrationColour());
    const auto thisSystem = Bars(image, BarChartPainter::ThisSystemColour());
    ASSERT_EQ(calibration.size(), 2u);
    ASSERT_EQ(thisSystem.size(), 2u);
    ExpectHeightRatio(thisSystem[0], calibration[0], 10.0);
    // Reaches the top of an axis that ends at 1000 in a chart of the same size.
    const auto full = Bars(Draw({"A", "B"}, {500, 900}), BarChartPainter::CalibrationColour());
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(thisSystem[0].top, full[0].top);
}

TEST_F(ChartPicture, OverallChartShowsNoBarsForTheEmptyCategory)
{
    // 265 pixels is the overall chart's width. The empty second category adds no bars, which
    // leaves a single pair.
    const wxImage image = Draw({"Overall Rating", ""}, {1450, 0}, false, 265, 300, 60);
    ASSERT_EQ(image.GetWidth(), 265);
    const auto calibration = Bars(image, BarChartPainter::CalibrationColour());
    const auto thisSystem = Bars(image, BarChartPainter::ThisSystemColour());
    ASSERT_EQ(calibration.size(), 1u);
    ASSERT_EQ(thisSystem.size(), 1u);
    // The rating 1450 is drawn against the 1000 bar on an axis that ends at 1500.
    ExpectHeightRatio(thisSystem[0], calibration[0], 1.45);
}

TEST_F(ChartPicture, LoneScenarioKeepsItsWideLeftMargin)
{
    // Only the margin differs, 60 against 175, so the bar must move right by exactly 115 pixels.
    const wxImage narrow = Draw({"Office Productivity", ""}, {1100, 0}, false, 500, 300, 60);
    const wxImage wide = Draw({"Office Productivity", ""}, {1100, 0}, false, 500, 300, 175);
    const auto narrowBars = Bars(narrow, BarChartPainter::CalibrationColour());
    const auto wideBars = Bars(wide, BarChartPainter::CalibrationColour());
    ASSERT_EQ(narrowBars.size(), 1u);
    ASSERT_EQ(wideBars.size(), 1u);
    EXPECT_EQ(wideBars[0].left - narrowBars[0].left, 175 - 60);
    EXPECT_GT(wideBars[0].left, 175);
}

TEST_F(ChartPicture, LegendAtTheRightNamesBothSeriesInOrder)
{
    // Both the screen width and the narrow overall width must put the legend to the right of the
    // bar.
    for (auto [width, margin] : {std::pair{500, 60}, {265, 60}}) {
        const wxImage image = Draw({"Overall Rating", ""}, {1450, 0}, false, width, 300, margin);
        const auto red = LegendSymbols(image, BarChartPainter::CalibrationColour());
        const auto blue = LegendSymbols(image, BarChartPainter::ThisSystemColour());
        ASSERT_EQ(red.size(), 1u) << width;
        ASSERT_EQ(blue.size(), 1u) << width;
        const auto bars = Bars(image, BarChartPainter::ThisSystemColour());
        ASSERT_EQ(bars.size(), 1u);
        EXPECT_GT(red[0].left, bars[0].left + bars[0].width) << "legend right of the plot";
        EXPECT_EQ(red[0].left, blue[0].left);
        EXPECT_LT(red[0].top + red[0].height, blue[0].top) << "Calibration above This System";
        // Takes the midpoint between the red symbol's top and the blue symbol's bottom and checks
        // it against half of the 300-pixel height.
        const double middle = (red[0].top + blue[0].top + blue[0].height) / 2.0;
        EXPECT_NEAR(middle, 150, 3) << "vertically centred";
    }
}

// Dark pixels (text) in a band of rows.
int DarkPixels(const wxImage& image, int top, int bottom)
{
    int count = 0;
    // Counts pixels whose three channels are all below 100, in the rows from top up to, but not
    // including, bottom.
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100;
    return count;
}

TEST_F(ChartPicture, CategoryNamesAreWrittenUnderTheBarsInAnyLanguage)
{
    const wxString chinese = wxString::FromUTF8("\xE5\x8A\x9E\xE5\x85\xAC\xE6\x95\x88\xE7\x8E\x87");
    // The first name is given as UTF-8 bytes. The chart must show more than 40 extra dark pixels
    // below the bars compared with a chart whose names are single spaces.
    const wxImage named = Draw({chinese, "Media Creation"}, {900, 900});
    const wxImage unnamed = Draw({" ", " "}, {900, 900});
    const auto bars = Bars(named, BarChartPainter::CalibrationColour());
    ASSERT_FALSE(bars.empty());
    const int belowBars = bars[0].top + bars[0].height;
    EXPECT_GT(DarkPixels(named, belowBars + 2, named.GetHeight()),
              DarkPixels(unnamed, belowBars + 2, named.GetHeight()) + 40);
}

// ---------------------------------------------------------------------------
// Files

class ChartFiles : public ChartPicture {
protected:
    // m_temp is declared first. It therefore exists before TMPDIR points at it, and it is removed
    // only after TMPDIR has been restored.
    TempDir m_temp;
    ScopedEnv m_tmpdir{"TMPDIR", m_temp.Path().string()};
};

TEST_F(ChartFiles, EachChartIsANewPngInTheTemporaryFolderThatStays)
{
    // RenderChart writes into the folder that TMPDIR names. The two calls must give two distinct
    // files that are still there after returning.
    const wxString first = ChartRenderer::RenderChart(Names({"A", "B"}), {900, 1100}, 500, 300, 60, false);
    const wxString second = ChartRenderer::RenderChart(Names({"Overall Rating", ""}), {1450, 0}, 265, 300, 60, true);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    for (const wxString& path : {first, second}) {
        const wxFileName name(path);
        EXPECT_EQ(std::filesystem::path(name.GetPath().ToStdString()), m_temp.Path());
        EXPECT_TRUE(name.GetExt().empty()) << "no prefix, no extension: " << path;
        std::ifstream in(path.ToStdString(), std::ios::binary);
        char signature[8] = {};
        in.read(signature, sizeof signature);
        // The first eight bytes must be the PNG file signature.
        EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << path;
    }
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(first, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(picture.GetSize(), wxSize(500, 300));
    EXPECT_TRUE(IsColour(picture, 0, 0, kScreenGrey));
    ASSERT_TRUE(picture.LoadFile(second, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(picture.GetSize(), wxSize(265, 300));
    // The bottom-right pixel of the 265 by 300 chart for the PDF must be white.
    EXPECT_TRUE(IsColour(picture, 264, 299, kPaperWhite));
}

TEST_F(ChartFiles, UnusablePictureStillNamesAFile)
{
    // A width of 0 gives no usable picture. A path is still returned and the file exists, but the
    // file does not load as a PNG.
    const wxString path = ChartRenderer::RenderChart(Names({"A"}), {900}, 0, 300, 60, false);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(wxFileName::FileExists(path));
    wxImage picture;
    // wxLogNull silences the error that the failed load would otherwise log.
    wxLogNull quiet;
    EXPECT_FALSE(picture.LoadFile(path, wxBITMAP_TYPE_PNG));
}

} // namespace
