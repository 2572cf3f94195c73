#pragma once

#include "ActionNormal.h"

// Empties the prefetch folder under the folder that "windir" names: every
// file first, then every sub-folder. Status 0 when all went, 1 otherwise or
// without "windir".
class ActionCleanPrefetchFolder : public ActionNormal {
public:
    ActionCleanPrefetchFolder(wxEvtHandler* handler, int eventId);

    void DoWork() override;
};
