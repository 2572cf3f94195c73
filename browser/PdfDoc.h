#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

typedef struct _cairo cairo_t;

// One report laid out on US Letter pages (612 x 792 points, portrait) as an
// unprotected PDF held in memory: the banner picture with its link and the rule
// on the first page, the report's HTML flowed over as many pages as it needs,
// and the footer "Page n / total" on every page. The HTML is drawn by the wx
// HTML engine onto a cairo PDF surface; drawing text needs an initialised GUI
// (an X display).
class PdfDoc {
public:
    // Page geometry in points.
    static constexpr double kPageWidth = 612.0;
    static constexpr double kPageHeight = 792.0;
    static constexpr double kMargin = 28.35;
    // Text stops this far above the bottom edge (twice the margin), the footer
    // sits in the middle of that band.
    static constexpr double kBottomBreakMargin = 2 * kMargin;
    static constexpr double kBannerWidth = 500.0;
    static constexpr double kBannerHeight = 35.0;
    static constexpr double kRuleY = 72.0;
    static constexpr double kLineHeight = 10.0;
    static constexpr double kFontSize = 10.0;

    explicit PdfDoc(int language);

    // Document information.
    void SetTitle(const wxString& title) { m_title = title; }
    void SetAuthor(const wxString& author) { m_author = author; }
    void SetCreator(const wxString& creator) { m_creator = creator; }
    void SetSubject(const wxString& subject) { m_subject = subject; }

    // The PNG drawn at the top of the first page and the address it links to.
    // An empty or missing file leaves the banner out (logged when rendering).
    void SetBanner(const wxString& pngPath, const wxString& linkUri);

    // Lays the HTML out and renders every page; the PDF bytes go to pdf.
    // Relative picture paths in the HTML are taken from basePath.
    bool Render(const wxString& html, std::string& pdf, const wxString& basePath = wxString());

    // Number of pages of the last successful Render.
    int GetPageCount() const { return m_pageCount; }

    // The font family of the language: a CJK family for Chinese and German,
    // "Arial" otherwise.
    static wxString FontFamilyFor(int language);
    // The footer's text before the total is known, with "{nb}" as alias.
    static wxString FooterTemplate(int page);
    static wxString FooterText(int page, int pageCount);

private:
    void ApplyMetadata(struct _cairo_surface* surface) const;
    void DrawBanner(cairo_t* cr) const;
    void DrawRule(cairo_t* cr) const;
    void DrawFooter(cairo_t* cr, int page, int pageCount) const;

    wxString m_fontFamily;
    wxString m_title;
    wxString m_author;
    wxString m_creator;
    wxString m_subject;
    wxString m_bannerPath;
    wxString m_bannerLink;
    int m_pageCount = 0;
};
