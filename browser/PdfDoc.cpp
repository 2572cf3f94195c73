#include "PdfDoc.h"

#include <UiLanguage.h>

#include <wx/dcgraph.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/html/htmprint.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The HTML engine lays the report out in device units, and one unit is one
// point of the page here: the report states its widths (tables, columns,
// pictures) in points of the printable width. The engine sizes fonts for a
// screen of 96 pixels to the inch, so three quarters of that is the point size
// asked for. (Scaling the markup's lengths instead would leave the engine's
// page breaks in units other than its layout's, cutting lines in two.)
constexpr double kMarkupUnitInPoints = 1.0;
constexpr double kFontScale = 72.0 / 96.0;

// Layout units are whole points: tops and left edges round inwards (down the
// page, to the right), bottoms and widths round inwards too.
int UnitsFrom(double points)
{
    return static_cast<int>(std::ceil(points));
}
int UnitsUpTo(double points)
{
    return static_cast<int>(std::floor(points));
}

// HTML font sizes 1 to 7 in points. The screen report's sizes map to these
// in print: 2 -> 8, 3 -> 9, 4 -> 12, 5 -> 14, 6 -> 24, 7 -> 36.
const int kHtmlFontSizes[7] = {7, 8, 9, 12, 14, 24, 36};

// Collects what the cairo PDF surface writes.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void EnsurePictureHandlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
}

struct SurfaceCloser {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextCloser {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// One page of the HTML: the part of the laid-out document from start to end,
// drawn at the given top (layout units, which are points).
struct HtmlPage {
    int start;
    int end;
    int top;
};

// Splits the laid-out HTML into pages: the first page has less room, as the
// banner and the rule come before the text.
std::vector<HtmlPage> Paginate(wxHtmlDCRenderer& renderer, int width, int firstTop, int laterTop, int bottom)
{
    std::vector<HtmlPage> pages;
    const int total = renderer.GetTotalHeight();
    int start = 0;
    int top = firstTop;
    do {
        const int room = std::max(1, bottom - top);
        renderer.SetSize(width, room);
        int next = renderer.FindNextPageBreak(start);
        if (next == wxNOT_FOUND || next <= start)
            next = std::min(total, start + room);
        pages.push_back({start, next, top});
        start = next;
        top = laterTop;
    } while (start < total);
    return pages;
}

} // namespace

PdfDoc::PdfDoc(int language)
    : m_fontFamily(FontFamilyFor(language))
{
}

void PdfDoc::SetBanner(const wxString& pngPath, const wxString& linkUri)
{
    m_bannerPath = pngPath;
    m_bannerLink = linkUri;
}

wxString PdfDoc::FontFamilyFor(int language)
{
    // Chinese and German documents share the CJK family so that Chinese text
    // in either has real glyphs; fontconfig would pick the Japanese face for
    // a bare CJK request, so the Simplified Chinese one is named.
    if (language == kLanguageChineseSimplified || language == kLanguageGerman)
        return "Noto Sans CJK SC";
    return "Arial";
}

wxString PdfDoc::FooterTemplate(int page)
{
    return wxString::Format("Page %d / {nb}", page);
}

wxString PdfDoc::FooterText(int page, int pageCount)
{
    wxString text = FooterTemplate(page);
    text.Replace("{nb}", wxString::Format("%d", pageCount));
    return text;
}

void PdfDoc::ApplyMetadata(cairo_surface_t* surface) const
{
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, m_title.utf8_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, m_author.utf8_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, m_creator.utf8_str());
    if (!m_subject.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT, m_subject.utf8_str());
}

void PdfDoc::DrawBanner(cairo_t* cr) const
{
    if (m_bannerPath.empty() || !wxFileName::FileExists(m_bannerPath)) {
        wxLogWarning("%s: banner picture \"%s\" not found; the document has no banner",
                     "PdfDoc::DrawBanner", m_bannerPath);
        return;
    }
    std::unique_ptr<cairo_surface_t, SurfaceCloser> picture(
        cairo_image_surface_create_from_png(m_bannerPath.fn_str()));
    if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS
        || cairo_image_surface_get_width(picture.get()) <= 0
        || cairo_image_surface_get_height(picture.get()) <= 0) {
        wxLogWarning("%s: banner picture \"%s\" is not a readable PNG; the document has no banner",
                     "PdfDoc::DrawBanner", m_bannerPath);
        return;
    }
    const double scaleX = kBannerWidth / cairo_image_surface_get_width(picture.get());
    const double scaleY = kBannerHeight / cairo_image_surface_get_height(picture.get());

    cairo_save(cr);
    cairo_identity_matrix(cr);
    if (!m_bannerLink.empty()) {
        wxString attributes = m_bannerLink;
        attributes.Replace("\\", "\\\\");
        attributes.Replace("'", "\\'");
        attributes = wxString::Format("uri='%s' rect=[%g %g %g %g]", attributes, kMargin, kMargin,
                                      kBannerWidth, kBannerHeight);
        cairo_tag_begin(cr, CAIRO_TAG_LINK, attributes.utf8_str());
    }
    cairo_translate(cr, kMargin, kMargin);
    cairo_scale(cr, scaleX, scaleY);
    cairo_set_source_surface(cr, picture.get(), 0, 0);
    cairo_paint(cr);
    if (!m_bannerLink.empty())
        cairo_tag_end(cr, CAIRO_TAG_LINK);
    cairo_restore(cr);
}

void PdfDoc::DrawRule(cairo_t* cr) const
{
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, kMargin, kRuleY);
    cairo_line_to(cr, kPageWidth - kMargin, kRuleY);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void PdfDoc::DrawFooter(cairo_t* cr, int page, int pageCount) const
{
    // A full-width cell of the line height, half the bottom break margin
    // above the bottom edge, text centred in it.
    const double cellTop = kPageHeight - kBottomBreakMargin / 2;
    const std::string text = FooterText(page, pageCount).utf8_string();

    cairo_save(cr);
    cairo_identity_matrix(cr);
    const std::string family = m_fontFamily.utf8_string();
    cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFontSize);
    cairo_set_source_rgb(cr, 128 / 255.0, 128 / 255.0, 128 / 255.0);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    const double cellWidth = kPageWidth - 2 * kMargin;
    const double x = kMargin + (cellWidth - extents.x_advance) / 2;
    const double baseline = cellTop + kLineHeight / 2 + 0.3 * kFontSize;
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

bool PdfDoc::Render(const wxString& html, std::string& pdf, const wxString& basePath)
{
    m_pageCount = 0;
    std::string bytes;
    std::unique_ptr<cairo_surface_t, SurfaceCloser> surface(
        cairo_pdf_surface_create_for_stream(AppendToString, &bytes, kPageWidth, kPageHeight));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        wxLogError("%s: cannot create the PDF surface: %s", "PdfDoc::Render",
                   cairo_status_to_string(cairo_surface_status(surface.get())));
        return false;
    }
    ApplyMetadata(surface.get());
    std::unique_ptr<cairo_t, ContextCloser> cr(cairo_create(surface.get()));

    wxGraphicsRenderer* cairoRenderer = wxGraphicsRenderer::GetCairoRenderer();
    if (!cairoRenderer) {
        wxLogError("%s: the cairo graphics renderer is not available", "PdfDoc::Render");
        return false;
    }
    wxGraphicsContext* gc = cairoRenderer->CreateContextFromNativeContext(cr.get());
    if (!gc) {
        wxLogError("%s: cannot draw on the PDF surface", "PdfDoc::Render");
        return false;
    }
    EnsurePictureHandlers();
    wxGCDC dc(gc);

    const int width = UnitsUpTo(kPageWidth - 2 * kMargin);
    wxHtmlDCRenderer renderer;
    renderer.SetDC(&dc, kMarkupUnitInPoints, kFontScale);
    renderer.SetFonts(m_fontFamily, wxString(), kHtmlFontSizes);
    renderer.SetSize(width, UnitsUpTo(kPageHeight));
    renderer.SetHtmlText(html, basePath, true);

    // After the rule: the line height below it is where the text begins.
    const std::vector<HtmlPage> pages = Paginate(renderer, width, UnitsFrom(kRuleY + kLineHeight),
                                                 UnitsFrom(kMargin),
                                                 UnitsUpTo(kPageHeight - kBottomBreakMargin));
    const int pageCount = static_cast<int>(pages.size());
    const int left = UnitsFrom(kMargin);

    for (int index = 0; index < pageCount; ++index) {
        const HtmlPage& page = pages[index];
        // The renderer clips to its output rectangle and resets the clip
        // afterwards, which would clip away everything drawn later on this
        // context; the saved state keeps the rest of the page drawable.
        gc->PushState();
        renderer.SetSize(width, std::max(1, page.end - page.start));
        renderer.Render(left, page.top, page.start, page.end);
        gc->PopState();
        if (index == 0) {
            DrawBanner(cr.get());
            DrawRule(cr.get());
        }
        DrawFooter(cr.get(), index + 1, pageCount);
        cairo_show_page(cr.get());
    }
    cr.reset();
    cairo_surface_finish(surface.get());
    const cairo_status_t status = cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        wxLogError("%s: writing the PDF failed: %s", "PdfDoc::Render", cairo_status_to_string(status));
        return false;
    }
    m_pageCount = pageCount;
    pdf = std::move(bytes);
    return true;
}
