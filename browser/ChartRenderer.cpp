#include "ChartRenderer.h"

#include "BarChartPainter.h"

#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/log.h>

#include <memory>

wxImage ChartRenderer::DrawChart(const BarChartData& data)
{
    if (data.width <= 0 || data.height <= 0)
        return wxImage();
    wxImage image(data.width, data.height);
    {
        // The context writes its drawing back into the image when it goes away.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (!gc)
            return wxImage();
        BarChartPainter(data).Paint(*gc);
    }
    return image;
}

wxString ChartRenderer::RenderChart(const wxArrayString& names, const std::vector<double>& values,
                                    int width, int height, int categoryMargin, bool forPdf)
{
    // A fresh file per chart: a report that is rebuilt never overwrites a picture that
    // the previous page (or a PDF being written) still shows.
    // A chart that cannot be written shows as a missing picture; the toolkit's own
    // error boxes would interrupt the report for no gain.
    wxString path;
    {
        wxLogNull quiet;
        path = wxFileName::CreateTempFileName(wxEmptyString);
    }
    if (path.empty()) {
        wxLogVerbose("%s: no temporary file for the chart", "ChartRenderer::RenderChart");
        return path;
    }

    const wxImage image = DrawChart(BarChartData::FromRatings(names, values, width, height,
                                                              categoryMargin, forPdf));
    if (!image.IsOk()) {
        wxLogVerbose("%s: the chart could not be drawn (%d x %d)", "ChartRenderer::RenderChart",
                     width, height);
        return path;
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // The temporary name carries no extension, so the format is named explicitly.
    bool saved = false;
    {
        wxLogNull quiet;
        saved = image.SaveFile(path, wxBITMAP_TYPE_PNG);
    }
    if (!saved)
        wxLogVerbose("%s: could not write the chart to %s", "ChartRenderer::RenderChart", path);
    return path;
}
