#include "UserMessages.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <cstdio>

namespace {

// An unattended run (a scheduled or scripted one) has nobody to close a box:
// the text goes to standard error and the box counts as confirmed.
class MessageBoxMessages : public UserMessages {
public:
    int Show(const wxString& text, const wxString& title, long style) override
    {
        if (!IsUnattended()) {
            return wxMessageBox(text, title, style);
        }
        std::fprintf(stderr, "%s: %s\n", title.utf8_str().data(), text.utf8_str().data());
        return (style & wxYES_NO) != 0 ? wxYES : wxOK;
    }
};

MessageBoxMessages g_messageBoxes;
UserMessages* g_installed = nullptr;

} // namespace

UserMessages& UserMessages::Get()
{
    return g_installed != nullptr ? *g_installed : static_cast<UserMessages&>(g_messageBoxes);
}

UserMessages* UserMessages::Install(UserMessages* messages)
{
    UserMessages* previous = g_installed;
    g_installed = messages;
    return previous;
}

bool IsUnattended()
{
    wxString value;
    return wxGetEnv("BENCHMARK_UNATTENDED", &value) && !value.empty() && value != "0";
}

int ShowUserMessage(const wxString& text, const wxString& title, long style)
{
    return UserMessages::Get().Show(text, title, style);
}
