#include "UserMessages.h"

#include <wx/msgdlg.h>

namespace {

class MessageBoxMessages : public UserMessages {
public:
    int Show(const wxString& text, const wxString& title, long style) override
    {
        return wxMessageBox(text, title, style);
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

int ShowUserMessage(const wxString& text, const wxString& title, long style)
{
    return UserMessages::Get().Show(text, title, style);
}
