/*
 * Builds a private X desktop for tests: an Xvfb server on a display it picks, a private session
 * bus, and the Openbox window manager, started in that order by the constructor. m_ready records
 * whether all three came up, and m_problem otherwise holds the reason. Every later query or action
 * runs a command-line tool (xdotool, wmctrl, import) through Run. Run prefixes the desktop's
 * DISPLAY, bus address and XAUTHORITY settings, so the tools act on this desktop and not the
 * caller's. Window ids come back as X window numbers, with 0 meaning none was found.
 */
#include "VirtualDesktop.h"

#include "CommandRun.h"
#include "Eventually.h"

#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

VirtualDesktop::VirtualDesktop()
{
    // The window manager is started only if the server and bus came up, since && short-circuits.
    m_ready = StartServer() && StartWindowManager();
}

VirtualDesktop::~VirtualDesktop()
{
    // Stopped in the reverse of the start order: the window manager, which was given this display
    // and bus, goes before both.
    m_windowManager.reset();
    m_bus.reset();
    m_server.reset();
}

bool VirtualDesktop::StartServer()
{
    // The server picks a free display itself and writes its number to a file
    // descriptor; a file stands in for the pipe so that nothing can block.
    const std::string numberFile = m_dir.File("display");
    const int fd = ::open(numberFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // exec makes the shell replace itself with Xvfb, so the child process is the server; -noreset
    // keeps it from resetting when its last client disconnects.
    const std::string shell = "exec Xvfb -displayfd " + std::to_string(fd)
                              + " -screen 0 1280x1024x24 -nolisten tcp -noreset";
    m_server = std::make_unique<ChildProcess>(std::vector<std::string>{"sh", "-c", shell}, std::vector<std::string>{},
                                              m_dir.Path() / "xvfb.log");
    ::close(fd);
    // The wait also ends if the server exits, so a failed start is reported with its output
    // instead of waiting out the full time.
    if (!Eventually([&] { return !m_dir.Read("display").empty() || !m_server->IsRunning(); }, 20)) {
        m_problem = "Xvfb did not start: " + m_server->Output();
        return false;
    }
    std::string number = m_dir.Read("display");
    // Trailing newlines and spaces are trimmed: "1\n" becomes "1" and the display ":1".
    while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
        number.pop_back();
    if (number.empty()) {
        m_problem = "Xvfb did not start: " + m_server->Output();
        return false;
    }
    m_display = ":" + number;
    // The bus is started only once the display number is known.
    m_bus = std::make_unique<PrivateBus>(m_dir);
    if (m_bus->Address().empty()) {
        m_problem = "no session bus (dbus-daemon)";
        return false;
    }
    return true;
}

bool VirtualDesktop::StartWindowManager()
{
    m_windowManager = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"}, Settings(),
                                                     m_dir.Path() / "openbox.log");
    int status = -1;
    const bool managed = Eventually([&] {
        // wmctrl -m exits 0 once a window manager has claimed the display; the wait also stops if
        // Openbox exits.
        Run("wmctrl -m", &status);
        return status == 0 || !m_windowManager->IsRunning();
    }, 20);
    // status is checked again because the wait can end with Openbox gone.
    if (!managed || status != 0) {
        m_problem = "Openbox did not take the display: " + m_windowManager->Output();
        return false;
    }
    return true;
}

std::vector<std::string> VirtualDesktop::Settings() const
{
    // Before the bus exists its address is empty.
    return {"DISPLAY=" + m_display, "DBUS_SESSION_BUS_ADDRESS=" + (m_bus ? m_bus->Address() : std::string()),
            "XAUTHORITY=/dev/null"};
}

std::string VirtualDesktop::Run(const std::string& command, int* exitCode) const
{
    std::string line = "env";
    for (const std::string& setting : Settings())
        line += " " + ShellQuote(setting);
    const CommandOutcome outcome = RunCommand(line + " " + command);
    if (exitCode != nullptr)
        *exitCode = outcome.exitCode;
    return outcome.out;
}

namespace {

unsigned long FirstWindow(const std::string& found)
{
    // xdotool prints one id per line; stoul stops at the first newline, so "4194305\n4194310\n"
    // gives 4194305, and no output gives 0.
    return found.empty() ? 0 : std::stoul(found);
}

} // namespace

unsigned long VirtualDesktop::WaitForSearch(const std::string& criteria, int seconds) const
{
    unsigned long window = 0;
    Eventually([&] {
        // Only windows that are shown: a hidden one cannot be seen or used.
        window = FirstWindow(Run("xdotool search --onlyvisible " + criteria));
        return window != 0;
    }, seconds);
    return window;
}

unsigned long VirtualDesktop::WaitForWindow(const std::string& title, int seconds) const
{
    // ^ and $ anchor the title, so a window whose title merely contains it is not found.
    return WaitForSearch("--name " + ShellQuote("^" + title + "$"), seconds);
}

unsigned long VirtualDesktop::WaitForWindowOf(const std::string& program, int seconds) const
{
    // Same anchoring, matched against the window's class name instead of its title.
    return WaitForSearch("--classname " + ShellQuote("^" + program + "$"), seconds);
}

unsigned long VirtualDesktop::ActiveWindow() const
{
    const std::string active = Run("xdotool getactivewindow");
    return active.empty() ? 0 : std::stoul(active);
}

bool VirtualDesktop::Click(unsigned long window, int x, int y) const
{
    int status = -1;
    // --window makes x and y relative to that window, and --sync waits until the pointer has
    // arrived before clicking button 1.
    Run("xdotool mousemove --sync --window " + std::to_string(window) + " " + std::to_string(x) + " "
            + std::to_string(y) + " click 1",
        &status);
    return status == 0;
}

bool VirtualDesktop::ClickAt(int x, int y) const
{
    int status = -1;
    // Screen coordinates, as AccessibleUi's points are given.
    Run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1", &status);
    return status == 0;
}

bool VirtualDesktop::Type(const std::string& text) const
{
    int status = -1;
    // 30 ms between keys; "--" keeps a text beginning with '-' from being read as an option.
    Run("xdotool type --delay 30 -- " + ShellQuote(text), &status);
    return status == 0;
}

bool VirtualDesktop::Close(unsigned long window) const
{
    int status = -1;
    // -i takes the number as a window id; -c asks the window manager to close the window, as its
    // close button would.
    Run("wmctrl -i -c " + std::to_string(window), &status);
    return status == 0;
}

bool VirtualDesktop::Screenshot(const std::string& path) const
{
    int status = -1;
    // Captures the root window, so the whole screen.
    Run("import -window root " + ShellQuote(path), &status);
    return status == 0;
}
