#pragma once

#include <wx/string.h>

// The status-line texts of the system actions, in the user-interface language.
enum class ActionStatusText { ProcessingIdleTasks, IdlingForSeconds, CollectingSystemInfo };

// The text for a language id: 2052 Chinese, 1031 German, English otherwise.
// IdlingForSeconds holds one "%d".
wxString GetActionStatusText(ActionStatusText text, int languageId);
// The same in the system's default user-interface language.
wxString GetActionStatusText(ActionStatusText text);
