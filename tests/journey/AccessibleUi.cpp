/*
 * Reads and drives other programs' controls through the AT-SPI accessibility service. Each public
 * query first finds the application that owns a top-level window with the given title. It then
 * walks that application's accessible tree depth first for a control matching a role, name or
 * state. Every object the library hands back is a new reference held in Ref, released on return
 * unless passed on with release(). Results are plain strings, flags and screen points, so callers
 * never hold library objects. atspi_init in the constructor comes before any query, and atspi_exit
 * in the destructor ends the connection.
 */
#include "AccessibleUi.h"

#include <atspi/atspi.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Deleter for Ref: drops the reference the library's getters return, so every child, state set and
// interface fetched during a walk is released on each path out of a function, early returns
// included.
struct Unref {
    void operator()(void* object) const
    {
        if (object != nullptr)
            g_object_unref(object);
    }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

std::string NameOf(AtspiAccessible* object)
{
    // The library returns a newly allocated copy or null, so it is copied into a std::string and
    // freed; a null name reads as empty, which never equals a non-empty title or label.
    gchar* name = atspi_accessible_get_name(object, nullptr);
    const std::string text = name != nullptr ? name : "";
    g_free(name);
    return text;
}

AtspiRole RoleOf(AtspiAccessible* object)
{
    return atspi_accessible_get_role(object, nullptr);
}

bool HasState(AtspiAccessible* object, AtspiStateType state)
{
    // A missing state set counts as lacking the state, so an object that cannot report states is
    // treated as not showing, not editable and not default.
    Ref<AtspiStateSet> states(atspi_accessible_get_state_set(object));
    return states && atspi_state_set_contains(states.get(), state);
}

// The first object below the root (depth first) that matches; a new reference.
AtspiAccessible* FindBelow(AtspiAccessible* root, const std::function<bool(AtspiAccessible*)>& matches,
                           int depth = 0)
{
    // The call at depth 25 still tests its children, so objects up to 26 levels below the starting
    // root are reached; a null root, such as a window that was not found, yields null.
    if (root == nullptr || depth > 25)
        return nullptr;
    const int count = atspi_accessible_get_child_count(root, nullptr);
    // Pre-order: each child is tested before its own descendants, and those before the next
    // sibling, so for children A (containing B) and C the order is A, B, C, and the first match in
    // that order wins.
    for (int index = 0; index < count; ++index) {
        Ref<AtspiAccessible> child(atspi_accessible_get_child_at_index(root, index, nullptr));
        if (!child)
            continue;
        // release() hands the caller the single reference; every caller here wraps it in Ref so it
        // is unreffed.
        if (matches(child.get()))
            return child.release();
        if (AtspiAccessible* found = FindBelow(child.get(), matches, depth + 1))
            return found;
    }
    return nullptr;
}

// The top-level window of the application with that title.
AtspiAccessible* FindWindowOf(AtspiAccessible* application, const std::string& title)
{
    // Only direct children of the application are compared, by exact name; with two windows of the
    // same title the first in child order is returned.
    const int count = atspi_accessible_get_child_count(application, nullptr);
    for (int index = 0; index < count; ++index) {
        Ref<AtspiAccessible> window(atspi_accessible_get_child_at_index(application, index, nullptr));
        if (window && NameOf(window.get()) == title)
            return window.release();
    }
    return nullptr;
}

std::optional<AccessibleUi::ScreenPoint> CentreOf(AtspiAccessible* object)
{
    // Extents are asked for in screen coordinates, so the point can be clicked without knowing
    // where the window is.
    Ref<AtspiComponent> component(object != nullptr ? atspi_accessible_get_component_iface(object) : nullptr);
    if (!component)
        return std::nullopt;
    AtspiRect* box = atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, nullptr);
    if (box == nullptr)
        return std::nullopt;
    // Integer halves round down: a box at x 100 with width 81 gives x 140.
    const AccessibleUi::ScreenPoint centre{box->x + box->width / 2, box->y + box->height / 2};
    g_free(box);
    return centre;
}

// Button labels carry their mnemonic marks ("_Save").
std::string WithoutMnemonic(std::string label)
{
    // Every underscore is removed, so "_Save" and "Sa_ve" both compare as "Save".
    label.erase(std::remove(label.begin(), label.end(), '_'), label.end());
    return label;
}

} // namespace

AccessibleUi::AccessibleUi()
{
    // Opens the connection to the accessibility service that every query below uses.
    atspi_init();
    // Programs under test may be slow to answer (checked builds, a dialog
    // being built); the library's default of under a second gives up on them.
    atspi_set_timeout(10000, 30000);
}

AccessibleUi::~AccessibleUi()
{
    // Pairs with atspi_init; copying is deleted so this runs once per connection.
    atspi_exit();
}

AtspiAccessible* AccessibleUi::FindApplicationOf(const std::string& windowTitle) const
{
    // The service's news (windows opened, children changed) arrives as
    // signals, which are handled only when this process's main context runs.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    // Desktop 0 is the only desktop searched; its children are the applications registered with
    // the service.
    Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop)
        return nullptr;
    const int count = atspi_accessible_get_child_count(desktop.get(), nullptr);
    // Applications are tried in the desktop's order, and the first with a top-level window of
    // exactly that title wins; that window is dropped here, so callers look it up again with
    // FindWindowOf.
    for (int index = 0; index < count; ++index) {
        Ref<AtspiAccessible> application(atspi_accessible_get_child_at_index(desktop.get(), index, nullptr));
        if (!application)
            continue;
        Ref<AtspiAccessible> window(FindWindowOf(application.get(), windowTitle));
        if (window)
            return application.release();
    }
    return nullptr;
}

AccessibleUi::DropDownList AccessibleUi::FindDropDownList(const std::string& windowTitle) const
{
    DropDownList list;
    Ref<AtspiAccessible> application(FindApplicationOf(windowTitle));
    if (!application)
        return list;
    Ref<AtspiAccessible> window(FindWindowOf(application.get(), windowTitle));
    Ref<AtspiAccessible> combo(
        FindBelow(window.get(), [](AtspiAccessible* object) { return RoleOf(object) == ATSPI_ROLE_COMBO_BOX; }));
    if (!combo)
        return list;
    // found is set as soon as a combo box exists, so found with empty entries means a list whose
    // pop-up menu or items could not be read.
    list.found = true;
    // The combo box's own accessible name is taken as the selected entry.
    list.selected = NameOf(combo.get());
    // The entries are the items of the list's pop-up menu.
    Ref<AtspiAccessible> menu(
        FindBelow(combo.get(), [](AtspiAccessible* object) { return RoleOf(object) == ATSPI_ROLE_MENU; }));
    // Without a pop-up menu the count is zero and entries stays empty.
    const int count = menu ? atspi_accessible_get_child_count(menu.get(), nullptr) : 0;
    for (int index = 0; index < count; ++index) {
        Ref<AtspiAccessible> item(atspi_accessible_get_child_at_index(menu.get(), index, nullptr));
        if (item)
            list.entries.push_back(NameOf(item.get()));
    }
    return list;
}

std::optional<AccessibleUi::ScreenPoint> AccessibleUi::FindButton(const std::string& windowTitle,
                                                                 const std::string& label) const
{
    Ref<AtspiAccessible> application(FindApplicationOf(windowTitle));
    if (!application)
        return std::nullopt;
    Ref<AtspiAccessible> window(FindWindowOf(application.get(), windowTitle));
    Ref<AtspiAccessible> button(FindBelow(window.get(), [&](AtspiAccessible* object) {
        // The label is compared exactly after mnemonic marks are stripped, so "Save FDR" matches a
        // button named "_Save FDR"; a missing window or button reaches CentreOf as null and yields
        // nullopt.
        return RoleOf(object) == ATSPI_ROLE_PUSH_BUTTON && WithoutMnemonic(NameOf(object)) == label;
    }));
    return CentreOf(button.get());
}

namespace {

AtspiAccessible* FindFileDialog(AtspiAccessible* application)
{
    const int count = atspi_accessible_get_child_count(application, nullptr);
    for (int index = 0; index < count; ++index) {
        Ref<AtspiAccessible> window(atspi_accessible_get_child_at_index(application, index, nullptr));
        // Only windows in the showing state count, so a dialog that is closed but still registered
        // is ignored.
        if (!window || !HasState(window.get(), ATSPI_STATE_SHOWING))
            continue;
        if (RoleOf(window.get()) == ATSPI_ROLE_FILE_CHOOSER)
            return window.release();
        // A window qualifies by being a file chooser or by containing one anywhere below it;
        // either way the top-level window is returned, and the inner chooser's reference is
        // released at the end of the if.
        if (Ref<AtspiAccessible> chooser{FindBelow(window.get(), [](AtspiAccessible* object) {
                return RoleOf(object) == ATSPI_ROLE_FILE_CHOOSER;
            })})
            return window.release();
    }
    return nullptr;
}

} // namespace

std::vector<std::string> AccessibleUi::WindowTitles(const std::string& programWindowTitle) const
{
    std::vector<std::string> titles;
    Ref<AtspiAccessible> application(FindApplicationOf(programWindowTitle));
    // A missing application gives a count of zero and so an empty list.
    const int count = application ? atspi_accessible_get_child_count(application.get(), nullptr) : 0;
    for (int index = 0; index < count; ++index) {
        Ref<AtspiAccessible> window(atspi_accessible_get_child_at_index(application.get(), index, nullptr));
        // Hidden windows are left out; each shown window adds its name, duplicates included.
        if (window && HasState(window.get(), ATSPI_STATE_SHOWING))
            titles.push_back(NameOf(window.get()));
    }
    return titles;
}

bool AccessibleUi::HasFileDialog(const std::string& programWindowTitle) const
{
    Ref<AtspiAccessible> application(FindApplicationOf(programWindowTitle));
    // Only the dialog's presence matters; its reference is released on return.
    Ref<AtspiAccessible> dialog(application ? FindFileDialog(application.get()) : nullptr);
    return dialog != nullptr;
}

std::optional<AccessibleUi::ScreenPoint> AccessibleUi::FillSaveDialog(const std::string& programWindowTitle,
                                                                     const std::string& fileType,
                                                                     const std::string& path) const
{
    Ref<AtspiAccessible> application(FindApplicationOf(programWindowTitle));
    // The steps run in order (file type, file name, then the Save button's place), and the first
    // that fails returns nullopt, leaving earlier changes made in the dialog.
    Ref<AtspiAccessible> dialog(application ? FindFileDialog(application.get()) : nullptr);
    if (!dialog)
        return std::nullopt;

    // The file type: the drop-down list that offers it.
    int typeIndex = -1;
    // The predicate also records which menu item matched; FindBelow stops at the first combo box
    // whose menu has a match, so typeIndex belongs to the combo box returned in types.
    Ref<AtspiAccessible> types(FindBelow(dialog.get(), [&](AtspiAccessible* object) {
        if (RoleOf(object) != ATSPI_ROLE_COMBO_BOX)
            return false;
        Ref<AtspiAccessible> menu(
            FindBelow(object, [](AtspiAccessible* child) { return RoleOf(child) == ATSPI_ROLE_MENU; }));
        const int count = menu ? atspi_accessible_get_child_count(menu.get(), nullptr) : 0;
        for (int index = 0; index < count; ++index) {
            Ref<AtspiAccessible> item(atspi_accessible_get_child_at_index(menu.get(), index, nullptr));
            // rfind from position 0 is a prefix test: "PDF" matches an item named "PDF document"
            // but not "Portable PDF".
            if (item && NameOf(item.get()).rfind(fileType, 0) == 0) {
                typeIndex = index;
                return true;
            }
        }
        return false;
    }));
    if (!types)
        return std::nullopt;
    Ref<AtspiSelection> selection(atspi_accessible_get_selection_iface(types.get()));
    // The item's position in the menu is used as the child index for the combo box's selection
    // interface; no interface or a refused selection ends the fill.
    if (!selection || !atspi_selection_select_child(selection.get(), typeIndex, nullptr))
        return std::nullopt;

    // The name: the dialog's editable text that is shown.
    Ref<AtspiAccessible> name(FindBelow(dialog.get(), [](AtspiAccessible* object) {
        // Requiring editable and showing skips read-only texts and hidden entries; the first such
        // entry in depth-first order is taken as the name field.
        return RoleOf(object) == ATSPI_ROLE_TEXT && HasState(object, ATSPI_STATE_EDITABLE)
               && HasState(object, ATSPI_STATE_SHOWING);
    }));
    Ref<AtspiEditableText> text(name ? atspi_accessible_get_editable_text_iface(name.get()) : nullptr);
    // Replaces whatever the field held with the full path.
    if (!text || !atspi_editable_text_set_text_contents(text.get(), path.c_str(), nullptr))
        return std::nullopt;

    // Save is the dialog's default button, whatever the language calls it.
    Ref<AtspiAccessible> save(FindBelow(dialog.get(), [](AtspiAccessible* object) {
        // Only a shown button in the default state counts; nothing is clicked here, and the caller
        // gets the point to click.
        return RoleOf(object) == ATSPI_ROLE_PUSH_BUTTON && HasState(object, ATSPI_STATE_IS_DEFAULT)
               && HasState(object, ATSPI_STATE_SHOWING);
    }));
    return CentreOf(save.get());
}

namespace {

void DescribeBelow(AtspiAccessible* object, int depth, std::string& text)
{
    gchar* role = atspi_accessible_get_role_name(object, nullptr);
    // Each line is indented two spaces per depth; at depth 2 it reads '    push button "Save"
    // (hidden)', and an unknown role prints as "?".
    text += std::string(static_cast<size_t>(depth) * 2, ' ') + (role != nullptr ? role : "?") + " \"" + NameOf(object)
            + "\"" + (HasState(object, ATSPI_STATE_SHOWING) ? "" : " (hidden)") + "\n";
    g_free(role);
    // An object at depth 25 is printed, but its children are not listed.
    const int count = depth < 25 ? atspi_accessible_get_child_count(object, nullptr) : 0;
    for (int index = 0; index < count; ++index) {
        Ref<AtspiAccessible> child(atspi_accessible_get_child_at_index(object, index, nullptr));
        if (child)
            DescribeBelow(child.get(), depth + 1, text);
    }
}

} // namespace

std::string AccessibleUi::Describe(const std::string& programWindowTitle) const
{
    Ref<AtspiAccessible> application(FindApplicationOf(programWindowTitle));
    if (!application)
        return "no program with a window \"" + programWindowTitle + "\"";
    std::string text;
    DescribeBelow(application.get(), 0, text);
    return text;
}
