#pragma once

#include <dlfcn.h>

// The test main starts wx as a console program, but drawing text (charts, the
// HTML engine behind the PDF) needs GTK's style contexts, which a GUI
// program's wxApp would have set up. GTK is already loaded with wx's GUI
// library, so its entry point is looked up instead of building against GTK's
// headers. Starts GTK once; false without a display (run under xvfb-run).
inline bool InitialiseGtkForTests()
{
    static const bool started = [] {
        using InitCheck = int (*)(int*, char***);
        const auto initCheck = reinterpret_cast<InitCheck>(dlsym(RTLD_DEFAULT, "gtk_init_check"));
        return initCheck != nullptr && initCheck(nullptr, nullptr) != 0;
    }();
    return started;
}
