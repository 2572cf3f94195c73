#pragma once

#include <wx/string.h>

// Every message box of the runner goes through here, so that the logic that
// decides what to tell the user can run (and be tested) without a display.
class UserMessages {
public:
    virtual ~UserMessages() = default;

    // Shows text in a box titled title; style takes wxMessageBox's flags
    // (wxOK, wxICON_ERROR, ...). Returns the button the user chose.
    virtual int Show(const wxString& text, const wxString& title, long style) = 0;

    // The implementation in use: a wxMessageBox unless one was installed.
    static UserMessages& Get();
    // Makes messages (not owned; nullptr for the default) the one in use and
    // returns the one that was in use before.
    static UserMessages* Install(UserMessages* messages);
};

// Puts an implementation in place for the lifetime of the object.
class ScopedUserMessages {
public:
    explicit ScopedUserMessages(UserMessages& messages)
        : m_previous(UserMessages::Install(&messages))
    {
    }
    ~ScopedUserMessages() { UserMessages::Install(m_previous); }
    ScopedUserMessages(const ScopedUserMessages&) = delete;
    ScopedUserMessages& operator=(const ScopedUserMessages&) = delete;

private:
    UserMessages* m_previous;
};

// Whether the setting BENCHMARK_UNATTENDED asks for a run without anybody at
// the screen (set and not "0"): message boxes then go to standard error.
bool IsUnattended();

// Shorthand for UserMessages::Get().Show(...).
int ShowUserMessage(const wxString& text, const wxString& title, long style);
