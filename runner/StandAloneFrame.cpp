/*
 * Builds and runs the launcher window: a borderless window shaped by a picture, whose background
 * carries picture buttons for up to three groups, option checkboxes, the iterations entry and
 * slider, a precision target, tabs, Run and Exit. The user's choices live in the frame's own
 * flags, and the Show methods redraw the pictures from those flags after every change.
 * LoadSettings fills the flags and entries from a ControllerState and the aggregation, and
 * CollectInput writes them back, so the application is expected to call one before showing the
 * window and the other after Run is accepted. OnRun lets the run command go on only when every
 * check passes. OnClose turns closing into the exit command. Dragging the background, exit panel
 * or input panel moves the window, since it has no title bar.
 */
#include "StandAloneFrame.h"

#include "AboutDialog.h"
#include "Aggregation.h"
#include "ControllerState.h"
#include "InternetProbe.h"
#include "LauncherLayout.h"
#include "Paths.h"
#include "PictureSlider.h"
#include "PrecisionCheck.h"
#include "ProductIdentity.h"
#include "RunnerIds.h"
#include "Taskbar.h"
#include "UiLanguage.h"
#include "UserMessages.h"
#include "WindowResources.h"
#include "wxImagePanel.h"
#include "wxStaticBitmapTransparent.h"
#include "wxStaticTextTransparent.h"

#include <wx/accel.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/region.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cwchar>

namespace {

using LauncherLayout::Box;

// Each control is placed from one layout Box: this gives its top-left corner and SizeOf gives its
// extent.
wxPoint At(const Box& box)
{
    return wxPoint(box.x, box.y);
}

wxSize SizeOf(const Box& box)
{
    return wxSize(box.width, box.height);
}

// Command ids of the group buttons, by index. OnGroup turns an id back into an index by
// subtracting kFirstGroup, and the constructor binds the range from kFirstGroup to kThirdGroup, so
// both rely on these ids being consecutive.
constexpr int kGroupIds[StandAloneFrame::kGroupCount] = {RunnerIds::kFirstGroup, RunnerIds::kSecondGroup,
                                                          RunnerIds::kThirdGroup};

// Picture name prefixes of the three group buttons.
constexpr const char* kGroupPicturePrefixes[StandAloneFrame::kGroupCount] = {"OP", "MC", "FA"};

// The characters a project name (a folder name) may not hold, in the order
// the message lists them.
const wxString kInvalidProjectCharacters = "\\/:*?\"|<>";

// The most iterations the window offers.
constexpr int kMostIterations = 100;

// Where the precision target's entry stands in the window's language: after
// the words before it, which the background picture shows.
int PrecisionFieldX(int languageId)
{
    // The folder is compared with "/" prepended to each place's folder. A language with no
    // matching place uses the first place's x.
    const wxString folder = GetPictureLanguageFolder(languageId);
    for (const auto& place : LauncherLayout::kPrecisionFieldPlaces) {
        if (folder == wxString("/") + place.folder)
            return place.x;
    }
    return LauncherLayout::kPrecisionFieldPlaces[0].x;
}

// The first three groups of the aggregation, fewer when it has fewer.
GroupRefList FirstGroups(const Aggregation& aggregation)
{
    // Cut to kGroupCount so that each index is valid in kGroupIds, kGroupPicturePrefixes and the
    // layout's group boxes. A list of two groups stays at two, and the third button is never
    // created.
    GroupRefList groups = aggregation.GetGroups();
    if (groups.size() > StandAloneFrame::kGroupCount)
        groups.resize(StandAloneFrame::kGroupCount);
    return groups;
}

} // namespace

StandAloneFrame::StandAloneFrame(Aggregation& aggregation, const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
              // The background picture is the whole window: no title bar or
              // border of the window manager, the window is moved by dragging.
              wxFRAME_SHAPED | wxBORDER_NONE | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX, "frame")
    , m_language(GetUserDefaultUILanguage())
{
    // The handlers are added only when missing, so a second frame does not register duplicates.
    // They must exist before any picture below is loaded.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
        wxImage::AddHandler(new wxJPEGHandler);
    SetIcon(LoadProgramIcon("VELMORA_ICON"));
    SetBackgroundColour(*wxWHITE);

    // The frame owns the taskbar icon. OnClose deletes it and sets it to null, and the
    // destructor's delete of null then does nothing.
    m_taskbar = new Taskbar;
    InstallAccelerators();
    CreateControls(aggregation);
    ApplyShape();

    // One handler serves all three group ids. OnOption treats every id in its range other than
    // kConditioning as the idle tasks option, so that range may hold only those two.
    Bind(wxEVT_BUTTON, &StandAloneFrame::OnGroup, this, RunnerIds::kFirstGroup, RunnerIds::kThirdGroup);
    Bind(wxEVT_BUTTON, &StandAloneFrame::OnOption, this, RunnerIds::kConditioning, RunnerIds::kProcessIdleTasks);
    Bind(wxEVT_BUTTON, &StandAloneFrame::OnPrecisionOption, this, RunnerIds::kPrecisionTarget);
    Bind(wxEVT_SLIDER, &StandAloneFrame::OnSlider, this, RunnerIds::kIterationsSlider);
    // OnRun skips the event only after the checks pass, which lets the run command go on to the
    // application's handler.
    Bind(wxEVT_BUTTON, &StandAloneFrame::OnRun, this, RunnerIds::kRun);
    Bind(wxEVT_BUTTON, &StandAloneFrame::OnHelp, this, RunnerIds::kHelp);
    Bind(wxEVT_MENU, &StandAloneFrame::OnHelp, this, RunnerIds::kMenuHelp);
    Bind(wxEVT_BUTTON, &StandAloneFrame::OnAbout, this, RunnerIds::kAbout);
    Bind(wxEVT_CLOSE_WINDOW, &StandAloneFrame::OnClose, this);
}

StandAloneFrame::~StandAloneFrame()
{
    delete m_taskbar;
}

wxBitmap StandAloneFrame::Picture(const wxString& relative) const
{
    return LoadPicture(GetPicturePath(m_language, relative));
}

void StandAloneFrame::InstallAccelerators()
{
    // Keys map to menu ids rather than to buttons. Both Ctrl+A and Ctrl+Shift+/ open About.
    wxAcceleratorEntry entries[] = {
        {wxACCEL_CTRL, 'Q', RunnerIds::kMenuExit},
        {wxACCEL_CTRL, 'A', RunnerIds::kMenuAbout},
        {wxACCEL_CTRL | wxACCEL_SHIFT, '/', RunnerIds::kMenuAbout},
        {wxACCEL_NORMAL, WXK_F1, RunnerIds::kMenuHelp},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(entries)), entries));
}

void StandAloneFrame::CreateControls(Aggregation& aggregation)
{
    // The sizer makes the background fill the frame. Every other control is a child placed at a
    // fixed layout position, so the layout boxes are in the background picture's pixels.
    auto* background = new wxImagePanel(this, wxID_ANY, GetPicturePath(m_language, "/backgrounds/background.png"),
                                        wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "panel");
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(background, 1, wxEXPAND);
    SetSizer(box);

    // ChooseText picks among the Chinese, German and English texts by the window's language.
    const wxString versionFormat = ChooseText(m_language, "版本 %s", "Version %s", "Version %s");
    auto* version = new wxStaticTextTransparent(background, wxID_ANY,
                                                wxString::Format(versionFormat, GetProductVersion()),
                                                At(LauncherLayout::kVersion), SizeOf(LauncherLayout::kVersion),
                                                wxALIGN_RIGHT, "version");
    version->SetFont(MakeWindowFont(m_language, 10));
    version->SetForegroundColour(*wxBLACK);

    CreateTabs(background);
    CreateInputPanel(background, aggregation);

    auto* exitPanel = new wxImagePanel(background, wxID_ANY, wxString(), At(LauncherLayout::kExitPanel),
                                       SizeOf(LauncherLayout::kExitPanel));
    new wxStaticBitmapTransparent(exitPanel, RunnerIds::kExit, Picture("/buttons/exit_btn.png"),
                                  At(LauncherLayout::kExitButton), SizeOf(LauncherLayout::kExitButton),
                                  wxBORDER_NONE, "exit");

    // The input panel gets the same four handlers in CreateInputPanel. The picture buttons on
    // these panels are separate windows and do not start a drag.
    for (wxWindow* dragHandle : {static_cast<wxWindow*>(background), static_cast<wxWindow*>(exitPanel)}) {
        dragHandle->Bind(wxEVT_LEFT_DOWN, &StandAloneFrame::OnDragStart, this);
        dragHandle->Bind(wxEVT_MOTION, &StandAloneFrame::OnDragMove, this);
        dragHandle->Bind(wxEVT_LEFT_UP, &StandAloneFrame::OnDragEnd, this);
        dragHandle->Bind(wxEVT_MOUSE_CAPTURE_LOST, &StandAloneFrame::OnDragLost, this);
    }

    const wxBitmap& picture = background->GetPicture();
    // The client size follows the background picture so that the crop picture's region in
    // ApplyShape lines up with it. When the picture fails to load, the layout's window box is
    // used.
    SetClientSize(picture.IsOk() ? picture.GetSize() : SizeOf(LauncherLayout::kWindow));
    // Without a title bar the window manager has no reason to place it well.
    CentreOnScreen();
}

void StandAloneFrame::CreateTabs(wxImagePanel* background)
{
    struct Tab {
        int id;
        const char* name;
    };
    // Top to bottom.
    const Tab tabs[] = {{RunnerIds::kConfigure, "configure"},
                        {RunnerIds::kResults, "results"},
                        {RunnerIds::kAbout, "about"},
                        {RunnerIds::kHelp, "help"}};
    for (size_t i = 0; i < std::size(tabs); ++i) {
        const wxString base = wxString("/tabs/") + tabs[i].name;
        auto* tab = new wxStaticBitmapTransparent(background, tabs[i].id, wxBitmap(), At(LauncherLayout::kTabs[i]),
                                                  SizeOf(LauncherLayout::kTabs[i]), wxBORDER_NONE, tabs[i].name);
        // Only the configure tab gets a disabled picture, because it is the only tab that
        // LoadSettings may disable.
        const wxBitmap selected = Picture(base + "_button_sel.png");
        const wxBitmap disabled = tabs[i].id == RunnerIds::kConfigure ? Picture(base + "_button_unk.png") : wxBitmap();
        tab->SetPictures(Picture(base + "_button_uns.png"), selected, selected, disabled);
        // Kept for LoadSettings, which enables the tab, and OfferSystemConfiguration, which shows
        // or hides it.
        if (tabs[i].id == RunnerIds::kConfigure)
            m_configureTab = tab;
    }
}

void StandAloneFrame::CreateInputPanel(wxImagePanel* background, Aggregation& aggregation)
{
    auto* panel = new wxImagePanel(background, wxID_ANY, wxString(), At(LauncherLayout::kInputPanel),
                                   SizeOf(LauncherLayout::kInputPanel), wxBORDER_NONE, "inputpanel");
    panel->Bind(wxEVT_LEFT_DOWN, &StandAloneFrame::OnDragStart, this);
    panel->Bind(wxEVT_MOTION, &StandAloneFrame::OnDragMove, this);
    panel->Bind(wxEVT_LEFT_UP, &StandAloneFrame::OnDragEnd, this);
    panel->Bind(wxEVT_MOUSE_CAPTURE_LOST, &StandAloneFrame::OnDragLost, this);

    const GroupRefList groups = FirstGroups(aggregation);
    for (size_t i = 0; i < groups.size(); ++i) {
        const wxString prefix = wxString("/buttons/") + kGroupPicturePrefixes[i];
        m_groupPictures[i] = {Picture(prefix + "_button_uns.png"), Picture(prefix + "_button_na.png"),
                              Picture(prefix + "_button_sel.png")};
        const GroupItem& group = *groups[i];
        // A required group is on and cannot be clicked. An unavailable one is off. A selectable
        // one starts from the aggregation's selected flag.
        if (group.required) {
            m_groupKinds[i] = GroupKind::Required;
            m_groupFlags[i] = true;
        } else if (!aggregation.IsGroupAvailable(group)) {
            m_groupKinds[i] = GroupKind::Unavailable;
            m_groupFlags[i] = false;
        } else {
            m_groupKinds[i] = GroupKind::Selectable;
            m_groupFlags[i] = group.selected;
        }
        // Once any group is not unavailable, a run is possible, and ShowRunButton reads this.
        m_runPossible = m_runPossible || m_groupKinds[i] != GroupKind::Unavailable;
        // Only selectable groups get their group id. The others get kNone, so clicking them raises
        // a command that OnGroup never sees.
        m_groupButtons[i] = new wxStaticBitmapTransparent(
            panel, m_groupKinds[i] == GroupKind::Selectable ? kGroupIds[i] : RunnerIds::kNone, wxBitmap(),
            At(LauncherLayout::kGroupButtons[i]), SizeOf(LauncherLayout::kGroupButtons[i]), wxBORDER_NONE,
            wxString("group") + kGroupPicturePrefixes[i]);
        m_groupButtons[i]->SetToolTip(group.displayname);
        ShowGroup(static_cast<int>(i));
    }

    m_projectEntry = new wxTextCtrl(panel, wxID_ANY, wxString(), At(LauncherLayout::kProjectEntry),
                                    SizeOf(LauncherLayout::kProjectEntry), wxBORDER_NONE, wxDefaultValidator,
                                    "project");
    m_projectEntry->SetFont(MakeWindowFont(m_language, 8));
    // The entry's own length limit would also cut a longer preset name, which
    // must stay as it is so that the check can reject it; typing is limited here.
    m_projectEntry->Bind(wxEVT_TEXT, &StandAloneFrame::OnProjectText, this);

    // The entry starts at 3, like the slider, and is limited to 3 characters, enough for
    // kMostIterations (100).
    m_iterationsEntry = new wxTextCtrl(panel, wxID_ANY, "3", At(LauncherLayout::kIterationsEntry),
                                       SizeOf(LauncherLayout::kIterationsEntry), wxBORDER_NONE | wxTE_CENTRE,
                                       wxDefaultValidator, "iterations");
    m_iterationsEntry->SetMaxLength(3);

    // Drawn by the program rather than the toolkit's theme, so that it sits
    // on the panel's colour like the rest of the window.
    m_slider = new PictureSlider(panel, RunnerIds::kIterationsSlider, 3, 1, kMostIterations,
                                 At(LauncherLayout::kIterationsSlider),
                                 SizeOf(LauncherLayout::kIterationsSlider), "iterationsslider");
    m_slider->SetBackgroundColour(
        wxColour(LauncherLayout::kPanelRed, LauncherLayout::kPanelGreen, LauncherLayout::kPanelBlue));

    // The conditioning and idle tasks boxes start drawn ticked until LoadSettings redraws them
    // from the flags.
    m_checkboxOn = Picture("/buttons/checkbox_active.png");
    m_checkboxOff = Picture("/buttons/checkbox_empty.png");
    m_conditioningButton = new wxStaticBitmapTransparent(panel, RunnerIds::kConditioning, m_checkboxOn,
                                                         At(LauncherLayout::kConditioningOption),
                                                         SizeOf(LauncherLayout::kConditioningOption), wxBORDER_NONE,
                                                         "conditioning");
    m_idleTasksButton = new wxStaticBitmapTransparent(panel, RunnerIds::kProcessIdleTasks, m_checkboxOn,
                                                      At(LauncherLayout::kIdleTasksOption),
                                                      SizeOf(LauncherLayout::kIdleTasksOption), wxBORDER_NONE,
                                                      "idletasks");
    CreatePrecisionChoice(panel);

    m_runButton = new wxStaticBitmapTransparent(panel, RunnerIds::kRun, wxBitmap(), At(LauncherLayout::kRunButton),
                                                SizeOf(LauncherLayout::kRunButton), wxBORDER_NONE, "run");
    ShowRunButton();
}

void StandAloneFrame::CreatePrecisionChoice(wxImagePanel* panel)
{
    // %% yields a literal percent sign in the formatted text. The minimum iteration count is
    // filled in so that the tooltip matches what ValidateIterations enforces.
    const wxString explanation = wxString::Format(
        ChooseText(m_language,
                   "至少运行 %d 次迭代，一旦总评分的 95%% 置信区间在 ± 此百分比以内即停止，"
                   "最多运行上方设置的迭代次数。不勾选时，严格按上方设置的次数迭代。",
                   "Mindestens %d Iterationen, dann Schluss, sobald das 95-%%-Konfidenzintervall der Gesamtwertung "
                   "innerhalb von ± diesem Prozentsatz liegt, spätestens nach der oben eingestellten Zahl von "
                   "Iterationen. Ohne diese Wahl läuft genau die oben eingestellte Zahl von Iterationen.",
                   "At least %d iterations, then the run stops as soon as the overall rating's 95 %% confidence "
                   "interval is within ± this percentage, at the latest after the number of iterations set above. "
                   "Without this choice the run makes exactly the number of iterations set above."),
        PrecisionCheck::kMinimumIterations);
    m_precisionButton = new wxStaticBitmapTransparent(panel, RunnerIds::kPrecisionTarget, m_checkboxOff,
                                                      At(LauncherLayout::kPrecisionOption),
                                                      SizeOf(LauncherLayout::kPrecisionOption), wxBORDER_NONE,
                                                      "precision");
    m_precisionButton->SetToolTip(explanation);

    // The entry's x depends on the language because it must sit after the words the background
    // picture prints.
    const LauncherLayout::Box entry = LauncherLayout::PrecisionEntry(PrecisionFieldX(m_language));
    m_precisionEntry = new wxTextCtrl(panel, wxID_ANY, PercentText(kDefaultPrecisionPercent), At(entry),
                                      SizeOf(entry), wxBORDER_NONE | wxTE_CENTRE, wxDefaultValidator,
                                      "precisionpercent");
    // Five characters fit "100.0" or "99,99".
    m_precisionEntry->SetMaxLength(5);
    // Switched off it keeps the white of the field drawn under it.
    m_precisionEntry->SetBackgroundColour(*wxWHITE);
    m_precisionEntry->SetToolTip(explanation);

    m_iterationsHint = new wxStaticTextTransparent(
        panel, wxID_ANY,
        ChooseText(m_language, "最多次数；达到精度后提前结束", "höchstens; weniger, sobald die Wertung genau ist",
                   "at most; fewer once the rating is precise"),
        At(LauncherLayout::kIterationsHint), SizeOf(LauncherLayout::kIterationsHint), wxALIGN_RIGHT, "iterationshint");
    m_iterationsHint->SetFont(MakeWindowFont(m_language, 9));
    m_iterationsHint->SetForegroundColour(wxColour(98, 106, 130));
    m_iterationsHint->SetToolTip(explanation);
    // Brings the checkbox picture, the entry's enabled state and the hint into line with
    // m_precision.
    ShowPrecisionChoice();
}

void StandAloneFrame::ApplyShape()
{
    // A missing crop picture, or a region with nothing in it, leaves the window rectangular.
    const wxBitmap crop = Picture("/backgrounds/background-crop.png");
    if (!crop.IsOk())
        return;
    // Everything that is not white in the crop picture belongs to the window.
    const wxRegion region(crop, *wxWHITE);
    if (!region.IsEmpty())
        SetShape(region);
}

void StandAloneFrame::ShowGroup(int index)
{
    wxStaticBitmapTransparent* button = m_groupButtons[index];
    // Null when the aggregation has fewer groups than buttons, for example index 2 of a two-group
    // list.
    if (button == nullptr)
        return;
    const GroupPictures& pictures = m_groupPictures[index];
    // An unavailable group shows its own picture whatever its flag holds.
    if (m_groupKinds[index] == GroupKind::Unavailable)
        button->SetPictures(pictures.unavailable, wxBitmap(), wxBitmap());
    else
        button->SetPictures(m_groupFlags[index] ? pictures.on : pictures.off, wxBitmap(), wxBitmap());
}

void StandAloneFrame::ShowOption(wxStaticBitmapTransparent* button, bool flag)
{
    button->SetNormalPicture(flag ? m_checkboxOn : m_checkboxOff);
}

void StandAloneFrame::ShowPrecisionChoice()
{
    ShowOption(m_precisionButton, m_precision);
    m_precisionEntry->Enable(m_precision);
    m_iterationsHint->Show(m_precision);
}

wxString StandAloneFrame::PercentText(double percent) const
{
    // The value is rounded to two decimals and always has a decimal part: 5 gives "5.0", and 2.345
    // becomes 234.5, rounds to 235, and gives "2.35". German shows "2,35". FromCDouble always
    // writes a dot, which is why the dot is replaced afterwards.
    wxString text = wxString::FromCDouble(std::round(percent * 100) / 100);
    if (!text.Contains("."))
        text += ".0";
    if (m_language == kLanguageGerman)
        text.Replace(".", ",");
    return text;
}

void StandAloneFrame::ShowRunButton()
{
    const wxBitmap normal = Picture("/buttons/run_button_uns.png");
    if (m_runPossible) {
        const wxBitmap selected = Picture("/buttons/run_button_sel.png");
        // The button's command id is switched as well as its pictures, so only a possible run
        // reaches OnRun.
        m_runButton->SetId(RunnerIds::kRun);
        m_runButton->SetPictures(normal, selected, selected);
    } else {
        // Nothing can run: the button raises a command nobody handles.
        m_runButton->SetId(RunnerIds::kNone);
        m_runButton->SetPictures(normal, wxBitmap(), wxBitmap());
    }
}

void StandAloneFrame::LoadSettings(const ControllerState& state, const Aggregation& aggregation)
{
    // ChangeValue raises no text event, so OnProjectText does not cut a preset name. Setting
    // m_projectValue to the same text lets later edits keep that length, because OnProjectText's
    // limit is never below it.
    m_projectEntry->ChangeValue(state.GetProjectName());
    m_projectValue = state.GetProjectName();
    // With a precision target the count shown is the most iterations; the
    // state's own count falls to the iterations made once the target is met.
    m_precision = state.HasPrecisionTarget();
    // With a target of at most 20 iterations and a state iteration count of 7, the window shows
    // 20. Without a target, it shows the state's count.
    const int iterations = m_precision && state.GetMaxIterations() > 0 ? state.GetMaxIterations() : state.GetIteration();
    m_iterationsEntry->ChangeValue(wxString::Format("%i", iterations));
    // Out-of-range counts still appear in the entry, where ValidateIterations refuses them, but
    // the slider stays where it was.
    if (iterations >= m_slider->GetMin() && iterations <= m_slider->GetMax())
        m_slider->SetValue(iterations);
    // When the state has no target, the entry keeps its earlier text for when the box is ticked
    // again.
    if (m_precision)
        m_precisionEntry->ChangeValue(PercentText(state.GetPrecision()));
    ShowPrecisionChoice();

    m_conditioning = state.GetConditioningRun();
    m_idleTasks = state.GetProcessIdleTask();
    ShowOption(m_conditioningButton, m_conditioning);
    ShowOption(m_idleTasksButton, m_idleTasks);

    // Recomputed from availability alone. Required groups are forced on, except with the debug
    // setting, where they follow availability and selection like the others. Group kinds and
    // button ids are left as CreateInputPanel set them.
    m_runPossible = false;
    const GroupRefList groups = FirstGroups(aggregation);
    for (size_t i = 0; i < groups.size() && m_groupButtons[i] != nullptr; ++i) {
        const GroupItem& group = *groups[i];
        const bool available = aggregation.IsGroupAvailable(group);
        if (group.required && !state.GetDebug())
            m_groupFlags[i] = true;
        else
            m_groupFlags[i] = available && group.selected;
        m_runPossible = m_runPossible || available;
        ShowGroup(static_cast<int>(i));
    }
    ShowRunButton();

    // The configure tab is disabled when the state asks for no automatic configuration.
    m_configureTab->Enable(!state.GetNoAutoConfig());
}

void StandAloneFrame::OfferSystemConfiguration(bool installed)
{
    m_configureTab->Show(installed);
}

void StandAloneFrame::CollectInput(ControllerState& state, Aggregation& aggregation) const
{
    state.SetProjectName(m_projectEntry->GetValue());
    state.SetConditioningRun(m_conditioning);
    // Parsed without checks of its own: text such as "abc" becomes 0.
    const int iterations = ToInteger(m_iterationsEntry->GetValue());
    state.SetIteration(iterations);
    double percent = 0;
    // A target is written only when the box is ticked and the percentage parses. Otherwise the
    // state gets -1.0 and 0, and the iteration count alone sets the run's length.
    if (m_precision && ToPercent(m_precisionEntry->GetValue(), &percent)) {
        state.SetPrecision(percent);
        state.SetMaxIterations(iterations);
    } else {
        state.SetPrecision(-1.0);
        state.SetMaxIterations(0);
    }
    state.SetProcessIdleTask(m_idleTasks);
    const GroupRefList groups = FirstGroups(aggregation);
    // Only the first three groups get their selection written back into the aggregation.
    for (size_t i = 0; i < groups.size(); ++i)
        groups[i]->selected = m_groupFlags[i];
}

// The status is matched as literal English words. Any other text shows the normal icon.
void StandAloneFrame::SetStatus(const wxString& status)
{
    // The tray shows the running icon, and offers to stop, while a run goes on.
    if (status == "Running" || status == "Connected" || status == "Reconnecting")
        m_taskbar->SetRunningIcon();
    else
        m_taskbar->SetNormalIcon();
    m_taskbar->SetTooltip(status);
}

int StandAloneFrame::GetMaxProjectNameLength()
{
    wxString directory;
    if (!wxGetEnv("BENCHMARK_DIR", &directory))
        directory.clear();
    // Half of what remains of 220 characters after the BENCHMARK_DIR path. A 40-character folder
    // gives (220 - 40) / 2 = 90, and an unset variable gives 110. A folder longer than 220
    // characters makes the result negative, which OnProjectText clamps to 0.
    return (220 - static_cast<int>(directory.length())) / 2;
}

wxString StandAloneFrame::GetUserGuidePath(int languageId)
{
    // Picks the guide for the language and expands %BENCHMARK_DIR% in the path.
    return ExpandPath(ChooseText(languageId, "%BENCHMARK_DIR%/Help/Velmora_Tarvik2014_user_guide_CN.html",
                                 "%BENCHMARK_DIR%/Help/Velmora_Tarvik2014_user_guide_DE.html",
                                 "%BENCHMARK_DIR%/Help/Velmora_Tarvik2014_user_guide.html"));
}

int StandAloneFrame::ToInteger(const wxString& text)
{
    const std::wstring wide = text.ToStdWstring();
    errno = 0;
    // wcstol reads leading digits and stops at the first other character: "12abc" gives 12 and ""
    // gives 0. A number beyond long's range saturates, and the clamp then keeps it within int.
    const long value = std::wcstol(wide.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

bool StandAloneFrame::ToPercent(const wxString& text, double* percent)
{
    wxString number = text;
    number.Trim(true).Trim(false);
    // The comma is replaced so that German input such as "2,5" reads as 2.5.
    number.Replace(",", ".");
    double value = 0;
    // ToCDouble fails unless the whole text is a number. !(value > 0) also refuses NaN as well as
    // zero and negatives, so only values in (0, 100] pass.
    if (number.empty() || !number.ToCDouble(&value) || !(value > 0) || value > 100)
        return false;
    *percent = value;
    return true;
}

bool StandAloneFrame::ValidateProjectName()
{
    const wxString title = GetProductName();
    const wxString name = m_projectEntry->GetValue();
    // Empty names and names made only of spaces, tabs or carriage returns are refused.
    if (name.find_first_not_of(" \t\r") == wxString::npos) {
        ShowUserMessage("Invalid project name", title, wxOK | wxICON_WARNING);
        return false;
    }
    if (name.find_first_of(kInvalidProjectCharacters) != wxString::npos) {
        ShowUserMessage(wxString::Format("Invalid Project name:\n%s\nInvalid characters include: %s", name,
                                         kInvalidProjectCharacters),
                        title, wxOK | wxICON_WARNING);
        return false;
    }
    if (static_cast<int>(name.length()) > GetMaxProjectNameLength()) {
        ShowUserMessage("Project name is too long", title, wxOK | wxICON_WARNING);
        return false;
    }
    return true;
}

bool StandAloneFrame::ValidateScenarios()
{
    // Required groups are always flagged on in CreateInputPanel, so this fails only when every
    // flag is off.
    if (std::find(m_groupFlags.begin(), m_groupFlags.end(), true) != m_groupFlags.end())
        return true;
    ShowUserMessage("No Scenarios selected", GetProductName(), wxOK | wxICON_WARNING);
    return false;
}

bool StandAloneFrame::ValidateIterations()
{
    const int iterations = ToInteger(m_iterationsEntry->GetValue());
    // Text that is not a number reads as 0 and is refused here with the value 0 in the message.
    if (iterations < 1 || iterations > kMostIterations) {
        ShowUserMessage(wxString::Format("Invalid iteration value (%d)", iterations), GetProductName(),
                        wxOK | wxICON_WARNING);
        return false;
    }
    // An interval needs iterations to compare: fewer could never reach a target.
    if (m_precision && iterations < PrecisionCheck::kMinimumIterations) {
        ShowUserMessage(wxString::Format("Invalid iteration value (%d): iterating until the rating is precise needs "
                                         "at least %d iterations",
                                         iterations, PrecisionCheck::kMinimumIterations),
                        GetProductName(), wxOK | wxICON_WARNING);
        return false;
    }
    return true;
}

bool StandAloneFrame::ValidatePrecision()
{
    double percent = 0;
    // With the precision box unticked, whatever the entry holds passes.
    if (!m_precision || ToPercent(m_precisionEntry->GetValue(), &percent))
        return true;
    ShowUserMessage(wxString::Format("Invalid precision value (%s): give a percentage above 0 and up to 100, "
                                     "such as %s",
                                     m_precisionEntry->GetValue(), PercentText(kDefaultPrecisionPercent)),
                    GetProductName(), wxOK | wxICON_WARNING);
    return false;
}

bool StandAloneFrame::ValidateInput()
{
    // The first failing check shows its own message and stops the rest, so the user sees one
    // problem at a time. The network probe runs only after all of them pass.
    if (!ValidateProjectName() || !ValidateScenarios() || !ValidateIterations() || !ValidatePrecision())
        return false;
    if (InternetProbe::IsConnected()) {
        ShowUserMessage("Internet connection has been detected, please disconnect from internet.", GetProductName(),
                        wxOK | wxICON_WARNING);
        return false;
    }
    return true;
}

void StandAloneFrame::OnGroup(wxCommandEvent& event)
{
    const int index = event.GetId() - RunnerIds::kFirstGroup;
    // Refuses ids outside the three groups, and groups that are not selectable.
    if (index < 0 || index >= kGroupCount || m_groupKinds[index] != GroupKind::Selectable)
        return;
    m_groupFlags[index] = !m_groupFlags[index];
    ShowGroup(index);
}

void StandAloneFrame::OnOption(wxCommandEvent& event)
{
    if (event.GetId() == RunnerIds::kConditioning) {
        m_conditioning = !m_conditioning;
        ShowOption(m_conditioningButton, m_conditioning);
    } else {
        m_idleTasks = !m_idleTasks;
        ShowOption(m_idleTasksButton, m_idleTasks);
    }
}

void StandAloneFrame::OnPrecisionOption(wxCommandEvent&)
{
    m_precision = !m_precision;
    ShowPrecisionChoice();
}

void StandAloneFrame::OnProjectText(wxCommandEvent&)
{
    const wxString value = m_projectEntry->GetValue();
    // The limit is the larger of the clamped maximum and the length before the edit. Worked
    // example with a limit of 10: "abcdefgh" becomes "abcdXYZWefgh" after pasting. Then prefix is
    // 4, suffix is 4, insertedEnd is 8 and excess is 2, so keptEnd is 6 and the result is
    // "abcdXYefgh" with the cursor at 6.
    const size_t limit = std::max<size_t>(std::max(GetMaxProjectNameLength(), 0), m_projectValue.length());
    if (value.length() <= limit) {
        m_projectValue = value;
        return;
    }
    // Drop the end of what was typed or pasted: the text between the part
    // that stayed at the beginning and the part that stayed at the end.
    const wxString& before = m_projectValue;
    size_t prefix = 0;
    while (prefix < before.length() && before[prefix] == value[prefix])
        ++prefix;
    size_t suffix = 0;
    // The suffix may not reach into the prefix, which is why it stops at before.length() - prefix.
    while (suffix < before.length() - prefix && before[before.length() - 1 - suffix] == value[value.length() - 1 - suffix])
        ++suffix;
    const size_t insertedEnd = value.length() - suffix;
    const size_t excess = value.length() - limit;
    // Only typed or pasted characters are dropped, never more than were inserted, and the text
    // after the insertion stays.
    const size_t keptEnd = insertedEnd - std::min(excess, insertedEnd - prefix);
    const wxString kept = value.substr(0, keptEnd) + value.substr(insertedEnd);
    m_projectValue = kept;
    m_projectEntry->ChangeValue(kept);
    m_projectEntry->SetInsertionPoint(static_cast<long>(keptEnd));
}

void StandAloneFrame::OnSlider(wxCommandEvent& event)
{
    // The slider's value is copied into the entry, which the checks and CollectInput read.
    // ChangeValue raises no text event.
    m_iterationsEntry->ChangeValue(wxString::Format("%i", event.GetInt()));
}

void StandAloneFrame::OnRun(wxCommandEvent& event)
{
    // A refused run stops here; an accepted one goes on to the application.
    if (ValidateInput())
        event.Skip();
}

void StandAloneFrame::OnHelp(wxCommandEvent&)
{
    const wxString guide = GetUserGuidePath(m_language);
    // An existing guide opens as a file URL. Otherwise the expanded path itself is handed to the
    // browser.
    const wxString address = wxFileName::FileExists(guide) ? wxFileName::FileNameToURL(wxFileName(guide)) : guide;
    wxLaunchDefaultBrowser(address);
}

void StandAloneFrame::OnAbout(wxCommandEvent&)
{
    AboutDialog dialog(this, GetProductName(), wxSize(682, 565), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    dialog.ShowModal();
}

void StandAloneFrame::OnDragStart(wxMouseEvent& event)
{
    auto* window = static_cast<wxWindow*>(event.GetEventObject());
    m_dragWindow = window;
    // This is the pointer's offset from the frame's corner in screen coordinates. With the frame
    // at (100,100) and a press at (130,140), the offset is (30,40). A pointer at (230,240) then
    // moves the frame to (200,200).
    m_dragOffset = window->ClientToScreen(event.GetPosition()) - GetPosition();
    if (!window->HasCapture())
        window->CaptureMouse();
}

void StandAloneFrame::OnDragMove(wxMouseEvent& event)
{
    // Movement with no button held, or after the capture ended, does not move the window.
    if (m_dragWindow == nullptr || !event.Dragging())
        return;
    // The flags keep the size, and they let -1 be a real position rather than "unchanged", so the
    // window can be dragged partly off the top or left edge.
    Move(m_dragWindow->ClientToScreen(event.GetPosition()) - m_dragOffset, wxSIZE_USE_EXISTING | wxSIZE_ALLOW_MINUS_ONE);
}

void StandAloneFrame::OnDragEnd(wxMouseEvent&)
{
    if (m_dragWindow != nullptr && m_dragWindow->HasCapture())
        m_dragWindow->ReleaseMouse();
    m_dragWindow = nullptr;
}

void StandAloneFrame::OnDragLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone, so only the drag state is cleared.
    m_dragWindow = nullptr;
}

void StandAloneFrame::OnClose(wxCloseEvent&)
{
    if (m_taskbar != nullptr) {
        // The tray icon is removed before the taskbar is deleted, and the pointer is set to null
        // so that the destructor's delete does nothing.
        m_taskbar->RemoveIcon();
        delete m_taskbar;
        m_taskbar = nullptr;
    }
    // Closing the launcher (its close box, the window manager) ends the
    // program as the Exit button does: the application stops a run that is
    // still going and closes the status window too, which would otherwise
    // keep the program alive and hidden. A launcher without an application
    // to take the command simply goes.
    wxCommandEvent exitCommand(wxEVT_BUTTON, RunnerIds::kExit);
    exitCommand.SetEventObject(this);
    // The close event is not skipped, so default handling does not destroy the frame. The exit
    // command's handler, or the Destroy here when no handler takes the command, ends it.
    if (!ProcessWindowEvent(exitCommand))
        Destroy();
}
