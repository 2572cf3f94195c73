/*
 * Builds and runs shell command lines that start a runner in surroundings of its own. Environment
 * gives an env prefix with the session's home, desktop configuration, registry store and reboot
 * command, plus what SetSetting and RemoveSetting added. RunnerCommand appends BENCHMARK_DIR and
 * the runner's path. Run, RunInstallation and Start execute that line. RunAutostartEntry reads the
 * Exec line of the desktop file the runner wrote under the session's config folder and runs it in
 * the same environment. RebootRequests counts the lines the reboot script appended.
 */
#include "RunnerSession.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

// The autostart entry's Exec value, unescaped as a desktop session does, as a
// shell command line.
std::string ExecLineAsShellCommand(const std::string& exec)
{
    std::string unescaped;
    for (size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] == '\\' && i + 1 < exec.size())
            ++i;
        unescaped += exec[i];
    }
    // What is left uses double quotes with backslash escapes, which the shell
    // reads the same way.
    return unescaped;
}

} // namespace

RunnerSession::RunnerSession(const TinyInstallation& installation)
    : m_installation(installation)
{
    // Written before any run, so the reboot command in Environment always names an existing
    // script.
    WriteRebootRecorder(m_home.File("reboot"), m_home.File("reboots.txt"));
}

void WriteRebootRecorder(const fs::path& script, const fs::path& log)
{
    // $PPID is the program that called the script; SIGKILL gives it no chance to clean up, as a
    // power cut would.
    std::ofstream(script) << "#!/bin/sh\necho reboot >> " << ShellQuote(log.string()) << "\nkill -KILL $PPID\n";
    fs::permissions(script, fs::perms::owner_all, fs::perm_options::replace);
}

// All -u options come before the assignments. The line ends in a blank, because RunnerCommand
// appends BENCHMARK_DIR right after it.
std::string RunnerSession::Environment() const
{
    // Never the desktop's own session bus: its screenshot portal would take the
    // real screen, its settings would change the person's desktop.
    return "env -u BENCHMARK_DIR -u DBUS_SESSION_BUS_ADDRESS " + m_removed + "HOME=" + ShellQuote(m_home.Path().string())
         + " XDG_RUNTIME_DIR=" + ShellQuote(m_home.Path().string()) + " XDG_CONFIG_HOME=" + ShellQuote(m_home.File("config"))
         + " BENCHMARK_REGISTRY_DIR=" + ShellQuote(m_home.File("registry")) + " BENCHMARK_UNATTENDED=1"
         + " BENCHMARK_REBOOT_COMMAND=" + ShellQuote(m_home.File("reboot")) + " " + m_settings;
}

void RunnerSession::SetSetting(const std::string& name, const std::string& value)
{
    // Each entry ends in a blank, so later additions and BENCHMARK_DIR stay separate words.
    m_settings += name + "=" + ShellQuote(value) + " ";
}

void RunnerSession::RemoveSetting(const std::string& name)
{
    m_removed += "-u " + ShellQuote(name) + " ";
}

std::string RunnerSession::RunnerCommand(const std::string& arguments) const
{
    return RunnerCommand(m_installation, arguments);
}

std::string RunnerSession::RunnerCommand(const TinyInstallation& installation, const std::string& arguments) const
{
    // BENCHMARK_DIR was unset in Environment and is set here to the chosen installation's root.
    return Environment() + "BENCHMARK_DIR=" + ShellQuote(installation.Root().string()) + " "
           + ShellQuote(installation.Runner().string()) + " " + arguments;
}

CommandOutcome RunnerSession::RunInstallation(const TinyInstallation& installation, const std::string& arguments) const
{
    return RunCommand(RunnerCommand(installation, arguments));
}

CommandOutcome RunnerSession::Run(const std::string& arguments) const
{
    return RunCommand(RunnerCommand(arguments));
}

std::unique_ptr<ChildProcess> RunnerSession::Start(const std::string& arguments, const fs::path& output) const
{
    // With exec, the shell is replaced by env, which in turn starts the runner, so no shell is
    // left between the child and the runner.
    return std::make_unique<ChildProcess>(std::vector<std::string>{"/bin/sh", "-c", "exec " + RunnerCommand(arguments)},
                                          std::vector<std::string>{}, output);
}

fs::path RunnerSession::AutostartFile() const
{
    return m_home.Path() / "config" / "autostart" / "tarvik2014.desktop";
}

CommandOutcome RunnerSession::RunAutostartEntry() const
{
    std::ifstream entry(AutostartFile());
    std::string line;
    // Only the first Exec= line counts; a missing file fails the first getline and falls through
    // to -2.
    while (std::getline(entry, line)) {
        if (line.rfind("Exec=", 0) == 0)
            return RunCommand(Environment() + ExecLineAsShellCommand(line.substr(5)));
    }
    CommandOutcome missing;
    missing.exitCode = -2;
    return missing;
}

int RunnerSession::RebootRequests() const
{
    // One line per reboot request; 0 when no reboot was ever asked for.
    return fs::exists(m_home.File("reboots.txt")) ? CountLines(m_home.Read("reboots.txt")) : 0;
}
