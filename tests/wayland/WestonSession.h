#pragma once

#include "ChildProcess.h"
#include "TempDir.h"

#include <memory>
#include <string>
#include <vector>

// A Wayland desktop of a test's own: Debian's weston on its headless backend
// (drawing into memory, so that its screen can be saved), one output of the
// given mode and scale, and, when asked, XWayland beside it as a desktop
// session with both displays has. Its socket lies in a runtime folder of its
// own and is named by its full path, so the tests' own runtime folders do
// not matter.
class WestonSession {
public:
    struct Options {
        int width = 1280;  // logical: the output's mode is this times the scale
        int height = 800;
        int scale = 1;
        bool xwayland = false;
    };

    explicit WestonSession(const Options& options);
    ~WestonSession();
    WestonSession(const WestonSession&) = delete;
    WestonSession& operator=(const WestonSession&) = delete;

    // Whether the compositor (and XWayland, when asked) came up; Problem() says why not.
    bool Ready() const { return m_ready; }
    const std::string& Problem() const { return m_problem; }
    // WAYLAND_DISPLAY for a client: the socket's full path.
    const std::string& WaylandDisplay() const { return m_socket; }
    // DISPLAY of XWayland (":N"); empty without it.
    const std::string& XDisplay() const { return m_xDisplay; }
    // The settings that put a program on this desktop ("NAME=value"); DISPLAY
    // is XWayland's or, without it, left to the caller to remove.
    std::vector<std::string> Settings() const;
    // Saves the compositor's screen as a PNG picture.
    bool Screenshot(const std::string& path) const;

private:
    TempDir m_dir;
    std::unique_ptr<ChildProcess> m_weston;
    std::string m_socket;
    std::string m_xDisplay;
    bool m_ready = false;
    std::string m_problem;
};
