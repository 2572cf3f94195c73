/*
 * Gives the process a cgroup v2 group of its own below the one it started in, so the processor
 * time of everything it starts can be read from the group's cpu.stat. Join locates the current
 * group from /proc/self/cgroup and mountinfo, removes empty groups of ended processes, then makes
 * the pid-named group and writes the pid into it. Leave writes the pid back into the home group
 * and removes the folder. One static Membership, counted and locked, makes joins nest and keeps
 * Folder and UsageMicroseconds consistent across threads.
 */
#include "OwnWorkGroup.h"

#include "SystemFiles.h"

#include <wx/log.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

namespace {

// What this process holds; joins and samples may come from different threads.
struct Membership {
    // Guards every other field. UsageMicroseconds holds it only to copy the file name, not while
    // reading the file.
    std::mutex lock;
    // Join increments the count even when it fails, so each Join needs a matching Leave before a
    // later Join tries again.
    int joins = 0;
    std::string home;       // where the process was before it joined
    std::string folder;     // its own group, empty when it has none
    std::string usageFile;  // the group's cpu.stat
};

Membership& Current()
{
    static Membership membership;
    return membership;
}

std::string ProcText(const char* relative)
{
    return SystemFiles::Text(std::string(SystemFiles::Proc(relative).utf8_string()));
}

// Whether a process of that id exists (one of another account answers EPERM).
bool ProcessExists(pid_t pid)
{
    // Signal 0 only tests for the process; nothing is delivered.
    return kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

std::string OwnWorkGroup::HierarchyPath(const std::string& cgroupText)
{
    std::istringstream lines(cgroupText);
    std::string line;
    while (std::getline(lines, line)) {
        // Only the cgroup v2 line, "0::/path", is used. substr(3) keeps the leading slash, so
        // "0::/user.slice/a.scope" gives "/user.slice/a.scope".
        if (line.rfind("0::/", 0) != 0)
            continue;
        const std::string path = line.substr(3);
        // A group removed under the process is no place to make another in.
        if (path.find(" (deleted)") != std::string::npos)
            return std::string();
        return path;
    }
    return std::string();
}

std::string OwnWorkGroup::MountedFolder(const std::string& mountinfoText, const std::string& hierarchyPath)
{
    if (hierarchyPath.empty())
        return std::string();
    std::istringstream lines(mountinfoText);
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mount-point options [optional ...] - type source options
        const size_t separator = line.find(" - ");
        if (separator == std::string::npos)
            continue;
        // The filesystem type is the first word after the separator. The optional fields before it
        // vary in number, so the separator is searched for rather than counted.
        std::istringstream after(line.substr(separator + 3));
        std::string type;
        if (!(after >> type) || type != "cgroup2")
            continue;
        std::istringstream before(line.substr(0, separator));
        std::string id, parent, device, root, mountPoint;
        if (!(before >> id >> parent >> device >> root >> mountPoint))
            continue;
        // A mount of part of the hierarchy shows only what lies below its root.
        std::string below;
        // Example: root "/user.slice" mounted at /mnt/cg, with path "/user.slice/a.scope", gives
        // below "/a.scope" and the folder /mnt/cg/a.scope. A root "/user" does not match that path
        // because of the added slash.
        if (root == "/")
            below = hierarchyPath;
        else if (hierarchyPath == root)
            below = "/";
        else if (hierarchyPath.rfind(root + "/", 0) == 0)
            below = hierarchyPath.substr(root.size());
        else
            continue;
        // A process at the mount's own root is in the mount point itself, which is returned
        // without a trailing slash.
        if (below == "/")
            return mountPoint;
        // A mount point of "/" is dropped so the result does not start with two slashes.
        return (mountPoint == "/" ? std::string() : mountPoint) + below;
    }
    return std::string();
}

bool OwnWorkGroup::ParseUsage(const std::string& cpuStatText, uint64_t& usage)
{
    // Lines of "key number".
    std::istringstream fields(cpuStatText);
    std::string key;
    uint64_t value = 0;
    // The first usage_usec found wins. A pair whose value does not read as an unsigned number ends
    // the search with false.
    while (fields >> key >> value) {
        if (key == "usage_usec") {
            usage = value;
            return true;
        }
    }
    return false;
}

std::string OwnWorkGroup::FolderOfThisProcess()
{
    return MountedFolder(ProcText("self/mountinfo"), HierarchyPath(ProcText("self/cgroup")));
}

bool OwnWorkGroup::MoveInto(const std::string& folder)
{
    // Writing a pid to cgroup.procs moves that process in cgroup v2. O_CLOEXEC keeps the
    // descriptor out of programs that other threads start meanwhile.
    const int fd = open((folder + "/cgroup.procs").c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The whole process moves, every thread of it.
    const std::string pid = std::to_string(getpid());
    const bool moved = write(fd, pid.c_str(), pid.size()) == static_cast<ssize_t>(pid.size());
    // errno is saved across close so callers can report why the write failed.
    const int failure = errno;
    close(fd);
    errno = failure;
    return moved;
}

void OwnWorkGroup::RemoveStale(const std::string& home)
{
    const wxArrayString names = SystemFiles::Names(wxString::FromUTF8(home), kNamePrefix);
    for (const wxString& name : names) {
        const std::string text(name.utf8_string());
        // The rest of the name must be a whole positive decimal pid. For example, "123x" leaves
        // end at 'x' and is skipped.
        const std::string digits = text.substr(std::strlen(kNamePrefix));
        char* end = nullptr;
        const long pid = std::strtol(digits.c_str(), &end, 10);
        // Groups of this process, and of processes that still exist, are kept.
        if (digits.empty() || *end != '\0' || pid <= 0 || pid == getpid() || ProcessExists(static_cast<pid_t>(pid)))
            continue;
        // Only an empty group goes: one whose orphans still run keeps them
        // counted until they end.
        if (rmdir((home + "/" + text).c_str()) == 0)
            wxLogVerbose("%s: removed %s, left by a process that has ended", "OwnWorkGroup::Join", text);
    }
}

bool OwnWorkGroup::Make(const std::string& home, std::string& folder, std::string& failure)
{
    // Named by this process's pid, so a later sweep in RemoveStale can tell whether its owner has
    // ended.
    folder = home + "/" + kNamePrefix + std::to_string(getpid());
    // A group of this name is this process's own, kept by an earlier join
    // for the orphans that still ran when it was left: join it again.
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        failure = "cannot make " + folder + ": " + std::strerror(errno);
        return false;
    }
    if (!MoveInto(folder)) {
        failure = "cannot move into " + folder + ": " + std::strerror(errno);
        // rmdir removes the folder only if it holds no processes, so a reused group whose orphans
        // still run stays.
        rmdir(folder.c_str());
        return false;
    }
    return true;
}

bool OwnWorkGroup::Join()
{
    Membership& current = Current();
    std::lock_guard<std::mutex> locker(current.lock);
    // Nested joins report the first join's outcome without trying again.
    if (current.joins++ > 0)
        return !current.folder.empty();
    const std::string home = FolderOfThisProcess();
    std::string folder;
    // The reason logged when no home folder is found; Make replaces it with its own reason when it
    // fails.
    std::string failure = "no cgroup2 hierarchy holds this process";
    if (!home.empty()) {
        RemoveStale(home);
        if (Make(home, folder, failure)) {
            // home is kept so Leave can move the process back to exactly where it started.
            current.home = home;
            current.folder = folder;
            current.usageFile = folder + "/cpu.stat";
            wxLogVerbose("%s: the benchmark's own processor time is that of cgroup %s", "OwnWorkGroup::Join",
                         wxString::FromUTF8(folder));
            return true;
        }
    }
    wxLogVerbose("%s: the benchmark's own processor time is found by walking /proc (%s); work of processes "
                 "that leave the benchmark's process tree counts as other work",
                 "OwnWorkGroup::Join", wxString::FromUTF8(failure));
    return false;
}

void OwnWorkGroup::Leave()
{
    Membership& current = Current();
    std::lock_guard<std::mutex> locker(current.lock);
    // A Leave without a matching Join does nothing, and an inner Leave only decrements. A count
    // that reaches zero after a failed Join has no group to leave.
    if (current.joins == 0 || --current.joins > 0 || current.folder.empty())
        return;
    const std::string folder = current.folder;
    // Cleared before moving back, so from here on Folder is empty and UsageMicroseconds returns
    // false, even if the move fails.
    current.folder.clear();
    current.usageFile.clear();
    if (!MoveInto(current.home)) {
        wxLogVerbose("%s: cannot move back to cgroup %s: %s", "OwnWorkGroup::Leave",
                     wxString::FromUTF8(current.home), std::strerror(errno));
        return;
    }
    // rmdir succeeds only on a group with no processes; EBUSY means processes started from here
    // still run in it.
    if (rmdir(folder.c_str()) != 0) {
        const int failure = errno;
        if (failure == EBUSY)
            wxLogVerbose("%s: cgroup %s still holds processes that the benchmark started; it is left to them, "
                         "and a later start removes it once they and this process have ended",
                         "OwnWorkGroup::Leave", wxString::FromUTF8(folder));
        else
            wxLogVerbose("%s: cannot remove cgroup %s: %s", "OwnWorkGroup::Leave", wxString::FromUTF8(folder),
                         std::strerror(failure));
    }
}

std::string OwnWorkGroup::Folder()
{
    Membership& current = Current();
    std::lock_guard<std::mutex> locker(current.lock);
    return current.folder;
}

bool OwnWorkGroup::UsageMicroseconds(uint64_t& usage)
{
    std::string file;
    {
        Membership& current = Current();
        std::lock_guard<std::mutex> locker(current.lock);
        file = current.usageFile;
    }
    // The file is read outside the lock, so reading it does not hold up Join or Leave in other
    // threads.
    return !file.empty() && ParseUsage(SystemFiles::Text(file), usage);
}
