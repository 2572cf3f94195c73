#pragma once

#include <optional>
#include <string>
#include <vector>

typedef struct _AtspiAccessible AtspiAccessible;

// What a person reads on, and does with, the standard controls of the
// programs' windows (drop-down lists, buttons, file dialogs), asked of the
// desktop's accessibility service (AT-SPI) as a screen reader would. Picture
// controls drawn by the programs themselves are not seen here; tests click
// those at their places.
// One at a time: the service is joined per process, on the desktop of the
// process's DISPLAY and session bus when the object is made.
class AccessibleUi {
public:
    AccessibleUi();
    ~AccessibleUi();
    AccessibleUi(const AccessibleUi&) = delete;
    AccessibleUi& operator=(const AccessibleUi&) = delete;

    struct DropDownList {
        bool found = false;
        std::vector<std::string> entries;
        std::string selected;
    };
    // The first drop-down list of the window with exactly that title.
    DropDownList FindDropDownList(const std::string& windowTitle) const;
    // Where a button is on the screen (its centre), for a click. Buttons are
    // clicked, not activated through the service: a button that opens a
    // modal dialog would keep the program from answering until it closes.
    struct ScreenPoint {
        int x = 0;
        int y = 0;
    };
    std::optional<ScreenPoint> FindButton(const std::string& windowTitle, const std::string& label) const;
    // In the open save dialog of the program whose window has that title:
    // picks the file type whose name begins with the text and gives the path
    // as the file name; answers where its Save button is.
    std::optional<ScreenPoint> FillSaveDialog(const std::string& programWindowTitle, const std::string& fileType,
                                              const std::string& path) const;
    // The titles of the shown windows of the program that has a window with
    // that title (message boxes and dialogs included).
    std::vector<std::string> WindowTitles(const std::string& programWindowTitle) const;
    // Whether a file dialog of that program is open.
    bool HasFileDialog(const std::string& programWindowTitle) const;
    // The program's windows and controls as an indented list of roles and
    // names, for the message of a failed test.
    std::string Describe(const std::string& programWindowTitle) const;

private:
    AtspiAccessible* FindApplicationOf(const std::string& windowTitle) const;
};
