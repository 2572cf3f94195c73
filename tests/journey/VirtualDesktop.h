#pragma once

#include "ChildProcess.h"
#include "PrivateBus.h"
#include "TempDir.h"

#include <memory>
#include <string>
#include <vector>

// A desktop of a test's own, as a person has one: an X server (Xvfb) on a
// free display, a session message bus (through which the toolkit's
// accessibility service starts) and a real window manager (Openbox) that
// places, focuses, raises and closes windows. Input is synthetic (xdotool);
// windows are named by their X window id.
class VirtualDesktop {
public:
    VirtualDesktop();
    ~VirtualDesktop();
    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    // Whether the X server and the window manager came up; Problem() says why not.
    bool Ready() const { return m_ready; }
    const std::string& Problem() const { return m_problem; }
    // The settings that put a program on this desktop ("NAME=value").
    std::vector<std::string> Settings() const;

    // The window whose title is exactly the text, once it is shown; 0 when
    // none appears within the time.
    unsigned long WaitForWindow(const std::string& title, int seconds) const;
    // A shown window of the program (its window class, the program's name).
    unsigned long WaitForWindowOf(const std::string& program, int seconds) const;
    unsigned long ActiveWindow() const;
    // A click of the left button at a point of the window (window coordinates).
    bool Click(unsigned long window, int x, int y) const;
    // A click of the left button at a point of the screen.
    bool ClickAt(int x, int y) const;
    // Types the text into whatever has the keyboard focus.
    bool Type(const std::string& text) const;
    // Asks the window manager to close the window, as its close box does.
    bool Close(unsigned long window) const;
    // Saves the whole screen as a PNG picture.
    bool Screenshot(const std::string& path) const;

private:
    std::string Run(const std::string& command, int* exitCode = nullptr) const;
    // The first shown window that xdotool's search criteria find in time.
    unsigned long WaitForSearch(const std::string& criteria, int seconds) const;
    bool StartServer();
    bool StartWindowManager();

    TempDir m_dir;
    std::string m_display;
    std::unique_ptr<ChildProcess> m_server;
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<ChildProcess> m_windowManager;
    bool m_ready = false;
    std::string m_problem;
};
