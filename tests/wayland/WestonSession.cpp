/*
 * Starts a private headless weston compositor as a child process, optionally with XWayland, and
 * ends it again. The constructor first gives a temporary runtime folder owner-only permissions. It
 * then launches weston with the requested mode and scale and waits for its socket. With XWayland,
 * it also reads the X display from weston's log. Ready() turns true only when every step succeeds;
 * otherwise Problem() holds the log text. Settings() and Screenshot() use the socket path, and the
 * destructor asks a compositor that is still running to end.
 */
#include "WestonSession.h"

#include "CommandRun.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A missing or unreadable file contributes nothing, so the result is then an empty string.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits (up to the time) until the condition holds; a slow machine only waits longer.
template <typename Condition>
bool WaitFor(Condition condition, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The condition is tested before the first sleep, so one that already holds costs no wait;
    // after that it is polled every 50 ms.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace

WestonSession::WestonSession(const Options& options)
    : m_socket((m_dir.Path() / "wl").string())
{
    // The compositor refuses a runtime folder that others may read.
    fs::permissions(m_dir.Path(), fs::perms::owner_all, fs::perm_options::replace);
    const fs::path log = m_dir.Path() / "weston.log";
    std::vector<std::string> arguments = {"weston",
                                          "--backend=headless-backend.so",
                                          "--socket=wl",
                                          "--idle-time=0",
                                          "--use-pixman",
                                          // The screenshooter is offered only to debugging sessions.
                                          "--debug",
                                          "--width=" + std::to_string(options.width),
                                          "--height=" + std::to_string(options.height),
                                          "--scale=" + std::to_string(options.scale),
                                          "--log=" + log.string()};
    if (options.xwayland)
        arguments.push_back("--xwayland");
    // XWayland's socket goes where every X server's does.
    std::error_code ignored;
    fs::create_directories("/tmp/.X11-unix", ignored);
    m_weston = std::make_unique<ChildProcess>(arguments, std::vector<std::string>{"XDG_RUNTIME_DIR=" + m_dir.Path().string()},
                                              m_dir.Path() / "weston.out");
    // The wait also ends if weston exits early, so a crash is reported at once rather than after
    // 30 seconds. The socket is tested again because an early exit leaves it absent.
    if (!m_weston->Started() || !WaitFor([&] { return fs::exists(m_socket) || !m_weston->IsRunning(); }, 30)
        || !fs::exists(m_socket)) {
        m_problem = "weston did not start: " + ReadAll(log) + m_weston->Output();
        return;
    }
    if (options.xwayland) {
        const std::string marker = "xserver listening on display ";
        std::string text;
        if (!WaitFor([&] { text = ReadAll(log); return text.find(marker) != std::string::npos; }, 30)) {
            m_problem = "XWayland did not start: " + text;
            return;
        }
        // The display is the text after the marker up to the line end, e.g. ":2" from a line
        // ending in "display :2". If no line end follows, substr takes the rest of the log.
        const size_t start = text.find(marker) + marker.size();
        m_xDisplay = text.substr(start, text.find_first_of("\r\n", start) - start);
    }
    m_ready = true;
}

WestonSession::~WestonSession()
{
    // Asked to end, the compositor removes its sockets and XWayland's lock.
    if (m_weston && m_weston->IsRunning()) {
        ::kill(m_weston->Pid(), SIGTERM);
        // Waits up to 10 seconds so weston has cleaned up before the members, the temporary folder
        // among them, are destroyed.
        m_weston->WaitForExit(10);
    }
}

std::vector<std::string> WestonSession::Settings() const
{
    std::vector<std::string> settings = {"WAYLAND_DISPLAY=" + m_socket, "XDG_SESSION_TYPE=wayland"};
    if (!m_xDisplay.empty())
        settings.push_back("DISPLAY=" + m_xDisplay);
    return settings;
}

bool WestonSession::Screenshot(const std::string& path) const
{
    // The screenshooter writes "wayland-screenshot-<time>.png" into the folder it runs in.
    const fs::path folder = m_dir.Path() / "shots";
    // Emptied first, so that only a picture from this call can be found.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const CommandOutcome outcome = RunCommand("cd " + ShellQuote(folder.string()) + " && env WAYLAND_DISPLAY="
                                              + ShellQuote(m_socket) + " weston-screenshooter");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // Success needs both a zero exit status and a PNG file in the folder. With several PNG
        // files, the first one the iterator yields is copied.
        if (outcome.exitCode == 0 && entry.path().extension() == ".png") {
            fs::copy_file(entry.path(), path, fs::copy_options::overwrite_existing);
            return true;
        }
    }
    return false;
}
