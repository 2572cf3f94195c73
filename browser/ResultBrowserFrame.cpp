/*
 * Builds and runs the main window: a logo, a drop-down of results files, an HTML report view, a
 * notice line and four buttons. m_files and the choice control hold the same paths in the same
 * order, the choice showing only the file names. m_currentFile is the path the application reads,
 * saves and submits. AddFile, SelectFromChoice, InitSelection and RemoveCurrent keep these three
 * in step, and Save and Submit are enabled only while the list has entries. The window handles no
 * events itself; its buttons and list pass their events on to the application.
 */
#include "ResultBrowserFrame.h"

#include <Paths.h>
#include <ResultsFile.h>

#include <wx/bitmap.h>
#include <algorithm>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "FDRDropTarget.h"

namespace {

// The filter order matters: index 0 is FDR and 1 is PDF, the same values as SAVE_RESULTS_FILE and
// SAVE_PDF, so AskSavePath casts the index straight to SaveChoice.
constexpr char kSaveWildcard[] = "FDR (*.fdr)|*.fdr|PDF (.pdf)|*.pdf";
constexpr char kFileDialogName[] = "filedlg";

// The status colour of the notice line.
const wxColour kStatusColour(0, 80, 155);

// A results file that reads with its signature holding; reading it is silent.
bool ReadsAsResults(const wxString& path)
{
    // AddFile's gate: the file is read whole with its signature checked, and is read again when
    // shown.
    if (path.empty() || !wxFileName::FileExists(path))
        return false;
    wxLogNull quiet;
    ResultsFile results;
    return results.Read(path, true);
}

wxStaticLine* Rule(wxWindow* parent)
{
    // Black foreground so the rule shows against the grey window.
    auto* rule = new wxStaticLine(parent, wxID_ANY);
    rule->SetForegroundColour(*wxBLACK);
    return rule;
}

} // namespace

wxColour ResultBrowserFrame::WindowColour()
{
    // Grey 240 on each channel; EmptyPage writes it as bgcolor "#F0F0F0".
    return wxColour(240, 240, 240);
}

wxString ResultBrowserFrame::EmptyPage(const wxColour& background)
{
    // Each channel becomes two upper-case hex digits: (240, 240, 240) gives <html><body
    // bgcolor="#F0F0F0"></body></html>.
    return wxString::Format("<html><body bgcolor=\"#%02X%02X%02X\"></body></html>", background.Red(),
                            background.Green(), background.Blue());
}

wxString ResultBrowserFrame::StatusText(const wxString& message)
{
    wxString text = message;
    // Line feeds go first, then the two exception prefixes: "Exception : refused\n" becomes
    // "refused".
    text.Replace("\n", "");
    text.Replace("Exception : ", "");
    text.Replace("exception: ", "");
    return text;
}

ResultBrowserFrame::ResultBrowserFrame(const wxString& title, const WindowTexts& texts, wxEvtHandler* dropTarget)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1024, 768), wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL),
      m_texts(texts)
{
    // Foreground and background both take the window colour, so each label below sets its own
    // black text.
    SetForegroundColour(WindowColour());
    SetBackgroundColour(WindowColour());
    if (!texts.fontFace.empty()) {
        wxFont font = GetFont();
        font.SetFaceName(texts.fontFace);
        SetFont(font);
    }

    // The icon resource "VELMORA_ICON" of the installation's pictures.
    const wxString iconPath = GetProgramIconPath("VELMORA_ICON");
    // A missing or unreadable PNG leaves the default icon; load errors are silenced.
    if (wxFileName::FileExists(iconPath)) {
        wxLogNull quiet;
        wxBitmap picture(iconPath, wxBITMAP_TYPE_PNG);
        wxIcon icon;
        if (picture.IsOk()) {
            icon.CopyFromBitmap(picture);
            SetIcon(icon);
        }
    }

    auto* top = new wxBoxSizer(wxVERTICAL);

    // The logo of the language; a missing picture leaves its place empty.
    const wxString logoPath = ExpandPath("%BENCHMARK_DIR%/Images") + texts.imageFolder + "/velmora.png";
    wxBitmap logo;
    if (wxFileName::FileExists(logoPath)) {
        wxLogNull quiet;
        logo.LoadFile(logoPath, wxBITMAP_TYPE_ANY);
    }
    if (!logo.IsOk())
        wxLogVerbose("%s: no logo picture %s", "ResultBrowserFrame::ResultBrowserFrame", logoPath);
    // An empty bitmap still takes the logo's place in the layout.
    top->Add(new wxStaticBitmap(this, wxID_ANY, logo.IsOk() ? logo : wxBitmap()), 0, wxALIGN_RIGHT | wxTOP | wxRIGHT,
             15);
    top->AddSpacer(10);

    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    fileRow->AddSpacer(20);
    auto* label = new wxStaticText(this, wxID_ANY, texts.resultsFileLabel);
    label->SetForegroundColour(*wxBLACK);
    fileRow->Add(label, 0, wxALIGN_BOTTOM | wxBOTTOM, 5);
    m_choice = new wxChoice(this, ID_FILE_CHOICE);
    fileRow->Add(m_choice, 1, wxALIGN_BOTTOM | wxLEFT, 10);
    fileRow->AddSpacer(150);
    top->Add(fileRow, 0, wxEXPAND);
    top->AddSpacer(10);
    top->Add(Rule(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    m_report = new wxHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 365), wxHW_SCROLLBAR_AUTO, "htmlWindow");
    if (!texts.fontFace.empty())
        m_report->SetFonts(texts.fontFace, texts.fontFace);
    // The report view's drop target sends ID_DROPPED_FILES to dropTarget, and the view starts with
    // an empty page in the window's colour.
    m_report->SetDropTarget(new FDRDropTarget(dropTarget, ID_DROPPED_FILES));
    SetReport(EmptyPage(GetBackgroundColour()));
    top->Add(m_report, 1, wxEXPAND | wxALL, 5);

    top->Add(Rule(this), 0, wxEXPAND | wxALL, 5);
    top->AddSpacer(5);
    m_notice = new wxStaticText(this, wxID_ANY, texts.notice);
    m_notice->SetForegroundColour(*wxBLACK);
    m_notice->Wrap(-1);
    top->Add(m_notice, 0, wxEXPAND | wxLEFT, 20);
    top->AddSpacer(10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_OPEN, texts.open));
    m_save = new wxButton(this, ID_SAVE, texts.save);
    buttons->Add(m_save);
    m_submit = new wxButton(this, ID_SUBMIT, texts.submit);
    buttons->Add(m_submit);
    buttons->Add(new wxButton(this, ID_CLOSE, texts.close));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxRIGHT, 20);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(10, 10);
    top->Add(bottom, 0, wxALIGN_RIGHT | wxRIGHT, 20);

    // Save and Submit stay off until InitSelection or AddFile finds a file.
    m_save->Disable();
    m_submit->Disable();
    SetSizer(top);
    Layout();
}

int ResultBrowserFrame::GetSelection() const
{
    return m_choice->GetSelection();
}

void ResultBrowserFrame::EnableFileControls(bool enable)
{
    m_choice->Enable(enable);
    m_save->Enable(enable);
    m_submit->Enable(enable);
}

void ResultBrowserFrame::UpdateChoiceState(int index)
{
    // The controls are usable only while the list has entries; index must be one of them.
    if (m_choice->GetCount() > 0) {
        m_choice->SetSelection(index);
        EnableFileControls(true);
    } else {
        EnableFileControls(false);
    }
}

bool ResultBrowserFrame::AddFile(const wxString& path, int position)
{
    if (!ReadsAsResults(path))
        return false;
    m_currentFile = path;
    // Index(path, true) matches case-sensitively, so a path already listed is only selected, not
    // inserted twice.
    int index = m_files.Index(path, true);
    if (index == wxNOT_FOUND) {
        // Position is clamped to the list: with two files, 5 gives 2 (the end) and -1 gives 0. The
        // same index goes into m_files and the choice, keeping them parallel.
        index = std::clamp(position, 0, static_cast<int>(m_files.size()));
        m_files.Insert(path, index);
        m_choice->Insert(wxFileName(path).GetFullName(), index);
    }
    UpdateChoiceState(index);
    return true;
}

void ResultBrowserFrame::InitSelection()
{
    // Entry 0 is the newest file, since the application's calls to AddFile insert at 0.
    if (m_choice->GetCount() > 0) {
        m_choice->Enable();
        m_choice->SetSelection(0);
        m_currentFile = m_files[0];
        m_save->Enable();
        m_submit->Enable();
    } else {
        EnableFileControls(false);
    }
}

void ResultBrowserFrame::SelectFromChoice()
{
    const int index = m_choice->GetSelection();
    // An out-of-range selection, such as -1 for none, leaves the current file as it was.
    if (index >= 0 && index < static_cast<int>(m_files.size()))
        m_currentFile = m_files[index];
}

void ResultBrowserFrame::RemoveCurrent(wxEvtHandler* target)
{
    const int index = m_choice->GetSelection();
    // Removed from both lists at the same index; m_currentFile still names the dropped file until
    // the queued event's handler calls SelectFromChoice.
    if (index >= 0 && index < static_cast<int>(m_files.size())) {
        m_files.RemoveAt(index);
        m_choice->Delete(index);
    }
    if (m_choice->GetCount() > 0)
        m_choice->SetSelection(0);
    if (m_files.empty()) {
        m_save->Disable();
        m_submit->Disable();
        return;
    }
    // Queued rather than processed at once, so the choice is handled after the caller returns;
    // wxQueueEvent takes ownership of the heap event.
    if (target != nullptr) {
        wxCommandEvent* selection = new wxCommandEvent(wxEVT_CHOICE, ID_FILE_CHOICE);
        selection->SetInt(0);
        wxQueueEvent(target, selection);
    }
}

SaveChoice ResultBrowserFrame::AskSavePath(wxString& path)
{
    const wxFileName current(m_currentFile);
    wxFileDialog dialog(this, wxString(), current.GetPath(), current.GetFullName(), kSaveWildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, kFileDialogName);
    if (dialog.ShowModal() != wxID_OK)
        return SAVE_NOTHING;
    const int filter = dialog.GetFilterIndex();
    // Any other filter index answers SAVE_NOTHING.
    if (filter != SAVE_RESULTS_FILE && filter != SAVE_PDF)
        return SAVE_NOTHING;
    // The name exactly as typed: no extension is added here. The chosen
    // file's whole path: a name typed with a folder of its own ("/tmp/x.pdf")
    // lies there, not in the folder the dialog happened to show.
    path = dialog.GetFilename().empty() ? wxString() : dialog.GetPath();
    // An empty name means there is nothing to save.
    return path.empty() ? SAVE_NOTHING : static_cast<SaveChoice>(filter);
}

wxFont ResultBrowserFrame::NoticeFont(int points, wxFontStyle style) const
{
    // Built fresh on each call so the language's face applies at every size.
    wxFont font(points, wxFONTFAMILY_DEFAULT, style, wxFONTWEIGHT_NORMAL);
    if (!m_texts.fontFace.empty())
        font.SetFaceName(m_texts.fontFace);
    return font;
}

void ResultBrowserFrame::ResetNotice()
{
    m_notice->SetLabelText(m_texts.notice);
    // Back to the default notice: 8 points, normal, black.
    m_notice->SetFont(NoticeFont(8, wxFONTSTYLE_NORMAL));
    m_notice->SetForegroundColour(*wxBLACK);
    m_notice->Wrap(-1);
    Layout();
}

void ResultBrowserFrame::ShowStatus(wxCommandEvent& event)
{
    m_notice->SetLabelText(StatusText(event.GetString()));
    // A status shows at 14 points, italic, in the status colour; Wrap(-1) keeps it on one line and
    // Layout resizes it to the new font.
    m_notice->SetFont(NoticeFont(14, wxFONTSTYLE_ITALIC));
    m_notice->SetForegroundColour(kStatusColour);
    m_notice->Wrap(-1);
    Layout();
}

void ResultBrowserFrame::SetReport(const wxString& html)
{
    // The page text is kept so GetReportText answers the exact string that was set.
    m_reportText = html;
    m_report->SetPage(html);
}
