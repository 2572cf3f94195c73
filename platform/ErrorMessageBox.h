#pragma once

#include <wx/string.h>

#include <functional>

// A message box with the error icon, shown from code below the windows (the
// harness's actions). In a program with windows it is a real message box;
// without (tests, a console) the text goes to the error log. Tests put a
// recorder in place to see what would be shown.
using ErrorMessageBoxHandler = std::function<void(const wxString& text, const wxString& title)>;

void ShowErrorMessageBox(const wxString& text, const wxString& title);

// Makes handler the one in use (empty: the default) and returns the previous one.
ErrorMessageBoxHandler SetErrorMessageBoxHandler(ErrorMessageBoxHandler handler);
