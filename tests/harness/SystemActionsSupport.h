#pragma once

#include "../messaging/EventPump.h"

#include "ActionFactory.h"
#include "ScopedEnv.h"
#include "StatusEvent.h"
#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// A machine for the system actions to work on: an installation folder, a
// sysfs tree, a folder of fake programs that comes first on PATH, and power
// commands that only write down that they ran. Every test of an action that
// may reboot, power off or suspend builds one, so that none ever does.
class FakeMachine {
public:
    FakeMachine()
        : m_dir(BENCHMARK_DIR, Root().string()),
          m_sysfs("BENCHMARK_SYSFS_ROOT", Sysfs().string()),
          m_dev("BENCHMARK_DEV_ROOT", (m_root.Path() / "dev").string()),
          m_procfs("BENCHMARK_PROCFS_ROOT", (m_root.Path() / "proc").string()),
          m_path("PATH", Bin().string() + ":" + CurrentPath()),
          m_reboot("BENCHMARK_REBOOT_COMMAND", Recorder("reboot")),
          m_powerOff("BENCHMARK_POWEROFF_COMMAND", Recorder("poweroff")),
          m_suspend("BENCHMARK_SUSPEND_COMMAND", Recorder("suspend"))
    {
    }

    static constexpr const char* BENCHMARK_DIR = "BENCHMARK_DIR";

    std::filesystem::path Root() const { return m_root.Path() / "install"; }
    std::filesystem::path Sysfs() const { return m_root.Path() / "sys"; }
    std::filesystem::path Bin() const { return m_root.Path() / "fakebin"; }
    std::string RecordFile() const { return (m_root.Path() / "ran.txt").string(); }

    // An executable shell script at path that appends "<name> <arguments>" to
    // the record file and ends with exitCode; extra runs before that.
    std::string Program(const std::filesystem::path& path, const std::string& name, int exitCode = 0,
                        const std::string& extra = "") const
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\necho \"" << name << " $*\" >> '" << RecordFile() << "'\n"
                            << extra << "exit " << exitCode << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }
    // A fake program of that name on PATH.
    std::string OnPath(const std::string& name, int exitCode = 0, const std::string& extra = "") const
    {
        return Program(Bin() / name, name, exitCode, extra);
    }
    // The lines of the record file, in the order the programs ran.
    std::vector<std::string> Ran() const
    {
        std::vector<std::string> lines;
        std::ifstream in(RecordFile());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    void WriteSysfs(const std::string& relative, const std::string& content) const
    {
        const std::filesystem::path path = Sysfs() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << content << "\n";
    }

    // A battery under class/power_supply, capacities in µWh.
    void Battery(const std::string& name, long design, long full, long now, const std::string& status) const
    {
        const std::string folder = "class/power_supply/" + name + "/";
        WriteSysfs(folder + "type", "Battery");
        WriteSysfs(folder + "present", "1");
        WriteSysfs(folder + "energy_full_design", std::to_string(design));
        WriteSysfs(folder + "energy_full", std::to_string(full));
        WriteSysfs(folder + "energy_now", std::to_string(now));
        WriteSysfs(folder + "status", status);
    }
    void Mains(bool online) const
    {
        WriteSysfs("class/power_supply/AC/type", "Mains");
        WriteSysfs("class/power_supply/AC/online", online ? "1" : "0");
    }

private:
    static std::string CurrentPath()
    {
        const char* path = std::getenv("PATH");
        return path != nullptr ? path : "/usr/bin:/bin";
    }
    std::string Recorder(const std::string& name) const { return Program(Bin() / ("record-" + name), name); }

    TempDir m_root;
    ScopedEnv m_dir;
    ScopedEnv m_sysfs;
    ScopedEnv m_dev;
    ScopedEnv m_procfs;
    ScopedEnv m_path;
    ScopedEnv m_reboot;
    ScopedEnv m_powerOff;
    ScopedEnv m_suspend;
};

// Runs one action as the harness does, without the harness: made by the
// factory for the request, run, pumped until it posts its end, answered.
class ActionRun : public wxEvtHandler {
public:
    explicit ActionRun(const MessageData& request)
    {
        Bind(EVT_RUN_STATUS, [this](StatusEvent& event) {
            if (event.IsStatusMessageValid())
                statusTexts.push_back(event.GetStatusMessage());
            if (event.IsBatteryPercentValid())
                ++batteryUpdates;
        });
        Bind(EVT_ACTION_DONE, [this](wxCommandEvent&) { done = true; });
        action = ActionFactory::Create(request, this, 0, false);
    }

    // Starts the action; true once it has posted its end.
    bool Start()
    {
        if (!action || !action->Run())
            return false;
        return Finish();
    }
    bool Finish(int maxRounds = 20000) { return pump.Until([this] { return done; }, maxRounds); }

    MessageData Response()
    {
        MessageData response(ResponseIdFor(action->GetRequestId()));
        action->GetResponse(response);
        return response;
    }
    wxString Get(const wxString& key)
    {
        wxString value;
        Response().GetString(key, value);
        return value;
    }

    EventPump pump;
    std::unique_ptr<Action> action;
    std::vector<wxString> statusTexts;
    int batteryUpdates = 0;
    bool done = false;
};
