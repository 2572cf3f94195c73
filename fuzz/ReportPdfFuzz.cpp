// A results file shown in the result browser and exported as a PDF: the
// report is built for the screen and for print from whatever the file holds
// (its scores, texts and stored system description), and the print form is
// laid out into a protected PDF. Needs an X display (run under xvfb-run).
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"

#include "PdfDoc.h"
#include "ReportBuilder.h"
#include "ReportPrintMarkup.h"
#include "ResultsFile.h"
#include "SysDesController.h"
#include "UiLanguage.h"
#include "Xml2Document.h"

#include <wx/image.h>

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const int kLanguages[] = {kLanguageEnglishUs, kLanguageGerman, kLanguageChineseSimplified};
// A report longer than this is laid out for the screen only: the PDF's
// layout of one input must stay quick.
constexpr size_t kLongestPrintedReport = 256 * 1024;

// Drawing text needs GTK's style contexts, which a GUI program's wxApp would
// have set up; GTK comes with wx's GUI library.
void StartDrawing()
{
    static const bool started = [] {
        using InitCheck = int (*)(int*, char***);
        const auto initCheck = reinterpret_cast<InitCheck>(dlsym(RTLD_DEFAULT, "gtk_init_check"));
        return initCheck != nullptr && initCheck(nullptr, nullptr) != 0;
    }();
    FUZZ_CHECK(started, "GTK starts (an X display is needed: run under xvfb-run)");
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzEnvironment& environment = FuzzEnvironment::Get();
    StartDrawing();
    if (size < 1)
        return 0;
    const int language = kLanguages[data[0] % 3];
    ResultsFile results;
    if (!results.Read(environment.WriteInput(data + 1, size - 1, "report.fdr"), false))
        return 0;
    Xml2Document sysinfo;
    if (!results.GetSysInfo().empty())
        sysinfo.ParseText(results.GetSysInfo(), false);
    SysDesController system(sysinfo.GetRoot());
    if (system.GetParser() == nullptr)
        return 0;
    const ReportBuilder builder(results, *system.GetParser(), language, wxColour(0xF0, 0xF0, 0xF0), nullptr);
    builder.BuildReport(1.7, false);
    const wxString markup = ReportPrintMarkup::FromReport(builder.BuildReport(1.0, true));
    if (!markup.empty() && markup.length() <= kLongestPrintedReport) {
        PdfDoc document(language);
        std::string pdf;
        if (document.Render(markup, pdf))
            FUZZ_CHECK(pdf.rfind("%PDF-", 0) == 0 && document.GetPageCount() >= 1, "a rendered report is a PDF");
    }
    environment.ClearTemporaryFiles();
    return 0;
}
