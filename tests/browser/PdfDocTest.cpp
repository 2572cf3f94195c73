/*
 * Tests PdfExport::Write, which turns report HTML into an encrypted, letter-size PDF. The tests
 * run command-line PDF tools (qpdf, pdftotext, pdftoppm and pdfinfo) on the output and check what
 * those tools print. Each test gets a temporary folder as BENCHMARK_DIR, holding a generated
 * banner image under Images/en that the export picks up. Tests that need the tools skip themselves
 * when any of them is missing. Other tests check the output path rules, what a failed write leaves
 * behind, the warning for a missing banner, and the banner folder and font chosen for each
 * language.
 */
#include "PdfDoc.h"
#include "PdfExport.h"
#include "PdfProtection.h"

#include <LogCapture.h>
#include <PdfPage.h>
#include <ScopedEnv.h>
#include <TempDir.h>
#include <UiLanguage.h>

#include "GtkForTests.h"

#include <gtest/gtest.h>

#include <wx/image.h>


#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

namespace {

struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs a shell command (its arguments are the test's own temporary paths) and
// collects its standard output and error.
CommandResult RunCommand(const std::string& command)
{
    CommandResult result;
    // "2>&1" merges the tool's error output into what is read, so failure messages show up in the
    // assertion text.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> chunk;
    size_t read;
    while ((read = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        result.output.append(chunk.data(), read);
    // pclose gives the shell's wait status, where 0 means the command exited with 0. status stays
    // -1 when the pipe could not be opened.
    result.status = pclose(pipe);
    return result;
}

bool HaveTool(const std::string& name)
{
    // "command -v" succeeds only when the name resolves to a command.
    return RunCommand("command -v " + name).status == 0;
}

std::string Quoted(const std::string& path)
{
    // Single quotes keep spaces in the temporary paths from splitting a path into several
    // arguments.
    return "'" + path + "'";
}

// Paragraphs numbered "Line 001" onwards, one to a line of the page.
std::string NumberedLines(int count)
{
    std::string html = "<html><body>";
    for (int line = 1; line <= count; ++line) {
        char text[64];
        std::snprintf(text, sizeof text, "Line %03d of the report<br>", line);
        html += text;
    }
    return html + "</body></html>";
}

// The value of a "Name:   value" line of pdfinfo's output.
std::string InfoField(const std::string& info, const std::string& name)
{
    // A leading newline lets the first line match the same "\n" + name + ":" pattern as every
    // other line.
    const std::string lines = "\n" + info;
    const size_t at = lines.find("\n" + name + ":");
    if (at == std::string::npos)
        return "(missing)";
    // at points at the newline, so at + name.size() + 2 is just past the colon. The spaces after
    // the colon are then skipped.
    const size_t start = lines.find_first_not_of(' ', at + name.size() + 2);
    // Takes the text up to the end of the line. On a last line with no newline, find gives npos
    // and substr takes the rest.
    return lines.substr(start, lines.find('\n', start) - start);
}

int CountOccurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    // Each search restarts one character past the previous match, so overlapping matches are
    // counted too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

class PdfDocTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(InitialiseGtkForTests()) << "GTK cannot start: no X display?"; }

    void SetUp() override
    {
        wxImage::AddHandler(new wxPNGHandler);
        std::filesystem::create_directories(m_dir.Path() / "Images" / "en");
        // Builds a 400 by 28 banner, a blue field with a light box, and saves it where the export
        // looks for the English banner.
        wxImage banner(400, 28);
        banner.SetRGB(wxRect(0, 0, 400, 28), 20, 60, 140);
        banner.SetRGB(wxRect(10, 6, 120, 16), 250, 250, 250);
        ASSERT_TRUE(banner.SaveFile(m_dir.File("Images/en/Results.png"), wxBITMAP_TYPE_PNG));
    }

    // Skips the calling test when one of the PDF tools is not installed.
    static bool ToolsMissing()
    {
        for (const char* tool : {"qpdf", "pdftoppm", "pdftotext", "pdfinfo"})
            if (!HaveTool(tool))
                return true;
        return false;
    }

    std::string Export(const std::string& html, int language = kLanguageEnglishUs,
                       const std::string& name = "report.pdf")
    {
        const std::string path = m_dir.File(name);
        // LogCapture collects the wx log output during the write, so a failed write shows what was
        // logged.
        LogCapture log;
        EXPECT_TRUE(PdfExport::Write(wxString::FromUTF8(html), "Demo Project", path, language, "1.5.1.47"))
            << log.All();
        return path;
    }

    std::string Text(const std::string& pdf)
    {
        return RunCommand("pdftotext -enc UTF-8 " + Quoted(pdf) + " -").output;
    }

    TempDir m_dir;
    ScopedEnv m_benchmarkDir{"BENCHMARK_DIR", m_dir.Path().string()};
};

// GTEST_SKIP returns from the function it expands in, so this macro must be used directly in a
// test body.
#define SKIP_WITHOUT_PDF_TOOLS()                                                              \
    if (ToolsMissing())                                                                       \
        GTEST_SKIP() << "qpdf or poppler-utils not installed (Debian packages qpdf, poppler-utils)"

TEST_F(PdfDocTest, DocumentIsAes128ProtectedAllowingOnlyPrintAndCopy)
{
    SKIP_WITHOUT_PDF_TOOLS();
    const std::string pdf = Export(NumberedLines(5));

    // "R = 4" together with AESv2 is the standard security handler's AES-128 form.
    const CommandResult encryption = RunCommand("qpdf --show-encryption " + Quoted(pdf));
    EXPECT_EQ(encryption.status, 0) << encryption.output;
    EXPECT_NE(encryption.output.find("R = 4"), std::string::npos) << encryption.output;
    EXPECT_NE(encryption.output.find("AESv2"), std::string::npos) << encryption.output;
    EXPECT_NE(encryption.output.find("print high resolution: allowed"), std::string::npos) << encryption.output;
    EXPECT_NE(encryption.output.find("extract for any purpose: allowed"), std::string::npos) << encryption.output;
    for (const char* refused : {"modify document assembly: not allowed", "modify forms: not allowed",
                                "modify annotations: not allowed", "modify other: not allowed"})
        EXPECT_NE(encryption.output.find(refused), std::string::npos) << refused << "\n" << encryption.output;
    // Opened without a password: the empty user password.
    EXPECT_NE(encryption.output.find("User password = \n"), std::string::npos) << encryption.output;
}

TEST_F(PdfDocTest, OwnerPasswordComesFromTheProjectName)
{
    SKIP_WITHOUT_PDF_TOOLS();
    const std::string pdf = Export(NumberedLines(5));
    // The owner password is derived from the project name: it must exist, must not be empty, and
    // must differ for another name.
    const std::optional<std::string> owner = PdfProtection::OwnerPasswordFor("Demo Project");
    ASSERT_TRUE(owner);
    EXPECT_FALSE(owner->empty());
    EXPECT_NE(*owner, *PdfProtection::OwnerPasswordFor("Other Project"));

    // qpdf reports which kind of password it was given. This confirms that the derived password is
    // the file's owner password.
    const CommandResult asOwner =
        RunCommand("qpdf --show-encryption --password=" + Quoted(*owner) + " " + Quoted(pdf));
    EXPECT_NE(asOwner.output.find("Supplied password is owner password"), std::string::npos) << asOwner.output;
}

TEST_F(PdfDocTest, OpensWithoutPasswordAndCarriesTheDocumentInformation)
{
    SKIP_WITHOUT_PDF_TOOLS();
    const std::string pdf = Export(NumberedLines(5));

    // Renders page 1 at 30 dpi to page-1.png; success shows that the file opens without a
    // password.
    const CommandResult picture =
        RunCommand("pdftoppm -png -r 30 -f 1 -l 1 " + Quoted(pdf) + " " + Quoted(m_dir.File("page")));
    EXPECT_EQ(picture.status, 0) << picture.output;
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("page-1.png")));

    const CommandResult info = RunCommand("pdfinfo " + Quoted(pdf));
    EXPECT_EQ(info.status, 0) << info.output;
    const std::string maker = "Velmora Tarvik 2014 1.5.1.47";
    EXPECT_EQ(InfoField(info.output, "Title"), maker + " - Demo Project Results");
    EXPECT_EQ(InfoField(info.output, "Author"), maker);
    EXPECT_EQ(InfoField(info.output, "Creator"), maker);
    // 612 by 792 points is US letter size.
    EXPECT_EQ(InfoField(info.output, "Page size"), "612 x 792 pts (letter)");
}

TEST_F(PdfDocTest, BannerLinksToTheMakersSite)
{
    SKIP_WITHOUT_PDF_TOOLS();
    const std::string pdf = Export(NumberedLines(3));
    const std::string plain = m_dir.File("plain.pdf");
    // Decrypts the file and writes its objects uncompressed and outside object streams, so the
    // link and the image can be found as plain text.
    const CommandResult decrypt = RunCommand("qpdf --decrypt --qdf --object-streams=disable " + Quoted(pdf) + " "
                                             + Quoted(plain));
    ASSERT_EQ(decrypt.status, 0) << decrypt.output;
    const std::string content = m_dir.Read("plain.pdf");
    // Checks for a /URI action that names kBannerLink, and for an image object for the banner.
    EXPECT_NE(content.find(std::string("/URI (") + PdfExport::kBannerLink + ")"), std::string::npos);
    EXPECT_NE(content.find("/Subtype /Image"), std::string::npos);
}

TEST_F(PdfDocTest, TwoPageReportCarriesPageCountInFootersAndLosesNoLine)
{
    SKIP_WITHOUT_PDF_TOOLS();
    // Ninety numbered lines overflow one page and give exactly two pages.
    const int lines = 90;
    const std::string pdf = Export(NumberedLines(lines));
    const std::string text = Text(pdf);

    EXPECT_NE(text.find("Page 1 / 2"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 2 / 2"), std::string::npos) << text;
    // The footers must show the total of 2, and no "{nb}" may remain in the text.
    EXPECT_EQ(text.find("{nb}"), std::string::npos);
    EXPECT_EQ(text.find("Page 3"), std::string::npos);
    // Every line once: none cut away or repeated at the page break.
    for (int line = 1; line <= lines; ++line) {
        char number[32];
        std::snprintf(number, sizeof number, "Line %03d ", line);
        EXPECT_EQ(CountOccurrences(text, number), 1) << number;
    }
    // The first page's text ends before the footer: the page break is real.
    const size_t firstFooter = text.find("Page 1 / 2");
    EXPECT_LT(text.find("Line 001 "), firstFooter);
    EXPECT_GT(text.find("Line 090 "), firstFooter);

    // No text runs into the footer band, nor above the rule on the first page.
    const std::string boxes = RunCommand("pdftotext -bbox " + Quoted(pdf) + " -").output;
    // "pdftotext -bbox" prints each word with its box in points. The regex takes yMin and yMax of
    // every "Line" word.
    const std::regex lineWord(R"re(<word xMin="[0-9.]+" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">Line</word>)re");
    double highestTop = PdfDoc::kPageHeight;
    double firstTop = 0;
    int words = 0;
    for (auto match = std::sregex_iterator(boxes.begin(), boxes.end(), lineWord); match != std::sregex_iterator();
         ++match, ++words) {
        // The first match is the first line on page 1. Its top must lie below the rule under the
        // header.
        if (words == 0)
            firstTop = std::stod((*match)[1]);
        highestTop = std::min(highestTop, std::stod((*match)[1]));
        // The bottom of each word must stay above the bottom break margin.
        EXPECT_LE(std::stod((*match)[2]), PdfDoc::kPageHeight - PdfDoc::kBottomBreakMargin) << match->str();
    }
    EXPECT_EQ(words, lines);
    // The smallest top found on either page must be at least the page margin.
    EXPECT_GE(highestTop, PdfDoc::kMargin);
    EXPECT_GT(firstTop, PdfDoc::kRuleY);
}

TEST_F(PdfDocTest, ReportTableOfThePrintableWidthSpansThePrintableWidth)
{
    SKIP_WITHOUT_PDF_TOOLS();
    // The printed report gives its tables the printable width in points.
    const int printable = static_cast<int>(PdfDoc::kPageWidth - 2 * PdfDoc::kMargin);
    const std::string pdf = Export("<html><body><table border=\"1\" width=\"" + std::to_string(printable)
                                   + "\"><tr><td>System</td><td>Rating</td></tr></table></body></html>");
    const DarkExtent table = FirstPageDarkExtent(pdf, static_cast<int>(PdfDoc::kRuleY) + 4, 300);
    // The dark pixels in the band below the rule must reach both margins to within 2 points.
    EXPECT_NEAR(table.left, PdfDoc::kMargin, 2.0);
    EXPECT_NEAR(table.right, PdfDoc::kPageWidth - PdfDoc::kMargin, 2.0);
}

TEST_F(PdfDocTest, ChineseTextIsExtractedAsCharacters)
{
    SKIP_WITHOUT_PDF_TOOLS();
    const std::string chinese = "系统描述 总体评分";
    // The same text must come back from pdftotext whichever language the report is exported in.
    for (int language : {kLanguageChineseSimplified, kLanguageGerman, kLanguageEnglishUs}) {
        const std::string pdf = Export("<html><body><p>" + chinese + "</p></body></html>", language);
        EXPECT_NE(Text(pdf).find(chinese), std::string::npos) << "language " << language;
    }
}

TEST(PdfExportPath, ExtensionBecomesPdf)
{
    // The extension becomes .pdf unless it already reads PDF in some letter case. A dot in a
    // folder name does not count as an extension. For result.fdr.txt, only the last extension is
    // replaced.
    const struct {
        const char* given;
        const char* written;
    } cases[] = {
        {"/tmp/x/result", "/tmp/x/result.pdf"},
        {"/tmp/x/result.txt", "/tmp/x/result.pdf"},
        {"/tmp/x/result.PDF", "/tmp/x/result.PDF"},
        {"/tmp/x/result.Pdf", "/tmp/x/result.Pdf"},
        {"/tmp/x.d/result", "/tmp/x.d/result.pdf"},
        {"/tmp/x/result.fdr.txt", "/tmp/x/result.fdr.pdf"},
    };
    for (const auto& check : cases)
        EXPECT_EQ(PdfExport::PdfPathFor(check.given), check.written) << check.given;
}

TEST_F(PdfDocTest, WritesUnderTheAdjustedName)
{
    // Given result.txt, the file is written to result.pdf, and nothing is written under the given
    // name.
    Export(NumberedLines(3), kLanguageEnglishUs, "result.txt");
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("result.pdf")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("result.txt")));
}

TEST_F(PdfDocTest, FailedWriteLeavesNoFile)
{
    LogCapture log;
    // A folder that does not exist, and a target that cannot be replaced.
    EXPECT_FALSE(PdfExport::Write("<p>x</p>", "Demo", m_dir.File("missing/result.pdf"), kLanguageEnglishUs));
    // The missing folder is not created.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("missing")));

    // A folder at the target path cannot be replaced by a file. The folder must stay, and "out"
    // must hold nothing else afterwards.
    std::filesystem::create_directories(m_dir.File("out/busy.pdf"));
    EXPECT_FALSE(PdfExport::Write("<p>x</p>", "Demo", m_dir.File("out/busy.pdf"), kLanguageEnglishUs));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.File("out/busy.pdf")));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir.File("out")))
        ++entries;
    EXPECT_EQ(entries, 1);
    // Each failure is logged as an error that names PdfExport::Write.
    EXPECT_TRUE(log.Has(wxLOG_Error, "PdfExport::Write"));
}

TEST_F(PdfDocTest, MissingBannerIsLeftOutAndLogged)
{
    // Without the banner, the export still succeeds and logs a warning that names the image file.
    std::filesystem::remove(m_dir.File("Images/en/Results.png"));
    LogCapture log;
    const std::string pdf = m_dir.File("report.pdf");
    EXPECT_TRUE(PdfExport::Write(NumberedLines(3), "Demo", pdf, kLanguageEnglishUs));
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_TRUE(log.Has(wxLOG_Warning, "Results.png"));
}

TEST(PdfExportNames, BannerFolderAndFontFollowTheLanguage)
{
    // The banner path is BENCHMARK_DIR/Images/<folder>/Results.png, with one folder per language,
    // and any other language number falls back to "en". German and Chinese share one font family,
    // while US English uses Arial.
    ScopedEnv dir("BENCHMARK_DIR", "/opt/bench");
    EXPECT_EQ(PdfExport::BannerPathFor(kLanguageChineseSimplified), "/opt/bench/Images/zr-hans/Results.png");
    EXPECT_EQ(PdfExport::BannerPathFor(kLanguageGerman), "/opt/bench/Images/de/Results.png");
    EXPECT_EQ(PdfExport::BannerPathFor(kLanguageEnglishUs), "/opt/bench/Images/en/Results.png");
    EXPECT_EQ(PdfExport::BannerPathFor(1036), "/opt/bench/Images/en/Results.png");
    EXPECT_EQ(PdfDoc::FontFamilyFor(kLanguageGerman), PdfDoc::FontFamilyFor(kLanguageChineseSimplified));
    EXPECT_EQ(PdfDoc::FontFamilyFor(kLanguageEnglishUs), "Arial");
}

} // namespace
