#pragma once

#include <wx/string.h>

#include <memory>
#include <vector>

// One selectable group of scenarios of the aggregation file ("OP", "MC", ...).
struct GroupItem {
    wxString id;
    wxString displayname;
    wxString type;
    bool required = false;
    bool selected = false;  // changes at run time: command line, main window, stored state
    bool overall = false;   // counts towards the overall rating
};

// The aggregation's own groups, in file order.
using GroupItemList = std::vector<std::unique_ptr<GroupItem>>;
// References to groups that stay owned by the aggregation, in file order.
using GroupRefList = std::vector<GroupItem*>;
