#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/debug.h>

#include <dlfcn.h>

// The runner's windows need the toolkit's GUI application, which the shared
// test main would otherwise start as a console one. When a display can be
// opened (under xvfb-run), the GUI application is the one that gets created;
// without a display the tests of windows skip themselves and the other tests
// of the suite run as before.
inline bool WindowTestDisplayAvailable()
{
    // Asked of the X library directly: starting GTK here, before the toolkit
    // does, would keep the toolkit from setting GTK up its own way.
    static const bool available = [] {
        using OpenDisplay = void* (*)(const char*);
        // The connection stays open: closing the only client of a fresh
        // virtual X server makes it reset, and the toolkit's own connection
        // right after would then be refused now and then.
        const auto open = reinterpret_cast<OpenDisplay>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
        return open != nullptr && open(nullptr) != nullptr;
    }();
    return available;
}

// A failed toolkit check would open a dialog and wait for a click that never
// comes; it fails the running test instead.
inline void WindowTestAssertHandler(const wxString& file, int line, const wxString& func, const wxString& cond,
                                    const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit check failed in " << func << ": " << cond << " " << message;
}

inline wxAppConsole* CreateWindowTestApp()
{
    if (!WindowTestDisplayAvailable())
        return nullptr;
    wxSetAssertHandler(WindowTestAssertHandler);
    return new wxApp;
}

inline const bool g_windowTestAppRegistered = (wxApp::SetInitializerFunction(&CreateWindowTestApp), true);

// Skips the calling test when there is no display.
#define REQUIRE_WINDOW_DISPLAY()                                                                                       \
    do {                                                                                                               \
        if (!WindowTestDisplayAvailable() || dynamic_cast<wxApp*>(wxAppConsole::GetInstance()) == nullptr)                              \
            GTEST_SKIP() << "needs a display (run under xvfb-run)";                                                    \
    } while (false)
