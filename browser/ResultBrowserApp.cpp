/*
 * Runs the result browser. StartUp turns the arguments into absolute paths and builds the main
 * window. It adds every file that reads as results, then either hands those files to a running
 * instance over IPC or starts its own IPC server and shows the last argument. ShowResults alone
 * loads a results file into m_results and m_system and gives the window its screen report; the PDF
 * export builds on that shown file, while saving and submitting use the window's current file.
 * Buttons, the file list, the IPC server and the drop target all reach the app as command events,
 * and ShutDown tears down window, service, lock and loaded file.
 */
#include "ResultBrowserApp.h"

#include "FDRDropTarget.h"
#include "IpcClient.h"
#include "IpcServer.h"
#include "PdfExport.h"
#include "CalibrationSystem.h"
#include "ReportBuilder.h"
#include "ReportPrintMarkup.h"
#include "ResultUploader.h"
#include "WindowActivation.h"

#include <AtomicFile.h>
#include <Paths.h>
#include <ProductIdentity.h>
#include <ResultsFile.h>
#include <SysDesController.h>
#include <UiLanguage.h>
#include <UserInstallation.h>
#include <Xml2Document.h>

#include <wx/cmdline.h>
#include <wx/html/htmlwin.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The frame has no handlers of its own, so these command events rise from its controls to the app.
// EVT_MENU matches only wxEVT_MENU, so the IPC server and the drop target must send that type with
// these ids.
wxBEGIN_EVENT_TABLE(ResultBrowserApp, wxApp)
    EVT_BUTTON(ID_OPEN, ResultBrowserApp::OnOpen)
    EVT_BUTTON(ID_SAVE, ResultBrowserApp::OnSave)
    EVT_BUTTON(ID_SUBMIT, ResultBrowserApp::OnSubmit)
    EVT_BUTTON(ID_CLOSE, ResultBrowserApp::OnClose)
    EVT_CHOICE(ID_FILE_CHOICE, ResultBrowserApp::OnFileChoice)
    EVT_MENU(ID_IPC_FILES, ResultBrowserApp::OnIpcFiles)
    EVT_MENU(ID_DROPPED_FILES, ResultBrowserApp::OnDroppedFiles)
wxEND_EVENT_TABLE()

namespace {

constexpr char kBenchmarkDirVariable[] = "BENCHMARK_DIR";
// Width factor of the on-screen report; ExportPdf passes 1.0 instead.
constexpr double kScreenWidthFactor = 1.7;

// Whether the text names a path from the root: "/", "\\", or a drive letter
// and a colon.
bool IsAbsoluteArgument(const wxString& text)
{
    if (text.empty())
        return false;
    if (text[0] == '/' || text[0] == '\\')
        return true;
    // Examples: "C:\x" and "c:" count as absolute here; "x/y" and "./y" do not, and FindAppPath
    // then looks for them from the current folder.
    return text.length() >= 2 && wxIsalpha(text[0]) && text[1] == ':';
}

bool ReadBytes(const wxString& fileName, std::string& bytes)
{
    std::ifstream in(fileName.fn_str(), std::ios::binary);
    if (!in)
        return false;
    // Reads the file whole as raw bytes; reaching the end sets eof and fail, so only bad() counts
    // as a read error.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The system-information reader of a results file's stored description; an
// unreadable description gives the reader that answers nothing, so the
// report shows empty cells.
std::unique_ptr<SysDesController> LoadSystemInfo(const ResultsFile& results)
{
    Xml2Document sysinfo;
    bool parsed = false;
    if (!results.GetSysInfo().empty()) {
        wxLogNull quiet;
        parsed = sysinfo.ParseText(results.GetSysInfo(), false);
    }
    // Parse errors are silenced; an empty or unparsable description hands the reader a default
    // Xml2Node instead of a root.
    return std::make_unique<SysDesController>(parsed ? sysinfo.GetRoot() : Xml2Node());
}

} // namespace

ResultBrowserApp::ResultBrowserApp() = default;

ResultBrowserApp::~ResultBrowserApp() = default;

wxString ResultBrowserApp::FindAppPath(const wxString& argument)
{
    if (argument.empty())
        return wxString();
    if (IsAbsoluteArgument(argument))
        return wxFileName(argument).GetPath();
    // Relative argument: with current folder "/opt" and argument "bin/browser", fromHere is
    // "/opt/bin/browser", and when that file exists the answer is "/opt/bin".
    wxString fromHere = wxGetCwd();
    if (!fromHere.EndsWith("/"))
        fromHere += "/";
    fromHere += argument;
    if (wxFileName::FileExists(fromHere))
        return wxFileName(fromHere).GetPath();
    // Otherwise a bare program name is searched along PATH; no match answers empty and StartUp
    // leaves the current folder as it is.
    wxPathList path;
    path.AddEnvList("PATH");
    const wxString found = path.FindAbsoluteValidPath(argument);
    return found.empty() ? wxString() : wxFileName(found).GetPath();
}

void ResultBrowserApp::LoadLabels()
{
    // The language comes first because the labels and the window texts are both chosen by it.
    m_language = GetUserDefaultUILanguage();
    m_labels = ReportLabels::LoadLabels(m_language);
    m_texts = WindowTexts::For(m_language);
}

bool ResultBrowserApp::OnInit()
{
    // Copies argv into an array so StartUp takes the same input whether called from here or
    // directly.
    wxArrayString arguments;
    for (int i = 0; i < argc; ++i)
        arguments.Add(argv[i]);
    return StartUp(arguments);
}

int ResultBrowserApp::OnRun()
{
    // A second instance has handed its files over and has nothing to show.
    if (m_handedOver)
        return 0;
    return wxApp::OnRun();
}

int ResultBrowserApp::OnExit()
{
    // ShutDown checks and clears each member, so a call after a failed StartUp already ran it
    // finds nothing left to end.
    ShutDown();
    return wxApp::OnExit();
}

bool ResultBrowserApp::ParseCommandLine(const wxArrayString& arguments, wxArrayString& files) const
{
    static const wxCmdLineEntryDesc kEntries[] = {
        {wxCMD_LINE_PARAM, nullptr, nullptr, "FDR file", wxCMD_LINE_VAL_STRING,
         wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
    };
    // The parser wants an argv of writable wide strings: texts owns the characters and pointers
    // point into them, so texts must outlive the parse and must not grow once the pointers are
    // taken. The trailing null ends the array as argv does.
    std::vector<std::wstring> texts;
    for (const wxString& argument : arguments)
        texts.push_back(argument.ToStdWstring());
    std::vector<wxChar*> pointers;
    for (std::wstring& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    wxCmdLineParser parser(kEntries);
    // The count leaves out the null; the parser takes entry 0 as the program name, not as a
    // parameter.
    parser.SetCmdLine(static_cast<int>(texts.size()), pointers.data());
    {
        // The parser names the bad argument on standard error; the log gets
        // the program's own message only.
        wxLogNull quiet;
        if (parser.Parse(false) != 0)
            return false;
    }
    files.clear();
    for (size_t i = 0; i < parser.GetParamCount(); ++i)
        files.Add(parser.GetParam(i));
    return true;
}

bool ResultBrowserApp::StartUp(const wxArrayString& arguments)
{
    static constexpr char kMethod[] = "ResultBrowserApp::StartUp";
    // Cleared first so that any failure below leaves the caller seeing no hand-over.
    m_handedOver = false;
    SetVendorName(kVendorName);
    SetAppName(kAppName);
    LoadLabels();
    // The static runs wxInitAllImageHandlers once per process, however many times StartUp is
    // called.
    static const bool imageHandlers = [] {
        wxInitAllImageHandlers();
        return true;
    }();
    (void)imageHandlers;

    const wxString title = m_texts.WindowTitle();

    // Installed with the package and started without BENCHMARK_DIR (from the
    // menu, or by opening a results file): the user's own installation.
    wxString setUpError;
    // This failure, or a missing BENCHMARK_DIR below, ends start-up before any window exists, so
    // the message box has no parent.
    if (UserInstallation::UseForThisProcess(UserInstallation::kFull, setUpError) == UserInstallation::Outcome::kFailed) {
        ShowMessage(wxString::Format("Unable to set up your installation of the benchmark: %s", setUpError),
                    GetErrorBoxTitle(kAppName), wxOK | wxICON_ERROR);
        return false;
    }
    wxString benchmarkDir;
    if (!wxGetEnv(kBenchmarkDirVariable, &benchmarkDir)) {
        ShowMessage(wxString::Format("Environment variable %s not defined, please reinstall benchmark",
                                     kBenchmarkDirVariable),
                    GetErrorBoxTitle(kAppName), wxOK | wxICON_ERROR);
        return false;
    }
    // A calibration file that does not read is not fatal; the report just shows the calibration as
    // unknown.
    LoadCalibrationSystem();

    // File arguments are taken from the folder the program was started in,
    // before the program's own folder becomes the current one; the running
    // instance that may receive them has a current folder of its own.
    wxArrayString absolute;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // Entry 0 (the program), empty entries and options stay as given; every other argument
        // becomes absolute: started in /home/u, "r.fdr" becomes "/home/u/r.fdr".
        if (i == 0 || arguments[i].empty() || arguments[i].StartsWith("-")) {
            absolute.Add(arguments[i]);
            continue;
        }
        wxFileName name(arguments[i]);
        name.MakeAbsolute();
        absolute.Add(name.GetFullPath());
    }
    const wxString appPath = FindAppPath(absolute.empty() ? wxString() : absolute[0]);
    if (!appPath.empty())
        wxSetWorkingDirectory(appPath);

    // The window exists before parsing so the files can be checked and listed through AddFile;
    // each failure below ends it again through ShutDown.
    m_frame = new ResultBrowserFrame(title, m_texts, this);

    wxArrayString parameters;
    if (!ParseCommandLine(absolute, parameters)) {
        wxLogError("Failed to parse command line arguments");
        ShutDown();
        return false;
    }
    wxArrayString valid;
    wxString last;
    // Files that do not read stay out of valid, but last is the final parameter whatever it is.
    // AddFile inserts at 0, so the last readable file tops the list.
    for (const wxString& parameter : parameters) {
        if (m_frame->AddFile(parameter, 0))
            valid.Add(parameter);
        last = parameter;
    }

    // The lock is taken only after the files are listed, so a second instance already has its
    // valid list to hand over.
    m_checker = std::make_unique<wxSingleInstanceChecker>();
    if (!m_checker->Create(kInstanceName, UserRuntimeFolder())) {
        wxLogError("%s: cannot create the single-instance lock in %s", kMethod, UserRuntimeFolder());
        ShutDown();
        return false;
    }
    // StartUp returns true here only when every valid file reached the running instance; OnRun
    // then ends at once.
    if (m_checker->IsAnotherRunning()) {
        HandOver(title, valid);
        return m_handedOver;
    }

    m_server = std::make_unique<IpcServer>(this, ID_IPC_FILES);
    // Files that later starts send arrive as ID_IPC_FILES events on this app.
    if (!m_server->Create(IpcServer::ServicePath())) {
        wxLogError("Failed to start IPC service");
        ShutDown();
        return false;
    }

    // Entry 0 becomes current, then the last argument is read and shown; with no arguments last is
    // empty and ShowResults only raises the window.
    m_frame->InitSelection();
    ShowResults(last);
    m_frame->Show();
    return true;
}

void ResultBrowserApp::HandOver(const wxString& title, const wxArrayString& files)
{
    // Brings forward the window that carries the same title.
    ActivateWindowWithTitle(title);
    m_handedOver = true;
    // Each file goes in its own request; the first failure stops the rest and marks the hand-over
    // failed. An empty list counts as handed over.
    for (const wxString& file : files) {
        if (!IpcClient::HandOver(IpcServer::ServicePath(), file)) {
            wxLogError("Failed to connect to IPC service");
            m_handedOver = false;
            break;
        }
    }
    // ShutDown clears m_handedOver, so the outcome is kept across it for StartUp's return value
    // and for OnRun.
    const bool handedOver = m_handedOver;
    ShutDown();
    m_handedOver = handedOver;
}

void ResultBrowserApp::ShutDown()
{
    if (m_frame) {
        // Destroy only schedules the deletion; the weak reference is cleared at once so no later
        // call reaches the closing window.
        m_frame->Destroy();
        m_frame = nullptr;
    }
    m_server.reset();
    m_checker.reset();
    // The calibration system stays loaded; only the next StartUp reads it again.
    m_system.reset();
    m_results.reset();
    m_handedOver = false;
}

void ResultBrowserApp::ShowMessage(const wxString& text, const wxString& caption, long style)
{
    // With no window the box has no parent.
    wxMessageBox(text, caption, style, m_frame.get());
}

void ResultBrowserApp::ShowResults(const wxString& path)
{
    // The window is raised on every call, even for an empty path.
    wxBusyCursor busy;
    if (m_frame)
        m_frame->Raise();
    if (path.empty())
        return;
    if (!wxFileName::FileExists(path)) {
        wxLogError("File does not exist %s", path);
        return;
    }
    // A file that is refused leaves the shown one (and its page) in place.
    auto results = std::make_unique<ResultsFile>();
    bool read = false;
    {
        wxLogNull quiet;
        // Read's own log output is silenced; one error below names the file instead.
        read = results->Read(path, true);
    }
    if (!read) {
        wxLogError("Failed to read results file %s", path);
        return;
    }
    // Loaded before the benchmark check, but results and system move into the members only once
    // the file is accepted.
    std::unique_ptr<SysDesController> system = LoadSystemInfo(*results);
    if (results->GetBenchmark() != GetProductName()) {
        wxLogError("Failed to load unsupported FDR created by %s", results->GetBenchmark());
        // A refused file leaves the list only when it is the selected entry; RemoveCurrent then
        // queues ID_FILE_CHOICE to this app, whose handler shows entry 0 after this call returns.
        if (m_frame && m_frame->GetSelection() >= 0
            && m_frame->GetSelection() < static_cast<int>(m_frame->GetFiles().size())
            && m_frame->GetFiles()[m_frame->GetSelection()] == path)
            m_frame->RemoveCurrent(this);
        return;
    }
    // Both members change together here and in ShutDown, so they always describe the same file.
    m_results = std::move(results);
    m_system = std::move(system);
    if (m_frame)
        m_frame->SetReport(BuildReport(kScreenWidthFactor));
}

void ResultBrowserApp::OpenFiles(const wxArrayString& paths)
{
    wxBusyCursor busy;
    if (paths.empty() || !m_frame)
        return;
    // Each path is inserted at the top of the list, so the final path ends up first and is the one
    // shown; a path AddFile refused still reaches ShowResults, which logs why it fails.
    for (const wxString& path : paths)
        m_frame->AddFile(path, 0);
    ShowResults(paths.Last());
}

void ResultBrowserApp::LoadCalibrationSystem()
{
    m_calibration = std::make_unique<CalibrationSystem>();
    wxString reason;
    // The reason is logged only at verbose level.
    if (!m_calibration->Read(CalibrationSystem::InstalledPath(), reason))
        wxLogVerbose("%s: %s; the calibration column reads unknown", "ResultBrowserApp::LoadCalibrationSystem", reason);
}

wxString ResultBrowserApp::BuildReport(double widthFactor, bool forPdf) const
{
    // With no file shown, or a system description that gave no parser, the report is empty.
    if (!m_results || !m_system || m_system->GetParser() == nullptr)
        return wxString();
    // Calibration is passed only when its file was read; otherwise the builder gets null.
    const ReportBuilder builder(*m_results, *m_system->GetParser(), m_language, ResultBrowserFrame::WindowColour(),
                                m_calibration && m_calibration->IsLoaded() ? m_calibration.get() : nullptr);
    return builder.BuildReport(widthFactor, forPdf);
}

bool ResultBrowserApp::ExportPdf(const wxString& path)
{
    wxBusyCursor busy;
    if (!m_results) {
        wxLogError("%s: no results file is shown", "ResultBrowserApp::ExportPdf");
        return false;
    }
    // Built at width factor 1 as the PDF variant, then turned into print markup; empty markup (a
    // report that is not well formed) counts as a failed write.
    const wxString markup = ReportPrintMarkup::FromReport(BuildReport(1.0, true));
    if (markup.empty() || !PdfExport::Write(markup, m_results->GetProjectName(), path, m_language,
                                            m_results->GetVersion())) {
        // The error names the PDF path PdfExport derives from the chosen one, not the chosen path
        // itself.
        wxLogError("Failed to write %s", PdfExport::PdfPathFor(path));
        return false;
    }
    return true;
}

bool ResultBrowserApp::SaveCurrent(SaveChoice choice, const wxString& destination)
{
    if (choice == SAVE_PDF)
        return ExportPdf(destination);
    if (choice != SAVE_RESULTS_FILE || !m_frame)
        return false;
    // The window's current file is read whole and written out unchanged.
    const wxString source = m_frame->GetCurrentFile();
    std::string bytes;
    if (!ReadBytes(source, bytes)) {
        wxLogError("Failed to read results file %s", source);
        return false;
    }
    if (!AtomicFile::WriteWhole(destination, bytes)) {
        wxLogError("Failed to write %s", destination);
        return false;
    }
    return true;
}

UploadOutcome ResultBrowserApp::Submit()
{
    wxBusyCursor busy;
    // With no window the uploader gets an empty path.
    const UploadOutcome outcome = ResultUploader().Submit(m_frame ? m_frame->GetCurrentFile() : wxString());
    // The channel picks where the text goes: a warning box, or the notice line through a command
    // event that carries the text. Any other channel shows nothing here.
    if (outcome.channel == UploadOutcome::Channel::MessageBox) {
        ShowMessage(outcome.text, GetProductName(), wxOK | wxICON_WARNING);
    } else if (outcome.channel == UploadOutcome::Channel::Notice && m_frame) {
        wxCommandEvent status(wxEVT_BUTTON, ID_SUBMIT);
        status.SetString(outcome.text);
        m_frame->ShowStatus(status);
    }
    return outcome;
}

void ResultBrowserApp::OnOpen(wxCommandEvent&)
{
    if (!m_frame)
        return;
    // The dialog opens in the benchmark folder's Results subfolder and lists .fdr files.
    wxFileDialog dialog(m_frame.get(), "Open FDR", ExpandPath("%BENCHMARK_DIR%/Results/"), wxString(), "*.fdr",
                        wxFD_OPEN, wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return;
    // AddFile makes the chosen file current, so that file is what gets shown; a file that does not
    // read is skipped silently. The notice returns to its default text either way.
    if (m_frame->AddFile(dialog.GetPath(), 0))
        ShowResults(m_frame->GetCurrentFile());
    m_frame->ResetNotice();
}

void ResultBrowserApp::OnSave(wxCommandEvent&)
{
    if (!m_frame)
        return;
    wxString destination;
    const SaveChoice choice = m_frame->AskSavePath(destination);
    // A cancel, or a filter or name the frame rejects, ends here; a failed save is only logged.
    if (choice != SAVE_NOTHING)
        SaveCurrent(choice, destination);
}

void ResultBrowserApp::OnSubmit(wxCommandEvent&)
{
    Submit();
}

void ResultBrowserApp::OnClose(wxCommandEvent&)
{
    // Close(true) forces the close, so no close handler can veto it.
    if (m_frame)
        m_frame->Close(true);
}

void ResultBrowserApp::OnFileChoice(wxCommandEvent&)
{
    if (!m_frame)
        return;
    // The list's selection becomes current before it is shown.
    m_frame->SelectFromChoice();
    ShowResults(m_frame->GetCurrentFile());
}

void ResultBrowserApp::OnIpcFiles(wxCommandEvent&)
{
    // The files other instances sent are opened like dropped ones.
    if (m_server)
        OpenFiles(m_server->TakeFiles());
}

void ResultBrowserApp::OnDroppedFiles(wxCommandEvent&)
{
    if (!m_frame)
        return;
    // The drop target is fetched back from the report view; any other kind of target set there is
    // ignored.
    if (auto* target = dynamic_cast<FDRDropTarget*>(m_frame->GetReportView()->GetDropTarget()))
        OpenFiles(target->GetAccepted());
}
