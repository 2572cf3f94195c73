#pragma once

#include "ReportLabels.h"
#include "ResultBrowserFrame.h"
#include "UploadOutcome.h"
#include "WindowTexts.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include <memory>

class CalibrationSystem;
class IpcServer;
class ResultsFile;
class SysDesController;
class wxSingleInstanceChecker;

// Tarvik 2014 Result Browser: shows results files as reports, saves them as
// copies or protected PDF documents and submits them to the upload server.
// One instance runs at a time; a second start hands its files to the first
// over the single-instance service and ends. The buttons' and the file list's
// command events of the main window reach the handlers here.
class ResultBrowserApp : public wxApp {
public:
    static constexpr const char* kVendorName = "Velmora";
    static constexpr const char* kAppName = "Tarvik 2014 Result Browser";
    static constexpr const char* kInstanceName = "Tarvik 2014 Result Browser.exe";

    ResultBrowserApp();
    ~ResultBrowserApp() override;

    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;

    // The start-up with the program's arguments (the program's own path
    // first). True when the window is up, or when the files went to the
    // running instance (HandedOver); false ends the program.
    bool StartUp(const wxArrayString& arguments);
    // Ends what StartUp made: the window, the service, the instance lock, the
    // results file.
    void ShutDown();
    bool HandedOver() const { return m_handedOver; }

    void ShowResults(const wxString& path);
    void OpenFiles(const wxArrayString& paths);
    // The installation's calibration system, read once; a missing or broken file
    // leaves the calibration column unknown.
    void LoadCalibrationSystem();
    // The report of the shown results file; empty when none is shown.
    wxString BuildReport(double widthFactor, bool forPdf = false) const;
    // Writes the shown report as a protected PDF (the path's extension made "pdf").
    bool ExportPdf(const wxString& path);
    // What the save dialog's answer asks for: a byte-for-byte copy of the
    // current results file, or the PDF.
    bool SaveCurrent(SaveChoice choice, const wxString& destination);
    // Submits the current results file and shows the outcome.
    UploadOutcome Submit();

    ResultBrowserFrame* GetFrame() const { return m_frame.get(); }
    const ResultsFile* GetResults() const { return m_results.get(); }
    int GetLanguage() const { return m_language; }
    const ReportLabels& GetLabels() const { return m_labels; }

    // The folder of the program named by the first argument: the argument's
    // own folder when it is absolute, else the folder of the file it names
    // from the current folder, else the first match along PATH; empty when
    // nothing matches.
    static wxString FindAppPath(const wxString& argument);

protected:
    // Every message box goes through here (tests record them instead).
    virtual void ShowMessage(const wxString& text, const wxString& caption, long style);

private:
    void LoadLabels();
    bool ParseCommandLine(const wxArrayString& arguments, wxArrayString& files) const;
    void HandOver(const wxString& title, const wxArrayString& files);

    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSubmit(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnFileChoice(wxCommandEvent& event);
    void OnIpcFiles(wxCommandEvent& event);
    void OnDroppedFiles(wxCommandEvent& event);

    wxWeakRef<ResultBrowserFrame> m_frame;
    std::unique_ptr<wxSingleInstanceChecker> m_checker;
    std::unique_ptr<IpcServer> m_server;
    std::unique_ptr<ResultsFile> m_results;
    std::unique_ptr<SysDesController> m_system;
    std::unique_ptr<CalibrationSystem> m_calibration;
    ReportLabels m_labels;
    WindowTexts m_texts;
    int m_language = 0;
    bool m_handedOver = false;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(ResultBrowserApp);
