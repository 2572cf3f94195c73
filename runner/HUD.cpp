/*
 * Builds and drives a borderless, always-on-top, translucent status window that shows project,
 * scenario, status, version, iteration and progress during a run. The frame lays out its own
 * controls, fixes its size from the sizer's minimum height and cuts its outline from a mask
 * picture. Show and SlideOut move it down from above the top edge of the first display or back up,
 * one pixel per timer tick. The two timers stop each other, so only one slide runs at a time.
 * Setters change a label or the bar and repaint it at once.
 */
#include "HUD.h"

#include "ProductIdentity.h"
#include "ProgressBar.h"
#include "RunnerIds.h"
#include "UiLanguage.h"
#include "WindowResources.h"
#include "wxStaticTextClipped.h"

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/region.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// -1 is a position like any other while sliding, not "keep the current one".
constexpr int kMoveFlags = wxSIZE_USE_EXISTING | wxSIZE_ALLOW_MINUS_ONE;

// The ids tell the two timers apart in the event bindings.
constexpr int kSlideInTimerId = 0;
constexpr int kSlideOutTimerId = 1;

struct ScenarioName {
    const char* received;
    const char* chinese;
    const char* german;
};

// Scenario names as they arrive from the run, with their translations; only these three are
// translated.
const ScenarioName kScenarioNames[] = {
    {"Office Productivity", "办公效率", "Büro-Software"},
    {"Media Creation", "媒体制作", "Medienerstellung"},
    {"Data/Financial Analysis", "数据/财务分析", "Daten-/Finanzanalyse"},
};

const wxColour kBackground(98, 98, 98);

} // namespace

HUD::HUD()
    : wxFrame(nullptr, wxID_ANY, "Tarvik 2014 HUD", wxDefaultPosition, wxDefaultSize,
              wxBORDER_NONE | wxTRANSPARENT_WINDOW | wxSTAY_ON_TOP | wxFRAME_SHAPED | wxFRAME_NO_TASKBAR, "frame")
    , m_language(GetUserDefaultUILanguage())
    , m_slideIn(this, kSlideInTimerId)
    , m_slideOut(this, kSlideOutTimerId)
{
    // Set before the controls are made, so that they take the colours over.
    SetBackgroundColour(kBackground);
    SetForegroundColour(*wxWHITE);
    CreateControls();
    // Without a compositing window manager a translucent window is not drawn at all.
    if (CanSetTransparent())
        SetTransparent(static_cast<wxByte>(0.8 * 255));

    wxBitmap overlap = LoadPicture(GetPicturePath(m_language, "/hud-overlap.png"));
    if (overlap.IsOk()) {
        // The height follows the fonts of this machine; the shape follows the window.
        if (overlap.GetSize() != GetSize())
            overlap = wxBitmap(overlap.ConvertToImage().Scale(GetSize().x, GetSize().y, wxIMAGE_QUALITY_NEAREST));
        // Black pixels of the mask are left out of the region and become holes in the window's
        // shape; the mask is first stretched to the window size when the two differ.
        const wxRegion region(overlap, *wxBLACK);
        if (!region.IsEmpty())
            SetShape(region);
    }
    Bind(wxEVT_TIMER, &HUD::OnSlideInTimer, this, kSlideInTimerId);
    Bind(wxEVT_TIMER, &HUD::OnSlideOutTimer, this, kSlideOutTimerId);
    Bind(wxEVT_CONTEXT_MENU, &HUD::OnContextMenu, this);
}

void HUD::OnContextMenu(wxContextMenuEvent&)
{
    // The tray's Stop, for desktops without a tray; the command goes up to
    // the application, which owns the run.
    wxMenu menu;
    menu.Append(RunnerIds::kMenuStop, "&Stop");
    PopupMenu(&menu);
}

HUD::~HUD()
{
    // Both timers are stopped before the frame goes away.
    m_slideIn.Stop();
    m_slideOut.Stop();
}

void HUD::CreateControls()
{
    // The controls sit directly on the frame, which has no panel of its own.
    auto* panel = this;
    auto label = [&](const char* chinese, const char* german, const char* english) {
        auto* text = new wxStaticText(panel, wxID_ANY, ChooseText(m_language, chinese, german, english));
        text->SetForegroundColour(*wxWHITE);
        text->SetFont(MakeWindowFont(m_language, 9, true));
        return text;
    };
    auto value = [&](const wxString& name) {
        auto* text = new wxStaticTextClipped(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, name);
        text->SetForegroundColour(*wxWHITE);
        text->SetFont(MakeWindowFont(m_language, 9));
        return text;
    };

    auto* logo = new wxStaticBitmap(panel, wxID_ANY, LoadPicture(GetPicturePath(m_language, "/hud-logo.png")));
    auto* title = new wxStaticBitmap(panel, wxID_ANY, LoadPicture(GetPicturePath(m_language, "/HUD_text.png")));

    wxStaticText* projectLabel = label("项目: ", "Projekt:", "Project:");
    wxStaticText* scenarioLabel = label("场景:", "Szenario:", "Scenario:");
    wxStaticText* statusLabel = label("状态:", "Status:", "Status:");
    wxStaticText* versionLabel = label("版本:", "Version:", "Version:");
    wxStaticText* iterationLabel = label("迭代:", "Iteration:", "Iteration:");
    const wxFont small = MakeWindowFont(m_language, 8);
    // The version line uses size 8 instead of the labels' 9, bold for its labels and plain for its
    // values.
    versionLabel->SetFont(MakeWindowFont(m_language, 8, true));
    iterationLabel->SetFont(MakeWindowFont(m_language, 8, true));

    auto* version = new wxStaticText(panel, wxID_ANY, GetProductVersion());
    version->SetForegroundColour(*wxWHITE);
    version->SetFont(small);
    // A fixed-size label that cuts long text with an ellipsis at the end instead of widening the
    // line.
    m_iteration = new wxStaticText(panel, wxID_ANY, "Unknown", wxDefaultPosition, wxDefaultSize,
                                   wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END, "iteration");
    m_iteration->SetForegroundColour(*wxWHITE);
    m_iteration->SetFont(small);

    m_project = value("project");
    m_scenario = value("scenario");
    m_status = value("status");

    m_progress = new ProgressBar(panel, wxID_ANY, 100, wxDefaultPosition, wxSize(323, 14), wxBORDER_NONE,
                                 "progressbar");
    m_progress->SetMinSize(wxSize(323, 14));

    // Title line, then version and iteration, then the three labelled values.
    auto* titleLine = new wxBoxSizer(wxHORIZONTAL);
    titleLine->Add(title, 0, wxTOP, 7);

    auto* versionLine = new wxBoxSizer(wxHORIZONTAL);
    versionLine->Add(versionLabel, 0, wxALIGN_CENTRE_VERTICAL);
    versionLine->AddSpacer(2);
    versionLine->Add(version, 0, wxALIGN_CENTRE_VERTICAL);
    versionLine->AddSpacer(10);
    versionLine->Add(iterationLabel, 0, wxALIGN_CENTRE_VERTICAL);
    versionLine->AddSpacer(4);
    versionLine->Add(m_iteration, 1, wxALIGN_CENTRE_VERTICAL);

    auto* labels = new wxBoxSizer(wxVERTICAL);
    auto* values = new wxBoxSizer(wxVERTICAL);
    for (auto [name, shown] : {std::pair<wxWindow*, wxWindow*>{projectLabel, m_project},
                               std::pair<wxWindow*, wxWindow*>{scenarioLabel, m_scenario},
                               std::pair<wxWindow*, wxWindow*>{statusLabel, m_status}}) {
        labels->Add(name, 0, wxBOTTOM, 2);
        values->Add(shown, 0, wxEXPAND | wxBOTTOM, 2);
    }
    auto* valueLines = new wxBoxSizer(wxHORIZONTAL);
    valueLines->Add(labels, 0);
    valueLines->AddSpacer(8);
    valueLines->Add(values, 1);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(titleLine, 0);
    column->AddSpacer(5);
    column->Add(versionLine, 0, wxEXPAND);
    column->AddSpacer(6);
    column->Add(valueLines, 0, wxEXPAND);

    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    upper->AddSpacer(8);
    upper->Add(logo, 0, wxTOP, 3);
    upper->AddSpacer(9);
    upper->Add(column, 1, wxEXPAND);

    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    lower->AddSpacer(6);
    lower->Add(m_progress, 1, wxLEFT | wxRIGHT | wxBOTTOM, 1);
    lower->AddSpacer(6);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(upper, 0, wxEXPAND | wxALL, 1);
    outer->AddSpacer(4);
    outer->Add(lower, 0, wxEXPAND | wxALL, 1);
    outer->AddSpacer(6);
    SetSizer(outer);

    // The width is fixed at kWidth and the height is what the laid-out controls need; equal
    // minimum and maximum sizes then keep the window from being resized.
    const int height = outer->GetMinSize().y;
    SetClientSize(kWidth, height);
    SetMinSize(GetSize());
    SetMaxSize(GetSize());
    Layout();
}

int HUD::GetComputedStepInterval() const
{
    // The slide moves one pixel per step across the window's height: a duration of 500 and a
    // height of 100 give a step every 5 ms, and max guards against a zero height.
    return m_slideDuration / std::max(GetSize().y, 1);
}

int HUD::GetScreenRight() const
{
    // GetRight is the last column of the first display, so adding one gives the x just past its
    // right edge.
    const wxRect screen = wxDisplay(0u).GetGeometry();
    return screen.GetRight() + 1;
}

bool HUD::Show(bool show)
{
    if (!show) {
        m_slideIn.Stop();
        m_slideOut.Stop();
        // A step interval of 0 marks that no slide is running.
        m_stepInterval = 0;
        return wxFrame::Show(false);
    }
    m_slideOut.Stop();
    // Only a hidden window slides in; showing a window that is already shown just stops a
    // slide-out and leaves the window where it is.
    if (!IsShown()) {
        m_stepInterval = GetComputedStepInterval();
        // Before the first tick the window is right-aligned to the first display with its bottom
        // edge at y 0, entirely out of sight; an interval of 0 is raised to 1 ms.
        Move(GetScreenRight() - GetSize().x, -GetSize().y, kMoveFlags);
        m_slideIn.Start(std::max(m_stepInterval, 1));
    }
    return wxFrame::Show(true);
}

void HUD::SlideOut()
{
    m_slideIn.Stop();
    // A hidden window has nothing to slide out.
    if (!IsShown())
        return;
    m_stepInterval = GetComputedStepInterval();
    m_slideOut.Start(std::max(m_stepInterval, 1));
}

void HUD::SlideInStep()
{
    const wxPoint position = GetPosition();
    // The window moves down one pixel per tick until its top edge reaches y 0; for a window 100
    // high, that takes 100 ticks.
    if (position.y < 0) {
        Move(position.x, position.y + 1, kMoveFlags);
        // Update repaints the moved window at once instead of waiting for a later paint.
        Update();
        return;
    }
    m_slideIn.Stop();
    m_stepInterval = 0;
}

void HUD::SlideOutStep()
{
    const wxPoint position = GetPosition();
    // The window moves up one pixel per tick until its bottom edge reaches y 0, then stops its
    // timer and hides the frame through the base class.
    if (position.y + GetSize().y > 0) {
        Move(position.x, position.y - 1, kMoveFlags);
        Update();
        return;
    }
    m_slideOut.Stop();
    m_stepInterval = 0;
    wxFrame::Show(false);
}

void HUD::OnSlideInTimer(wxTimerEvent&)
{
    SlideInStep();
}

void HUD::OnSlideOutTimer(wxTimerEvent&)
{
    SlideOutStep();
}

void HUD::SetProject(const wxString& project)
{
    m_project->SetLabel(project);
    m_project->Update();
}

void HUD::SetStatusText(const wxString& status)
{
    m_status->SetLabel(status);
    m_status->Update();
}

void HUD::SetScenario(const wxString& scenario)
{
    // Only Chinese and German look the name up, and there a name not in the table leaves the
    // previous label in place; other languages show the name as received.
    if (m_language != kLanguageChineseSimplified && m_language != kLanguageGerman) {
        m_scenario->SetLabel(scenario);
    } else {
        for (const ScenarioName& name : kScenarioNames) {
            if (scenario == name.received) {
                m_scenario->SetLabel(ChooseText(m_language, name.chinese, name.german, name.received));
                break;
            }
        }
    }
    m_scenario->Update();
}

void HUD::SetProgress(int percent)
{
    // The value is clamped to 0..range: with a range of 100, 150 shows 100 and -5 shows 0.
    m_progress->SetValue(std::max(std::min(percent, m_progress->GetRange()), 0));
    m_progress->Update();
}

void HUD::SetIteration(int current, int total, bool debug)
{
    // For example, iteration 3 of 10 in debug mode in English reads "3/10 (debug)".
    wxString text = wxString::Format("%d/%d", current, total);
    if (debug)
        text += ChooseText(m_language, " (调试)", " (d)", " (debug)");
    m_iteration->SetLabel(text);
    m_iteration->Update();
}

wxString HUD::GetProject() const
{
    return m_project->GetLabel();
}

wxString HUD::GetScenario() const
{
    return m_scenario->GetLabel();
}

wxString HUD::GetStatus() const
{
    return m_status->GetLabel();
}

wxString HUD::GetIteration() const
{
    return m_iteration->GetLabel();
}
