#pragma once

#include "UserMessages.h"

#include <vector>

// Records the message boxes the runner would show, instead of showing them,
// while it is alive.
class RecordingUserMessages : public UserMessages {
public:
    struct Box {
        wxString text;
        wxString title;
        long style;
    };

    RecordingUserMessages()
        : m_previous(UserMessages::Install(this))
    {
    }
    ~RecordingUserMessages() override { UserMessages::Install(m_previous); }
    RecordingUserMessages(const RecordingUserMessages&) = delete;
    RecordingUserMessages& operator=(const RecordingUserMessages&) = delete;

    int Show(const wxString& text, const wxString& title, long style) override
    {
        boxes.push_back({text, title, style});
        return wxOK;
    }

    std::vector<Box> boxes;

private:
    UserMessages* m_previous;
};
