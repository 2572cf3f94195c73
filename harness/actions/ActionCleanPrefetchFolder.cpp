/*
 * Deletes everything under the Prefetch folder of the directory named by windir, while the
 * Prefetch folder itself stays. One recursive walk removes each file and link as it is met and
 * only records sub-folders; the recorded folders are removed afterwards. A failed removal is
 * logged and the work goes on, so the status is 1 if any removal failed, windir is missing or
 * empty, or the folder cannot be opened.
 */
#include "ActionCleanPrefetchFolder.h"

#include <wx/log.h>
#include <wx/utils.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

ActionCleanPrefetchFolder::ActionCleanPrefetchFolder(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageIds::kCleanPrefetchFolder)
{
}

void ActionCleanPrefetchFolder::DoWork()
{
    const char* method = "ActionCleanPrefetchFolder::DoWork";
    wxString windir;
    if (!wxGetEnv("windir", &windir) || windir.empty()) {
        wxLogError("%s: windir is not set", method);
        SetStatus(1);
        return;
    }
    const fs::path folder = fs::path(windir.fn_str().data()) / "Prefetch";
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, error);
    if (error) {
        wxLogError("%s: cannot read %s: %s", method, folder.string(), error.message());
        SetStatus(1);
        return;
    }
    // Links are removed as files and never followed, so nothing outside the
    // folder is touched.
    bool ok = true;
    // The walk lists a folder before its contents, so reversing this list removes children first:
    // Prefetch/a then Prefetch/a/b are recorded, and b is removed before a.
    std::vector<fs::path> folders;
    for (const fs::directory_entry& entry : walk) {
        if (entry.is_directory(error) && !entry.is_symlink(error)) {
            folders.push_back(entry.path());
            continue;
        }
        wxLogMessage("%s: deleting current file %s", method, entry.path().string());
        if (!fs::remove(entry.path(), error)) {
            wxLogError("%s: cannot delete %s: %s", method, entry.path().string(), error.message());
            ok = false;
        }
    }
    // Deepest first: a folder is empty by the time its turn comes.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        wxLogMessage("%s: deleting current directory %s", method, it->string());
        if (!fs::remove(*it, error)) {
            wxLogError("%s: cannot delete %s: %s", method, it->string(), error.message());
            ok = false;
        }
    }
    SetStatus(ok ? 0 : 1);
}
