#pragma once

#include "WindowTexts.h"

#include <wx/arrstr.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/string.h>

class wxButton;
class wxChoice;
class wxCommandEvent;
class wxEvtHandler;
class wxHtmlWindow;
class wxStaticText;

// Control and event identifiers of the result browser.
enum ResultBrowserId {
    ID_OPEN = 5000,
    ID_SUBMIT = 5001,
    ID_CLOSE = 5002,
    ID_SAVE = 5004,
    ID_FILE_CHOICE = 5014,
    ID_IPC_FILES = 12001,
    ID_DROPPED_FILES = 12010,
};

// What the save dialog asked for.
enum SaveChoice {
    SAVE_RESULTS_FILE = 0,
    SAVE_PDF = 1,
    SAVE_NOTHING = 2,
};

// The result browser's main window: the logo, the drop-down list of opened
// results files (newest first), the report view, the notice line and the
// buttons. It keeps the list of opened files and which of them is current;
// its buttons' and list's command events go on to the application, which
// acts on them.
class ResultBrowserFrame : public wxFrame {
public:
    // dropTarget receives the drop events of the report view (ID_DROPPED_FILES).
    ResultBrowserFrame(const wxString& title, const WindowTexts& texts, wxEvtHandler* dropTarget);

    // Adds a results file that reads with its signature holding, at position
    // in the list (or selects it when it is listed already), and makes it
    // current. False, with nothing changed, for an empty path, a missing file
    // or one that does not read.
    bool AddFile(const wxString& path, int position);
    const wxString& GetCurrentFile() const { return m_currentFile; }
    void SelectFromChoice();
    // Drops the selected entry; posts ID_FILE_CHOICE to target when entries remain.
    void RemoveCurrent(wxEvtHandler* target);
    // Asks for a destination; SAVE_NOTHING when cancelled.
    SaveChoice AskSavePath(wxString& path);
    void InitSelection();
    void ResetNotice();
    void ShowStatus(wxCommandEvent& event);
    void SetReport(const wxString& html);

    // For the application and its tests.
    const wxArrayString& GetFiles() const { return m_files; }
    int GetSelection() const;
    wxChoice* GetChoice() const { return m_choice; }
    wxButton* GetSaveButton() const { return m_save; }
    wxButton* GetSubmitButton() const { return m_submit; }
    wxHtmlWindow* GetReportView() const { return m_report; }
    wxStaticText* GetNotice() const { return m_notice; }
    const wxString& GetReportText() const { return m_reportText; }

    // The notice line's text as ShowStatus shows it: no line feeds and no
    // "Exception : " or "exception: ".
    static wxString StatusText(const wxString& message);
    // The page of an empty report view.
    static wxString EmptyPage(const wxColour& background);
    // The colour of the window's background (and foreground).
    static wxColour WindowColour();

private:
    wxFont NoticeFont(int points, wxFontStyle style) const;
    void EnableFileControls(bool enable);
    void UpdateChoiceState(int index);

    WindowTexts m_texts;
    wxArrayString m_files;
    wxString m_currentFile;
    wxString m_reportText;
    wxChoice* m_choice = nullptr;
    wxHtmlWindow* m_report = nullptr;
    wxStaticText* m_notice = nullptr;
    wxButton* m_save = nullptr;
    wxButton* m_submit = nullptr;
};
