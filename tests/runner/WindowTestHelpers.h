#pragma once

#include "WindowTestApp.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/window.h>

#include <cstring>

// Presses and releases the left mouse button over the window, as a user's click.
inline void ClickWindow(wxWindow* window)
{
    for (wxEventType type : {wxEVT_ENTER_WINDOW, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetEventObject(window);
        event.SetPosition(wxPoint(3, 3));
        window->HandleWindowEvent(event);
    }
}

// Lets the toolkit handle what is pending (painting, posted events).
inline void ProcessPendingWork()
{
    for (int i = 0; i < 5; ++i) {
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        wxAppConsole::GetInstance()->Yield(true);
    }
}

// Same size and same pixels.
inline bool SamePicture(const wxBitmap& left, const wxBitmap& right)
{
    if (!left.IsOk() || !right.IsOk() || left.GetSize() != right.GetSize())
        return false;
    const wxImage a = left.ConvertToImage();
    const wxImage b = right.ConvertToImage();
    const size_t bytes = static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3;
    return std::memcmp(a.GetData(), b.GetData(), bytes) == 0;
}

// Destroys a top-level window now rather than at the next idle time.
template <typename Window>
void DestroyNow(Window*& window)
{
    if (window == nullptr)
        return;
    window->Destroy();
    window = nullptr;
    wxAppConsole::GetInstance()->ProcessIdle();
}
