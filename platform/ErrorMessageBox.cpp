/*
 * Routes an error message to the first of three places that applies: an installed handler, a modal
 * error box when a GUI application exists, or the wx error log.
 */
#include "ErrorMessageBox.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

namespace {

ErrorMessageBoxHandler& CurrentHandler()
{
    static ErrorMessageBoxHandler handler;
    return handler;
}

}  // namespace

void ShowErrorMessageBox(const wxString& text, const wxString& title)
{
    if (CurrentHandler()) {
        CurrentHandler()(text, title);
        return;
    }
    if (wxAppConsole::GetInstance() != nullptr && wxAppConsole::GetInstance()->IsGUI()) {
        wxMessageBox(text, title, wxOK | wxICON_ERROR);
        return;
    }
    wxLogError("%s: %s", title, text);
}

ErrorMessageBoxHandler SetErrorMessageBoxHandler(ErrorMessageBoxHandler handler)
{
    // Moving the old handler out leaves the slot free for the new one. Installing an empty handler
    // restores the default routing.
    ErrorMessageBoxHandler previous = std::move(CurrentHandler());
    CurrentHandler() = std::move(handler);
    return previous;
}
