// Draws the installation's pictures with cairo: the launcher's background,
// shape, tabs and buttons, the run status window's pictures, the about box's
// members picture, the result browser's logo and report banner, and the
// program icons, in English, German and Chinese (Simplified); and the
// desktop's icons of the programs and of results files.
//
//     PictureGenerator <Images folder>
//     PictureGenerator --desktop-icons <icons folder>
//
// Everything is vector drawing and text in the Noto CJK face, so the pictures
// can be drawn again whenever a text or the launcher's layout changes.

#include "LauncherLayout.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using LauncherLayout::Box;

// Cairo takes angles in radians; every arc below is given as a fraction or multiple of this value.
constexpr double kPi = 3.14159265358979323846;
// One face for every text in every picture, including the Chinese texts, which need its CJK
// glyphs.
const char* const kFace = "Noto Sans CJK SC";

// Components run from 0 to 1 as cairo expects; alpha defaults to opaque.
struct Colour {
    double r, g, b, a = 1.0;
};

// Converts 0–255 channels into cairo's 0–1 range, so that Rgb(255, 51, 0) becomes (1, 0.2, 0).
constexpr Colour Rgb(int r, int g, int b, double a = 1.0)
{
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

const Colour kNavyTop = Rgb(15, 27, 56);
const Colour kNavyBottom = Rgb(32, 56, 110);
const Colour kAccent = Rgb(58, 92, 208);
const Colour kAccentLight = Rgb(98, 136, 250);
const Colour kGreen = Rgb(24, 146, 86);
const Colour kGreenLight = Rgb(52, 196, 116);
const Colour kText = Rgb(28, 36, 58);
const Colour kTextMuted = Rgb(98, 106, 130);
const Colour kBorder = Rgb(196, 203, 224);
const Colour kWhite = Rgb(255, 255, 255);
// Taken from the layout's panel constants, so the card painted here has exactly the colour that
// LauncherLayout names.
const Colour kPanel = Rgb(LauncherLayout::kPanelRed, LauncherLayout::kPanelGreen, LauncherLayout::kPanelBlue);
const Colour kGreyFill = Rgb(238, 239, 244);
const Colour kGreyText = Rgb(160, 165, 180);

// The texts drawn into the pictures, one set per language folder.
struct Language {
    // The subfolder under the Images folder that receives this language's pictures;
    // PrecisionFieldX also looks this name up in the layout.
    const char* folder;
    const char* subtitle;
    const char* selectScenarios;
    const char* projectName;
    const char* iterations;
    const char* conditioning;
    const char* idleTasks;
    // The precision option's words before and after its percentage field.
    const char* precisionBefore;
    const char* precisionAfter;
    const char* run;
    const char* configure;
    const char* results;
    const char* about;
    const char* help;
    const char* notAvailable;
    // The three scenario group names, in the same order as the tile icons in GroupTile and the
    // file prefixes in Groups.
    const char* groups[3];
    const char* beforeTitle;
    // The three bullet points of the note under the tabs, wrapped to the note's width in
    // Background.
    const char* beforeLines[3];
    const char* rights;
    const char* consortium;
    const char* members;
    const char* reportTitle;
};

// main draws every entry in full. The initialisers must follow the member order of Language. Each
// entry's precision words must fit the field place that the layout holds for its folder, or
// PrecisionOption stops the program.
const Language kLanguages[] = {
    {"en",
     "Application-based PC benchmark",
     "Select scenarios",
     "Project name",
     "Iterations",
     "System conditioning",
     "Process idle tasks",
     "Iterate until the overall rating is precise to ±",
     "%",
     "Run",
     "System configuration",
     "Results",
     "About",
     "Help",
     "Not available",
     {"Office Productivity", "Media Creation", "Data/Financial Analysis"},
     "Before you start",
     {"Close all other programs.", "Disconnect this computer from the internet.",
      "The computer restarts during the run; the benchmark goes on after logon."},
     "© 2014 Velmora Benchmark Consortium",
     "Velmora Benchmark Consortium",
     "Members",
     "Benchmark Results"},
    {"de",
     "Anwendungsbasierter PC-Benchmark",
     "Szenarien auswählen",
     "Projektname",
     "Iterationen",
     "Systemkonditionierung",
     "Leerlaufaufgaben ausführen",
     "Iterieren, bis die Gesamtwertung auf ±",
     "% genau ist",
     "Starten",
     "Systemkonfiguration",
     "Ergebnisse",
     "Über",
     "Hilfe",
     "Nicht verfügbar",
     {"Büro-Software", "Medienerstellung", "Daten-/Finanzanalyse"},
     "Vor dem Start",
     {"Alle anderen Programme schließen.", "Die Internetverbindung trennen.",
      "Der Computer startet während des Tests neu; der Test läuft nach der Anmeldung weiter."},
     "© 2014 Velmora Benchmark-Konsortium",
     "Velmora Benchmark-Konsortium",
     "Mitglieder",
     "Benchmark-Ergebnisse"},
    {"zr-hans",
     "基于应用程序的 PC 基准测试",
     "选择测试场景",
     "项目名称",
     "迭代次数",
     "系统预处理",
     "处理空闲任务",
     "重复迭代，直到总评分精确到 ±",
     "%",
     "运行",
     "系统配置",
     "查看结果",
     "关于",
     "帮助",
     "不可用",
     {"办公效率", "媒体制作", "数据/财务分析"},
     "开始之前",
     {"关闭所有其他程序。", "断开本计算机的互联网连接。", "测试期间计算机会重新启动，登录后测试自动继续。"},
     "© 2014 Velmora 基准测试联盟",
     "Velmora 基准测试联盟",
     "成员",
     "基准测试结果"},
};

// Nine names, one for each cell of the 3 by 3 grid that Members draws by index 0 to 8.
const char* const kMemberNames[] = {"Arbor Microsystems", "Bellhaven Computing", "Cinder Peak Graphics",
                                    "Driftwood Storage",  "Elmstead Software",   "Fernhill Devices",
                                    "Granite Bay Labs",   "Harrowgate Systems",  "Ironwood Semiconductor"};

// One picture being drawn.
class Canvas {
public:
    // Owns an ARGB32 image surface and the cairo context drawing on it. Grey antialiasing and
    // slight hinting are set once here, so every picture renders its text the same way.
    Canvas(int width, int height)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
        , m_cr(cairo_create(m_surface))
        , m_width(width)
        , m_height(height)
    {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_set_font_options(m_cr, options);
        // cairo_set_font_options copies the options into the context, so the options object can be
        // destroyed at once.
        cairo_font_options_destroy(options);
    }
    ~Canvas()
    {
        // The context is destroyed before the surface it draws on.
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    // Both handles are released in the destructor, so a copy would release them twice; copying is
    // therefore deleted.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    void Save(const fs::path& path) const
    {
        // Missing folders are created first, so each picture can be saved to a fresh path. Pending
        // drawing is flushed before the PNG is written.
        fs::create_directories(path.parent_path());
        cairo_surface_flush(m_surface);
        if (cairo_surface_write_to_png(m_surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            // Any failed write stops the whole program with status 1 instead of leaving a partial
            // set of pictures behind.
            std::exit(1);
        }
    }

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
    int m_width;
    int m_height;
};

void SetColour(cairo_t* cr, const Colour& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // A new sub-path keeps the shape from joining the current point. The four quarter arcs run
    // clockwise from the top right. A radius greater than half of w or h makes the corners cross.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void VerticalGradient(cairo_t* cr, double y0, double y1, const Colour& top, const Colour& bottom)
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    // cairo_set_source keeps its own reference to the pattern, so the pattern can be destroyed
    // right after and stays in use until the source changes.
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

void HorizontalGradient(cairo_t* cr, double x0, double x1, const Colour& left, const Colour& right)
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, 0, x1, 0);
    cairo_pattern_add_color_stop_rgba(pattern, 0, left.r, left.g, left.b, left.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, right.r, right.g, right.b, right.a);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

enum class Align { Left, Centre, Right };

void UseFont(cairo_t* cr, double size, bool bold)
{
    cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double TextWidth(cairo_t* cr, const std::string& text, double size, bool bold)
{
    UseFont(cr, size, bold);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // x_advance is how far the pen moves, not the width of the ink, so trailing blanks count. The
    // call also leaves this font selected, and Text relies on that when it draws right after
    // measuring.
    return extents.x_advance;
}

// Draws text with its baseline at y.
void Text(cairo_t* cr, const std::string& text, double x, double y, double size, bool bold, const Colour& colour,
          Align align = Align::Left)
{
    const double width = TextWidth(cr, text, size, bold);
    // Centre and Right shift the start point by half or all of the measured width.
    if (align == Align::Centre)
        x -= width / 2;
    else if (align == Align::Right)
        x -= width;
    SetColour(cr, colour);
    // The start is rounded to a whole pixel to keep glyph edges sharper; the baseline y is used as
    // given.
    cairo_move_to(cr, std::round(x), y);
    cairo_show_text(cr, text.c_str());
    // cairo_show_text leaves a current point behind; clearing the path keeps the next shape from
    // starting there.
    cairo_new_path(cr);
}

// The largest size up to size at which text fits into width.
double FitSize(cairo_t* cr, const std::string& text, double size, bool bold, double width)
{
    // The size shrinks in steps of 0.5 but never below 7, so a very long text can still overflow.
    // For example, a text 120 pixels wide at size 15, fitted into 100, stops at 12.5, where it
    // measures about 100.
    while (size > 7 && TextWidth(cr, text, size, bold) > width)
        size -= 0.5;
    return size;
}

// Pieces a text may break between: words when it has blanks, otherwise after
// its hyphens and slashes when it is Latin, otherwise its characters (Chinese).
std::vector<std::string> BreakPieces(const std::string& text)
{
    std::vector<std::string> pieces;
    // Latin letters (German umlauts included) take at most two bytes in UTF-8.
    const bool latin = std::none_of(text.begin(), text.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0xE0; });
    // Blanks take precedence when the text has any. Otherwise Latin text breaks after hyphens and
    // slashes. An empty set sends the text to the per-character split below.
    const std::string breaks = text.find(' ') != std::string::npos ? " " : (latin ? "-/" : "");
    if (!breaks.empty()) {
        size_t start = 0;
        while (start <= text.size()) {
            const size_t end = text.find_first_of(breaks, start);
            // Each piece keeps its trailing break character. "Daten-/Finanzanalyse" gives
            // "Daten-", "/" and "Finanzanalyse", and "Close all" gives "Close " and "all". A text
            // ending in a break character gives a final empty piece.
            pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return pieces;
    }
    // Splits the UTF-8 text into whole characters, taking each character's length from its lead
    // byte, so no piece cuts a multi-byte character.
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        pieces.push_back(text.substr(i, length));
        i += length;
    }
    return pieces;
}

std::string TrimRight(std::string text)
{
    // Removes the blanks that pieces carry at their ends, so they neither take up width nor show
    // at the end of a line.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::vector<std::string> Wrap(cairo_t* cr, const std::string& text, double size, bool bold, double width)
{
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& piece : BreakPieces(text)) {
        // The wrap is greedy: pieces are added until the trimmed line would exceed the width, then
        // a new line starts. The check is skipped for an empty line, so a single piece wider than
        // the width still becomes a line of its own.
        if (!line.empty() && TextWidth(cr, TrimRight(line + piece), size, bold) > width) {
            lines.push_back(TrimRight(line));
            line.clear();
        }
        line += piece;
    }
    if (!line.empty())
        lines.push_back(TrimRight(line));
    return lines;
}

// The quiet pattern of thin rings on the dark pictures.
void Rings(cairo_t* cr, double cx, double cy, int count, double first, double step, double alpha)
{
    // Ring i has radius first + i·step, and its alpha rises by 0.01 per ring, so the outer rings
    // show slightly stronger.
    cairo_set_line_width(cr, 1.2);
    for (int i = 0; i < count; ++i) {
        SetColour(cr, Rgb(140, 170, 255, alpha + 0.01 * i));
        cairo_arc(cr, cx, cy, first + i * step, 0, 2 * kPi);
        cairo_stroke(cr);
    }
}

// The product mark: a disc with three rising bars and an arc over them.
void Logo(cairo_t* cr, double cx, double cy, double r, bool onDark)
{
    // The drawing state is saved because line width and cap are changed below. All geometry is
    // proportional to r, so the mark scales to any size.
    cairo_save(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    cairo_pattern_add_color_stop_rgb(pattern, 0, kAccentLight.r, kAccentLight.g, kAccentLight.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, kAccent.r * 0.8, kAccent.g * 0.8, kAccent.b * 0.9);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    // A faint light edge keeps the disc from merging into dark backgrounds.
    if (onDark) {
        cairo_arc(cr, cx, cy, r - 0.5, 0, 2 * kPi);
        SetColour(cr, Rgb(255, 255, 255, 0.35));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    const double barWidth = r * 0.26;
    const double gap = r * 0.12;
    const double base = cy + r * 0.48;
    const double heights[] = {0.45, 0.7, 1.0};
    SetColour(cr, kWhite);
    for (int i = 0; i < 3; ++i) {
        // The three bars and two gaps are centred on cx. For r = 30, bars are 7.8 wide with gaps
        // of 3.6, so the group spans 30.6 and the first bar starts at cx − 15.3.
        const double x = cx - 1.5 * barWidth - gap + i * (barWidth + gap);
        // Bar heights are 45%, 70% and 100% of 0.9·r; for r = 30 they are 12.15, 18.9 and 27
        // pixels, standing on a base 14.4 below the centre.
        const double h = r * 0.9 * heights[i];
        RoundedRect(cr, x, base - h, barWidth, h, barWidth * 0.25);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, r * 0.09);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, Rgb(255, 255, 255, 0.85));
    // The arc runs from 1.12π to 1.88π, over the top, around a centre set below the disc's middle,
    // so it curves above the bars.
    cairo_arc(cr, cx, cy + r * 0.35, r * 0.78, kPi * 1.12, kPi * 1.88);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Strokes the line through the points (closed: back to the first one).
void Polyline(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, bool closed = false)
{
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    if (closed)
        cairo_close_path(cr);
    cairo_stroke(cr);
}

enum class Icon { Document, Media, Analysis, Gear, Results, Info, Question };

// Line icons in a box of size x size centred on cx, cy.
void DrawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, const Colour& colour)
{
    cairo_save(cr);
    // With size 22, s is about 0.458, so the 3-unit line width becomes about 1.4 pixels on screen.
    const double s = size / 48.0;  // drawn on a 48-unit grid
    cairo_translate(cr, cx - size / 2, cy - size / 2);
    cairo_scale(cr, s, s);
    SetColour(cr, colour);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (icon) {
    case Icon::Document:
        Polyline(cr, {{10, 4}, {30, 4}, {40, 14}, {40, 44}, {10, 44}}, true);
        Polyline(cr, {{30, 4}, {30, 14}, {40, 14}});
        // Three text lines on the page; the last one stops at 26 to look like the end of a
        // paragraph.
        for (double y : {22.0, 29.0, 36.0})
            Polyline(cr, {{17, y}, {y == 36.0 ? 26 : 33, y}});
        break;
    case Icon::Media:
        RoundedRect(cr, 4, 8, 40, 32, 4);
        cairo_stroke(cr);
        Polyline(cr, {{8, 36}, {19, 22}, {27, 31}, {32, 26}, {40, 36}});
        cairo_arc(cr, 33, 17, 3.5, 0, 2 * kPi);
        cairo_fill(cr);
        break;
    case Icon::Analysis:
        Polyline(cr, {{6, 4}, {6, 42}, {44, 42}});
        RoundedRect(cr, 12, 28, 7, 10, 1);
        RoundedRect(cr, 23, 20, 7, 18, 1);
        RoundedRect(cr, 34, 12, 7, 26, 1);
        cairo_fill(cr);
        Polyline(cr, {{12, 20}, {24, 12}, {31, 15}, {43, 5}});
        break;
    case Icon::Gear:
        // Eight teeth every 45°, each a short stroke from radius 13 to 19. They are stroked
        // together at width 5, then the width goes back to 3 for the rims.
        for (int i = 0; i < 8; ++i) {
            const double a = i * kPi / 4;
            cairo_move_to(cr, 24 + 13 * std::cos(a), 24 + 13 * std::sin(a));
            cairo_line_to(cr, 24 + 19 * std::cos(a), 24 + 19 * std::sin(a));
        }
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 3);
        cairo_arc(cr, 24, 24, 13, 0, 2 * kPi);
        cairo_stroke(cr);
        cairo_arc(cr, 24, 24, 5, 0, 2 * kPi);
        cairo_stroke(cr);
        break;
    case Icon::Results:
        RoundedRect(cr, 6, 6, 36, 36, 5);
        cairo_stroke(cr);
        Polyline(cr, {{13, 32}, {21, 22}, {28, 27}, {36, 15}});
        break;
    case Icon::Info:
        cairo_arc(cr, 24, 24, 19, 0, 2 * kPi);
        cairo_stroke(cr);
        cairo_arc(cr, 24, 14.5, 2.5, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_move_to(cr, 24, 21);
        cairo_line_to(cr, 24, 34);
        cairo_stroke(cr);
        break;
    case Icon::Question:
        cairo_arc(cr, 24, 24, 19, 0, 2 * kPi);
        cairo_stroke(cr);
        // The hook's arc, continued by a line down to 28, forms the question mark's curve and
        // stem; the dot below is filled separately.
        cairo_arc(cr, 24, 19, 6, kPi * 1.05, kPi * 2.35);
        cairo_line_to(cr, 24, 28);
        cairo_stroke(cr);
        cairo_arc(cr, 24, 34.5, 2.3, 0, 2 * kPi);
        cairo_fill(cr);
        break;
    }
    cairo_restore(cr);
}

void Check(cairo_t* cr, double x, double y, double size, const Colour& colour, double width)
{
    // Draws a tick inside a size by size box whose top-left corner is at x, y.
    SetColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, x + size * 0.2, y + size * 0.52);
    cairo_line_to(cr, x + size * 0.42, y + size * 0.72);
    cairo_line_to(cr, x + size * 0.8, y + size * 0.3);
    cairo_stroke(cr);
}

// Set by main before any per-language picture is drawn; every path from LanguageDir starts here.
fs::path g_root;

fs::path LanguageDir(const Language& language)
{
    return g_root / language.folder;
}

Box Absolute(const Box& box, const Box& panel)
{
    // Layout boxes are given relative to their panel; this moves one into window coordinates and
    // keeps its size.
    return {panel.x + box.x, panel.y + box.y, box.width, box.height};
}

void Field(cairo_t* cr, const Box& box)
{
    // The half-pixel inset puts the 1-pixel border on pixel centres, so it stays one sharp pixel
    // wide.
    RoundedRect(cr, box.x + 0.5, box.y + 0.5, box.width - 1, box.height - 1, 6);
    SetColour(cr, kWhite);
    cairo_fill_preserve(cr);
    SetColour(cr, kBorder);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// The field's place for the language, from the launcher's layout.
int PrecisionFieldX(const Language& language)
{
    // A language without an entry in the layout's place table stops the program, so each new
    // folder needs a matching layout entry.
    for (const auto& place : LauncherLayout::kPrecisionFieldPlaces) {
        if (std::string(place.folder) == language.folder)
            return place.x;
    }
    std::fprintf(stderr, "no place for the precision field of language %s in LauncherLayout.h\n", language.folder);
    std::exit(1);
}

// The precision option's sentence around its percentage field. The field
// stands where the layout says; the words must end before it and the rest
// must end before the Run button.
void PrecisionOption(cairo_t* cr, const Language& language)
{
    const Box& panel = LauncherLayout::kInputPanel;
    const Box option = Absolute(LauncherLayout::kPrecisionOption, panel);
    const Box field = Absolute(LauncherLayout::PrecisionField(PrecisionFieldX(language)), panel);
    const double textX = option.x + option.width + LauncherLayout::kOptionLabelGap;
    const double before = TextWidth(cr, language.precisionBefore, 13, false);
    const double afterX = field.x + field.width + 5;
    const double after = TextWidth(cr, language.precisionAfter, 13, false);
    const double runX = panel.x + LauncherLayout::kRunButton.x;
    // The words must end at least 4 pixels before the field, and at most 1 pixel away from exactly
    // 6. With textX at 100 and words 200 wide, the field must start between 305 and 307. The words
    // after the field, plus 10, must end before the Run button.
    if (textX + before + 4 > field.x || std::abs(textX + before + 6 - field.x) > 1 || afterX + after + 10 > runX) {
        std::fprintf(stderr,
                     "precision option of %s: the words before the field end at %.0f (the field at x %d should "
                     "start 6 pixels later, relative to the input panel: %.0f); the words after it end at %.0f "
                     "(the Run button starts at %.0f)\n",
                     language.folder, textX + before, field.x, textX + before + 6 - panel.x, afterX + after, runX);
        std::exit(1);
    }
    Text(cr, language.precisionBefore, textX, option.y + 15, 13, false, kText);
    Field(cr, field);
    Text(cr, language.precisionAfter, afterX, option.y + 15, 13, false, kText);
}

void Background(const Language& language)
{
    const Box& window = LauncherLayout::kWindow;
    const Box& panel = LauncherLayout::kInputPanel;
    Canvas canvas(window.width, window.height);
    cairo_t* cr = canvas.cr();
    SetColour(cr, kWhite);
    // The whole picture starts white, so the corners outside the rounded clip below stay white.
    cairo_paint(cr);

    RoundedRect(cr, 0, 0, window.width, window.height, LauncherLayout::kCornerRadius);
    cairo_clip(cr);
    SetColour(cr, Rgb(250, 251, 254));
    cairo_paint(cr);

    // Header band with a quiet pattern of rings towards the right.
    const int header = LauncherLayout::kHeaderHeight;
    cairo_rectangle(cr, 0, 0, window.width, header);
    HorizontalGradient(cr, 0, window.width, kNavyTop, kNavyBottom);
    cairo_fill(cr);
    // The rings are clipped to the header band inside a save and restore, so they do not spill
    // into the card below, and later drawing is unclipped again.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, window.width, header);
    cairo_clip(cr);
    Rings(cr, 820, 160, 9, 90, 26, 0.07);
    cairo_restore(cr);
    Logo(cr, 52, 43, 27, true);
    Text(cr, "TARVIK 2014", 94, 46, 30, true, kWhite);
    Text(cr, language.subtitle, 96, 70, 13, false, Rgb(176, 196, 245));
    cairo_rectangle(cr, 0, header, window.width, 4);
    HorizontalGradient(cr, 0, window.width, kAccent, kAccentLight);
    cairo_fill(cr);

    // The input card.
    RoundedRect(cr, panel.x, panel.y, panel.width, panel.height, 12);
    SetColour(cr, kPanel);
    cairo_fill(cr);
    Text(cr, language.selectScenarios, panel.x + 30, panel.y + 31, 16, true, kText);

    const Box projectLabel = Absolute(LauncherLayout::kProjectLabel, panel);
    Text(cr, language.projectName, projectLabel.x, projectLabel.y + 15, 13, true, kText);
    Field(cr, Absolute(LauncherLayout::kProjectField, panel));

    const Box iterationsLabel = Absolute(LauncherLayout::kIterationsLabel, panel);
    Text(cr, language.iterations, iterationsLabel.x, iterationsLabel.y + 15, 13, true, kText);
    const Box slider = Absolute(LauncherLayout::kIterationsSlider, panel);
    // End labels of the iterations slider, placed 13 pixels under it at its left and right ends.
    Text(cr, "1", slider.x + 8, slider.y + slider.height + 13, 10, false, kTextMuted);
    Text(cr, "100", slider.x + slider.width - 8, slider.y + slider.height + 13, 10, false, kTextMuted, Align::Right);
    Field(cr, Absolute(LauncherLayout::kIterationsField, panel));

    // Both checkbox labels start at the same gap to the right of their option boxes; the precision
    // option is laid out separately because of its inline field.
    for (auto [box, label] : {std::pair{LauncherLayout::kConditioningOption, language.conditioning},
                              std::pair{LauncherLayout::kIdleTasksOption, language.idleTasks}}) {
        const Box option = Absolute(box, panel);
        Text(cr, label, option.x + option.width + LauncherLayout::kOptionLabelGap, option.y + 15, 13, false, kText);
    }
    PrecisionOption(cr, language);

    // Right column: what to do before a run, under the tabs.
    const Box& lastTab = LauncherLayout::kTabs[3];
    // The note sits under the fourth tab at the same width and reaches down to the bottom of the
    // panel.
    const double noteX = lastTab.x;
    const double noteY = lastTab.y + lastTab.height + 18;
    const double noteW = lastTab.width;
    const double noteH = panel.y + panel.height - noteY;
    RoundedRect(cr, noteX + 0.5, noteY + 0.5, noteW - 1, noteH - 1, 10);
    SetColour(cr, Rgb(255, 248, 230));
    cairo_fill_preserve(cr);
    SetColour(cr, Rgb(240, 214, 150));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Text(cr, language.beforeTitle, noteX + 16, noteY + 26, 13, true, Rgb(120, 80, 10));
    // Each bullet's text is wrapped to the note's width minus the bullet indent. Wrapped lines are
    // 16 pixels apart, with 4 more between bullets.
    double y = noteY + 48;
    for (const char* line : language.beforeLines) {
        SetColour(cr, Rgb(200, 140, 30));
        cairo_arc(cr, noteX + 20, y - 4, 2.5, 0, 2 * kPi);
        cairo_fill(cr);
        for (const std::string& piece : Wrap(cr, line, 11.5, false, noteW - 46)) {
            Text(cr, piece, noteX + 30, y, 11.5, false, Rgb(90, 70, 40));
            y += 16;
        }
        y += 4;
    }

    // Right-aligned near the bottom right corner of the window.
    Text(cr, language.rights, window.width - 30, window.height - 6, 10, false, kTextMuted, Align::Right);
    canvas.Save(LanguageDir(language) / "backgrounds" / "background.png");
}

void Crop(const Language& language)
{
    const Box& window = LauncherLayout::kWindow;
    Canvas canvas(window.width, window.height);
    cairo_t* cr = canvas.cr();
    SetColour(cr, kWhite);
    cairo_paint(cr);
    // With antialiasing off, every pixel is fully black or fully white, so the picture is a hard
    // mask of the window's rounded shape.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    RoundedRect(cr, 0, 0, window.width, window.height, LauncherLayout::kCornerRadius);
    SetColour(cr, Rgb(0, 0, 0));
    cairo_fill(cr);
    canvas.Save(LanguageDir(language) / "backgrounds" / "background-crop.png");
}

enum class Look { Normal, Selected, Disabled };

void Tab(const Language& language, const char* file, const char* label, Icon icon, Look look)
{
    // Every tab picture takes the size of the first tab box, so all tabs share one size.
    const Box& box = LauncherLayout::kTabs[0];
    Canvas canvas(box.width, box.height);
    cairo_t* cr = canvas.cr();
    RoundedRect(cr, 1, 1, box.width - 2, box.height - 2, 10);
    Colour content = kText;
    Colour iconColour = kAccent;
    Colour disc = Rgb(232, 237, 252);
    if (look == Look::Selected) {
        VerticalGradient(cr, 0, box.height, kAccentLight, kAccent);
        cairo_fill(cr);
        content = kWhite;
        iconColour = kWhite;
        disc = Rgb(255, 255, 255, 0.18);
    } else if (look == Look::Disabled) {
        SetColour(cr, kGreyFill);
        cairo_fill_preserve(cr);
        SetColour(cr, Rgb(220, 222, 230));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        content = kGreyText;
        iconColour = kGreyText;
        disc = Rgb(228, 230, 236);
    } else {
        SetColour(cr, kWhite);
        cairo_fill_preserve(cr);
        SetColour(cr, kBorder);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    const double cy = box.height / 2.0;
    cairo_arc(cr, 30, cy, 18, 0, 2 * kPi);
    SetColour(cr, disc);
    cairo_fill(cr);
    DrawIcon(cr, icon, 30, cy, 22, iconColour);
    // The label starts at 15 and shrinks to leave 90 pixels for the icon disc and the chevron. The
    // baseline at cy + 0.36·size roughly centres the capitals vertically.
    const double size = FitSize(cr, label, 15, true, box.width - 90);
    Text(cr, label, 58, cy + size * 0.36, size, true, content);
    // Chevron.
    SetColour(cr, look == Look::Selected ? kWhite : Colour{content.r, content.g, content.b, 0.5});
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, box.width - 24, cy - 6);
    cairo_line_to(cr, box.width - 18, cy);
    cairo_line_to(cr, box.width - 24, cy + 6);
    cairo_stroke(cr);
    canvas.Save(LanguageDir(language) / "tabs" / file);
}

void Tabs(const Language& language)
{
    struct TabKind {
        const char* name;
        const char* label;
        Icon icon;
    };
    const TabKind tabs[] = {{"configure", language.configure, Icon::Gear},
                            {"results", language.results, Icon::Results},
                            {"help", language.help, Icon::Question},
                            {"about", language.about, Icon::Info}};
    for (const TabKind& tab : tabs) {
        // Every tab gets an unselected and a selected picture; only the configure tab also gets a
        // disabled one below.
        Tab(language, (std::string(tab.name) + "_button_uns.png").c_str(), tab.label, tab.icon, Look::Normal);
        Tab(language, (std::string(tab.name) + "_button_sel.png").c_str(), tab.label, tab.icon, Look::Selected);
    }
    Tab(language, "configure_button_unk.png", language.configure, Icon::Gear, Look::Disabled);
}

void GroupTile(const Language& language, int index, Look look, const char* file)
{
    const Icon icons[] = {Icon::Document, Icon::Media, Icon::Analysis};
    const Box& box = LauncherLayout::kGroupButtons[index];
    Canvas canvas(box.width, box.height);
    cairo_t* cr = canvas.cr();
    RoundedRect(cr, 1.5, 1.5, box.width - 3, box.height - 3, 14);
    Colour content = kText;
    Colour iconColour = kAccent;
    if (look == Look::Selected) {
        cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 0, box.width, box.height);
        cairo_pattern_add_color_stop_rgb(pattern, 0, kAccentLight.r, kAccentLight.g, kAccentLight.b);
        cairo_pattern_add_color_stop_rgb(pattern, 1, kAccent.r, kAccent.g, kAccent.b);
        cairo_set_source(cr, pattern);
        cairo_fill(cr);
        cairo_pattern_destroy(pattern);
        content = kWhite;
        iconColour = kWhite;
    } else if (look == Look::Disabled) {
        SetColour(cr, kGreyFill);
        cairo_fill_preserve(cr);
        const double dashes[] = {5, 4};
        // The dash pattern is cleared after the stroke, so later strokes on this canvas are solid.
        cairo_set_dash(cr, dashes, 2, 0);
        SetColour(cr, Rgb(190, 194, 206));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        content = kGreyText;
        iconColour = Rgb(186, 190, 202);
    } else {
        SetColour(cr, kWhite);
        cairo_fill_preserve(cr);
        SetColour(cr, kBorder);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // Each tile takes its box, icon and name from the same group index.
    DrawIcon(cr, icons[index], box.width / 2.0, 56, 52, iconColour);

    const std::string name = language.groups[index];
    double size = 14;
    // The name wraps at size 14 and shrinks in steps of 0.5 until it fits on two lines or reaches
    // 9. Each line is then fitted on its own to the width minus 16.
    std::vector<std::string> lines = Wrap(cr, name, size, true, box.width - 24);
    while (lines.size() > 2 && size > 9) {
        size -= 0.5;
        lines = Wrap(cr, name, size, true, box.width - 24);
    }
    // A single line sits lower, at 116, so the text stays visually centred under the icon.
    double y = lines.size() == 1 ? 116 : 110;
    for (const std::string& line : lines) {
        Text(cr, line, box.width / 2.0, y, FitSize(cr, line, size, true, box.width - 16), true, content, Align::Centre);
        y += size + 5;
    }
    // The corner mark shows the state: a ticked white disc when selected, an empty ring when
    // normal, and the words for not available along the bottom when disabled.
    if (look == Look::Selected) {
        cairo_arc(cr, box.width - 22, 22, 11, 0, 2 * kPi);
        SetColour(cr, kWhite);
        cairo_fill(cr);
        Check(cr, box.width - 33, 11, 22, kAccent, 2.6);
    } else if (look == Look::Normal) {
        cairo_arc(cr, box.width - 22, 22, 10, 0, 2 * kPi);
        SetColour(cr, kBorder);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    } else {
        Text(cr, language.notAvailable, box.width / 2.0, box.height - 12, 11, false, Rgb(170, 80, 70), Align::Centre);
    }
    canvas.Save(LanguageDir(language) / "buttons" / file);
}

void Groups(const Language& language)
{
    // The prefixes follow the group order in Language::groups, and each group gets three pictures:
    // unselected, selected and not available.
    const char* prefixes[] = {"OP", "MC", "FA"};
    for (int i = 0; i < 3; ++i) {
        const std::string prefix = prefixes[i];
        GroupTile(language, i, Look::Normal, (prefix + "_button_uns.png").c_str());
        GroupTile(language, i, Look::Selected, (prefix + "_button_sel.png").c_str());
        GroupTile(language, i, Look::Disabled, (prefix + "_button_na.png").c_str());
    }
}

void RunButton(const Language& language, bool hover)
{
    const Box& box = LauncherLayout::kRunButton;
    Canvas canvas(box.width, box.height);
    cairo_t* cr = canvas.cr();
    // The radius is half the button's height minus 6, so the ends are full semicircles.
    const double r = (box.height - 6) / 2.0;
    // Soft shadow.
    RoundedRect(cr, 3, 5, box.width - 6, box.height - 6, r);
    SetColour(cr, Rgb(20, 60, 40, 0.18));
    cairo_fill(cr);
    RoundedRect(cr, 3, 2, box.width - 6, box.height - 6, r);
    if (hover)
        VerticalGradient(cr, 0, box.height, Rgb(86, 216, 140), kGreenLight);
    else
        VerticalGradient(cr, 0, box.height, kGreenLight, kGreen);
    cairo_fill(cr);
    const double cy = 2 + (box.height - 6) / 2.0;
    const double size = FitSize(cr, language.run, 20, true, box.width - 100);
    const double textWidth = TextWidth(cr, language.run, size, true);
    // The play triangle, a 12-pixel gap and the label are centred as one group. The label starts
    // 30 pixels after the triangle and shrinks from 20 to fit the width minus 100.
    const double total = 18 + 12 + textWidth;
    const double x = (box.width - total) / 2;
    SetColour(cr, kWhite);
    cairo_move_to(cr, x, cy - 10);
    cairo_line_to(cr, x + 17, cy);
    cairo_line_to(cr, x, cy + 10);
    cairo_close_path(cr);
    cairo_fill(cr);
    Text(cr, language.run, x + 30, cy + size * 0.36, size, true, kWhite);
    canvas.Save(LanguageDir(language) / "buttons" / (hover ? "run_button_sel.png" : "run_button_uns.png"));
}

void Checkboxes(const Language& language)
{
    // One canvas per state, with the file name chosen from the same flag.
    for (bool active : {true, false}) {
        Canvas canvas(20, 20);
        cairo_t* cr = canvas.cr();
        RoundedRect(cr, 1.5, 1.5, 17, 17, 4);
        if (active) {
            SetColour(cr, kAccent);
            cairo_fill(cr);
            Check(cr, 2, 2, 16, kWhite, 2.2);
        } else {
            SetColour(cr, kWhite);
            cairo_fill_preserve(cr);
            SetColour(cr, Rgb(140, 150, 180));
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
        }
        canvas.Save(LanguageDir(language) / "buttons" / (active ? "checkbox_active.png" : "checkbox_empty.png"));
    }
}

void ExitButton(const Language& language)
{
    const Box& box = LauncherLayout::kExitButton;
    Canvas canvas(box.width, box.height);
    cairo_t* cr = canvas.cr();
    // Uses the box's width for both axes, so the picture is drawn as if its box were square.
    const double c = box.width / 2.0;
    cairo_arc(cr, c, c, c - 2, 0, 2 * kPi);
    SetColour(cr, Rgb(255, 255, 255, 0.14));
    cairo_fill_preserve(cr);
    SetColour(cr, Rgb(255, 255, 255, 0.55));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    SetColour(cr, kWhite);
    cairo_set_line_width(cr, 2.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Each arm of the cross reaches 18% of the width from the centre.
    const double d = box.width * 0.18;
    cairo_move_to(cr, c - d, c - d);
    cairo_line_to(cr, c + d, c + d);
    cairo_move_to(cr, c + d, c - d);
    cairo_line_to(cr, c - d, c + d);
    cairo_stroke(cr);
    canvas.Save(LanguageDir(language) / "buttons" / "exit_btn.png");
}

// The run status window is 340 pixels wide; its height comes from its layout.
constexpr int kHudWidth = 340;
constexpr int kHudHeight = 143;

void HudPictures(const Language& language)
{
    {
        Canvas canvas(46, 46);
        Logo(canvas.cr(), 23, 23, 22, true);
        canvas.Save(LanguageDir(language) / "hud-logo.png");
    }
    {
        // A 1 by 1 canvas only measures the text, so the real canvas can be sized to fit it with 2
        // pixels to spare.
        Canvas measure(1, 1);
        const double width = TextWidth(measure.cr(), "TARVIK 2014", 17, true);
        Canvas canvas(static_cast<int>(std::ceil(width)) + 2, 22);
        Text(canvas.cr(), "TARVIK 2014", 0, 17, 17, true, kWhite);
        canvas.Save(LanguageDir(language) / "HUD_text.png");
    }
    {
        // Black is outside the window: the lower corners are rounded.
        Canvas canvas(kHudWidth, kHudHeight);
        cairo_t* cr = canvas.cr();
        SetColour(cr, Rgb(0, 0, 0));
        cairo_paint(cr);
        // Antialiasing is off so that the boundary between black and white is a hard edge.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        const double r = 10;
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, kHudWidth, 0);
        cairo_arc(cr, kHudWidth - r, kHudHeight - r, r, 0, kPi / 2);
        cairo_arc(cr, r, kHudHeight - r, r, kPi / 2, kPi);
        cairo_close_path(cr);
        SetColour(cr, kWhite);
        cairo_fill(cr);
        canvas.Save(LanguageDir(language) / "hud-overlap.png");
    }
}

void Members(const Language& language)
{
    Canvas canvas(539, 355);
    cairo_t* cr = canvas.cr();
    VerticalGradient(cr, 0, 355, kNavyTop, kNavyBottom);
    cairo_paint(cr);
    Rings(cr, 470, -40, 8, 60, 28, 0.06);
    Logo(cr, 56, 54, 30, true);
    Text(cr, "TARVIK 2014", 100, 52, 28, true, kWhite);
    Text(cr, language.consortium, 102, 76, 14, false, Rgb(176, 196, 245));
    Text(cr, language.members, 28, 122, 13, true, Rgb(200, 214, 250));
    cairo_rectangle(cr, 28, 130, 483, 1);
    SetColour(cr, Rgb(255, 255, 255, 0.25));
    cairo_fill(cr);
    // A 483-pixel row split into three gives cells 161 wide. Rows are 70 apart from y 144, so
    // member 4 lands at x 189, y 214.
    const double cellW = 483.0 / 3;
    const double cellH = 64;
    for (int i = 0; i < 9; ++i) {
        const double x = 28 + (i % 3) * cellW;
        const double y = 144 + (i / 3) * (cellH + 6);
        RoundedRect(cr, x + 3, y, cellW - 6, cellH, 8);
        SetColour(cr, Rgb(255, 255, 255, 0.08));
        cairo_fill(cr);
        const std::string name = kMemberNames[i];
        cairo_arc(cr, x + 24, y + cellH / 2, 13, 0, 2 * kPi);
        SetColour(cr, i % 2 == 0 ? kAccentLight : Rgb(70, 180, 150));
        cairo_fill(cr);
        // The disc holds the name's first byte, which is its initial letter for the names listed
        // here.
        Text(cr, name.substr(0, 1), x + 24, y + cellH / 2 + 5, 13, true, kWhite, Align::Centre);
        const std::vector<std::string> lines = Wrap(cr, name, 11.5, true, cellW - 56);
        // A single line sits 4 pixels below the cell's middle; two lines start 3 pixels above it
        // and are 15 pixels apart.
        double ty = y + cellH / 2 + (lines.size() == 1 ? 4 : -3);
        for (const std::string& line : lines) {
            Text(cr, line, x + 44, ty, 11.5, true, kWhite);
            ty += 15;
        }
    }
    canvas.Save(LanguageDir(language) / "VelmoraMembers.png");
}

void Wordmark(const fs::path& path, const Language& language)
{
    Canvas canvas(300, 64);
    cairo_t* cr = canvas.cr();
    Logo(cr, 32, 32, 26, false);
    Text(cr, "VELMORA", 68, 34, 26, true, kNavyTop);
    // The subtitle shrinks from 12 to fit the 226 pixels that remain to the right of the mark.
    const double size = FitSize(cr, language.consortium, 12, false, 226);
    Text(cr, language.consortium, 69, 53, size, false, kTextMuted);
    canvas.Save(path);
}

void Banner(const Language& language)
{
    Canvas canvas(1000, 70);
    cairo_t* cr = canvas.cr();
    HorizontalGradient(cr, 0, 1000, kNavyTop, kNavyBottom);
    cairo_paint(cr);
    Rings(cr, 860, 120, 7, 70, 24, 0.07);
    cairo_rectangle(cr, 0, 66, 1000, 4);
    HorizontalGradient(cr, 0, 1000, kAccent, kAccentLight);
    cairo_fill(cr);
    Logo(cr, 38, 33, 23, true);
    Text(cr, "TARVIK 2014", 74, 42, 26, true, kWhite);
    // The separator bar stands 18 pixels after the measured product name, and the report title
    // starts 18 pixels after that.
    const double x = 74 + TextWidth(cr, "TARVIK 2014", 26, true) + 18;
    cairo_rectangle(cr, x, 18, 1.5, 32);
    SetColour(cr, Rgb(255, 255, 255, 0.4));
    cairo_fill(cr);
    Text(cr, language.reportTitle, x + 18, 42, 20, false, Rgb(196, 212, 250));
    Text(cr, "VELMORA", 970, 42, 16, true, Rgb(255, 255, 255, 0.8), Align::Right);
    canvas.Save(LanguageDir(language) / "Results.png");
}

void ProgramIcon(const fs::path& path, bool running)
{
    Canvas canvas(64, 64);
    cairo_t* cr = canvas.cr();
    Logo(cr, 32, 32, 30, false);
    // The running variant adds a green play badge in the lower right corner, with a white edge
    // that separates it from the logo.
    if (running) {
        cairo_arc(cr, 48, 48, 14, 0, 2 * kPi);
        SetColour(cr, kWhite);
        cairo_fill(cr);
        cairo_arc(cr, 48, 48, 12, 0, 2 * kPi);
        SetColour(cr, kGreen);
        cairo_fill(cr);
        SetColour(cr, kWhite);
        cairo_move_to(cr, 44, 41);
        cairo_line_to(cr, 55, 48);
        cairo_line_to(cr, 44, 55);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    canvas.Save(path);
}

// A sheet of paper with a folded corner in the 64 x 64 grid of the icons.
void Sheet(cairo_t* cr)
{
    // A page on the 64-unit grid whose top right corner is folded in by 12 units; the fold is
    // filled grey on top of the page.
    const double left = 12, top = 4, right = 52, bottom = 60, fold = 12;
    cairo_move_to(cr, left, top);
    cairo_line_to(cr, right - fold, top);
    cairo_line_to(cr, right, top + fold);
    cairo_line_to(cr, right, bottom);
    cairo_line_to(cr, left, bottom);
    cairo_close_path(cr);
    SetColour(cr, kWhite);
    cairo_fill_preserve(cr);
    SetColour(cr, kBorder);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_move_to(cr, right - fold, top);
    cairo_line_to(cr, right - fold, top + fold);
    cairo_line_to(cr, right, top + fold);
    cairo_close_path(cr);
    SetColour(cr, kGreyFill);
    cairo_fill_preserve(cr);
    SetColour(cr, kBorder);
    cairo_stroke(cr);
}

// Bars of a rating chart on the sheet.
void SheetChart(cairo_t* cr)
{
    // Three rising bars on the page; the last one is green.
    const double heights[] = {12, 20, 28};
    for (int i = 0; i < 3; ++i) {
        RoundedRect(cr, 17 + i * 9, 42 - heights[i], 7, heights[i], 1.5);
        SetColour(cr, i == 2 ? kGreen : kAccent);
        cairo_fill(cr);
    }
}

// The desktop's icons of the programs and of results files, drawn on the
// 64 x 64 grid and scaled, at every size of the hicolor theme:
// <folder>/<size>x<size>/{apps,mimetypes}/<name>.png.
void DesktopIcons(const fs::path& folder)
{
    // Every size is drawn from the same 64-unit drawing. At size 16 the scale is 0.25, so a logo
    // of radius 30 becomes 7.5 pixels.
    const int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
    for (int size : sizes) {
        const fs::path sized = folder / (std::to_string(size) + "x" + std::to_string(size));
        const double scale = size / 64.0;
        {
            Canvas canvas(size, size);
            cairo_scale(canvas.cr(), scale, scale);
            Logo(canvas.cr(), 32, 32, 30, false);
            canvas.Save(sized / "apps" / "tarvik2014.png");
        }
        {
            Canvas canvas(size, size);
            cairo_scale(canvas.cr(), scale, scale);
            Sheet(canvas.cr());
            SheetChart(canvas.cr());
            Logo(canvas.cr(), 50, 50, 13, true);
            canvas.Save(sized / "apps" / "tarvik2014-browser.png");
        }
        {
            Canvas canvas(size, size);
            cairo_scale(canvas.cr(), scale, scale);
            Sheet(canvas.cr());
            Logo(canvas.cr(), 32, 36, 14, false);
            canvas.Save(sized / "mimetypes" / "application-x-tarvik2014-results.png");
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The desktop icons need no language and no Images folder, so that mode returns before g_root
    // is set.
    if (argc == 3 && std::string(argv[1]) == "--desktop-icons") {
        DesktopIcons(argv[2]);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Images folder> | --desktop-icons <icons folder>\n", argv[0]);
        return 2;
    }
    // g_root must be set before the loop, because every per-language picture is saved under
    // LanguageDir.
    g_root = argv[1];
    for (const Language& language : kLanguages) {
        Background(language);
        Crop(language);
        Tabs(language);
        Groups(language);
        RunButton(language, false);
        RunButton(language, true);
        Checkboxes(language);
        ExitButton(language);
        HudPictures(language);
        Members(language);
        Wordmark(LanguageDir(language) / "velmora.png", language);
        Banner(language);
    }
    // The pictures at the root of the Images folder are drawn once, with the first (English)
    // language's texts.
    Wordmark(g_root / "velmora.png", kLanguages[0]);
    ProgramIcon(g_root / "velmora_icon.png", false);
    ProgramIcon(g_root / "velmora_run_icon.png", true);
    return 0;
}
