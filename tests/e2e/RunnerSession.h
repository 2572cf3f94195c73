#pragma once

#include "ChildProcess.h"
#include "CommandRun.h"
#include "TempDir.h"
#include "TinyInstallation.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

// A reboot command for tests: notes the request in the log file and ends its
// parent (the program that asked) as a restart of the machine would.
void WriteRebootRecorder(const std::filesystem::path& script, const std::filesystem::path& log);

// The surroundings of a runner started by a test: its own home, desktop
// configuration and registry store, the installation as BENCHMARK_DIR, no
// message boxes, and a reboot command that records the request and ends the
// runner's process as a restart of the machine would.
class RunnerSession {
public:
    explicit RunnerSession(const TinyInstallation& installation);

    // Starts the runner with the arguments (already quoted) and waits for it.
    CommandOutcome Run(const std::string& arguments) const;
    // Starts another installation's runner in the same surroundings (the same
    // home, desktop configuration and registry store).
    CommandOutcome RunInstallation(const TinyInstallation& installation, const std::string& arguments) const;
    // Starts it without waiting, its output in the file; killing the child
    // ends the runner and everything it started.
    std::unique_ptr<ChildProcess> Start(const std::string& arguments, const std::filesystem::path& output) const;
    // Starts what the autostart entry names, as a desktop session at logon
    // would; exit code -2 when there is no entry.
    CommandOutcome RunAutostartEntry() const;

    // A further setting for the runners this session starts.
    void SetSetting(const std::string& name, const std::string& value);
    // A setting of the test's environment that the runners do not get.
    void RemoveSetting(const std::string& name);

    std::filesystem::path AutostartFile() const;
    std::filesystem::path Home() const { return m_home.Path(); }
    int RebootRequests() const;
    std::filesystem::path StateFile() const { return m_installation.Bin() / "ctrstate.xml"; }

private:
    std::string Environment() const;
    std::string RunnerCommand(const std::string& arguments) const;
    std::string RunnerCommand(const TinyInstallation& installation, const std::string& arguments) const;

    const TinyInstallation& m_installation;
    TempDir m_home;
    std::string m_settings;
    std::string m_removed;
};
