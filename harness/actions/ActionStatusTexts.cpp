/*
 * Looks up a status-line text by its enum value in a fixed table, then picks that row's column for
 * a language id. Any language other than Chinese and German falls back to English, and the UTF-8
 * text is converted on each call.
 */
#include "ActionStatusTexts.h"

#include "UiLanguage.h"

namespace {

struct Row {
    const char* english;
    const char* german;
    const char* chinese;
};

// One row per text, in the order of ActionStatusText.
const Row kRows[] = {
    {"Processing Idle Tasks", "Verarbeitung der Leerlauf-Aufgaben", "正在处理空闲任务"},
    {"Idling for %d seconds", "Leerlauf für %d Sekunden", "正在闲置，为期 %d 秒"},
    {"Collecting System Info", "Informationen zum Erfassungssystem", "正在收集系统信息"},
};

}  // namespace

wxString GetActionStatusText(ActionStatusText text, int languageId)
{
    // The enum value indexes kRows directly, so text must be one of the enum's three values and
    // the rows must keep the enum's order.
    const Row& row = kRows[static_cast<int>(text)];
    switch (languageId) {
    case kLanguageChineseSimplified:
        return wxString::FromUTF8(row.chinese);
    case kLanguageGerman:
        return wxString::FromUTF8(row.german);
    // This covers every other id, including unknown ones.
    default:
        return wxString::FromUTF8(row.english);
    }
}

wxString GetActionStatusText(ActionStatusText text)
{
    // The system's default UI language id is handed to the overload above.
    return GetActionStatusText(text, GetUserDefaultUILanguage());
}
