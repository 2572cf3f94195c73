#pragma once

#include <cstdint>
#include <string>

// The benchmark's own work, whatever becomes of the processes it starts: a
// control group (cgroup v2) of this process, "tarvik2014-<pid>" below the one
// it was started in, that every process it starts inherits. A script's
// orphans (a double fork, "(app &)") leave the process tree, and the times of
// children that nobody waits for (their parent ignores SIGCHLD) are added to
// nobody's children times, so a walk of the process tree loses both; the
// group keeps them, and its processor time is read in one small file.
//
// The group belongs to the process, not to one caller: joins nest, the first
// makes the group and moves the process into it, the last leave moves it back
// and removes the group. Where the group cannot be made or joined (no cgroup2
// hierarchy, a folder owned by another account such as the root-owned scope
// of a remote login, a read-only /sys) the process stays where it is and its
// own work can only be found by walking /proc.
class OwnWorkGroup {
public:
    static constexpr const char* kNamePrefix = "tarvik2014-";

    // Joins the group (making it on the first join); false when the process
    // is in no group of its own. The first join says at verbose level which
    // accounting is in use, and removes the empty groups of processes that no
    // longer exist.
    static bool Join();
    // Undoes one join. The last one moves the process back; a group that
    // still holds processes the benchmark started is left to them.
    static void Leave();

    // The group's folder; empty when the process is in no group of its own.
    static std::string Folder();
    // Processor time used in the group since it was made (every process that
    // ran in it, ended or not), in microseconds; false when there is no group
    // or it cannot be read.
    static bool UsageMicroseconds(uint64_t& usage);

    // The cgroup v2 folder this process is in now (BENCHMARK_PROCFS_ROOT
    // moves the files that tell it); empty when there is none.
    static std::string FolderOfThisProcess();

    // The process's place in the cgroup v2 hierarchy from a /proc/PID/cgroup
    // text (its "0::" line); empty when it has none.
    static std::string HierarchyPath(const std::string& cgroupText);
    // Where that place is in the file system, from a /proc/PID/mountinfo
    // text: below the first cgroup2 mount whose root holds it; empty when
    // none does.
    static std::string MountedFolder(const std::string& mountinfoText, const std::string& hierarchyPath);
    // The "usage_usec" of a cpu.stat text; false when it has none.
    static bool ParseUsage(const std::string& cpuStatText, uint64_t& usage);

private:
    static bool Make(const std::string& home, std::string& folder, std::string& failure);
    static void RemoveStale(const std::string& home);
    static bool MoveInto(const std::string& folder);
};
