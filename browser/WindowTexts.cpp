/*
 * Builds the main window's texts for a language id: Simplified Chinese and German get their own
 * strings, and every other id falls back to English. Non-ASCII literals go through U, so their
 * UTF-8 source bytes are decoded explicitly rather than by the build's default conversion. Only
 * the Chinese branch sets a font face; the other branches leave it empty.
 */
#include "WindowTexts.h"

#include <ProductIdentity.h>
#include <UiLanguage.h>

namespace {

wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

} // namespace

WindowTexts WindowTexts::For(int language)
{
    WindowTexts texts;
    if (language == kLanguageChineseSimplified) {
        texts.programTitle = U("Tarvik 2014 测试结果浏览器");
        texts.resultsFileLabel = U("测试结果文件:");
        texts.open = U("打开 FDR");
        texts.save = U("保存 FDR");
        texts.submit = U("提交 FDR");
        texts.close = U("关闭");
        texts.notice = U("为了发布测试结果，必须向Velmora 提交充分披露报告");
        texts.imageFolder = "/zr-hans";
        texts.fontFace = "Noto Sans CJK SC";
    } else if (language == kLanguageGerman) {
        texts.programTitle = "Tarvik 2014 Browser zur Anzeige der Ergebnisse";
        texts.resultsFileLabel = "Ergebnisdatei:";
        texts.open = U("Öffnen FDR");
        texts.save = "Sparen FDR";
        texts.submit = "FDR einreichen";
        texts.close = U("schließen");
        texts.notice = U("Um Testergebnisse zu veröffentlichen, müssen Sie einen Full Disclosure Report (FDR) "
                         "zu Velmora einreichen.");
        texts.imageFolder = "/de";
    } else {
        texts.programTitle = "Tarvik 2014 Result Browser";
        texts.resultsFileLabel = "Results file:";
        texts.open = "Open FDR";
        texts.save = "Save FDR";
        texts.submit = "Submit FDR";
        texts.close = "Close";
        texts.notice = "In order to publish test results, you must submit a Full Disclosure Report (FDR) to Velmora.";
        texts.imageFolder = "/en";
    }
    return texts;
}

wxString WindowTexts::WindowTitle() const
{
    // The brand name, the title and the version are joined with single spaces, and the version is
    // fetched again on every call.
    return wxString::Format("%s %s %s", "Velmora", programTitle, GetProductVersion());
}
