/*
 * Finds, creates and reads a per-user key file. Get takes the path from FileName, calls Create
 * only when nothing exists there, then hands the path to Read, which accepts only exactly 64
 * lowercase hexadecimal digits. ReadGiven reads a file the caller names and accepts any non-empty
 * first line. Both readers go through ReadOwnFile, which opens without following a symbolic link
 * and refuses a file that is not regular, not owned by the effective user, or has any group or
 * other permission bit set. Every failure is logged and yields an empty string.
 */
#include "UserHarnessKey.h"

#include "PeerAuthentication.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMethod[] = "UserHarnessKey";
constexpr size_t kKeyLength = 64;  // 32 bytes as hexadecimal digits
constexpr size_t kMaxKeyFile = 4096;

bool IsKeyText(const std::string& text)
{
    return text.size() == kKeyLength && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

wxString UserHarnessKey::FileName()
{
    wxString config;
    // An unset variable and one set to the empty string both fall back to the home folder.
    if (!wxGetEnv("XDG_CONFIG_HOME", &config) || config.empty())
        config = wxGetHomeDir() + "/.config";
    return config + "/velmora/harness.key";
}

wxString UserHarnessKey::Get()
{
    const std::string path = FileName().utf8_string();
    // A failed Create ends here; a file that exists but is broken is not replaced, only reported
    // by Read.
    if (::access(path.c_str(), F_OK) != 0 && !Create(path))
        return wxString();
    return Read(path);
}

// Only a regular file of this user that nobody else may read or change counts.
bool UserHarnessKey::ReadOwnFile(const std::string& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        wxLogError("%s: cannot read the harness key %s: %s", kMethod, path, std::strerror(errno));
        return false;
    }
    struct stat status {};
    char buffer[kMaxKeyFile + 1] = {};
    const bool owned = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid()
                       && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    // One read of at most kMaxKeyFile bytes, so a longer file is cut there, and a failed read (-1)
    // leaves the text empty.
    const ssize_t length = owned ? ::read(fd, buffer, kMaxKeyFile) : -1;
    ::close(fd);
    if (!owned) {
        wxLogError("%s: the harness key %s is not this user's own file, or others may use it; it is not used "
                   "(remove it, or set BENCHMARK_HARNESS_KEY)", kMethod, path);
        return false;
    }
    text.assign(buffer, length > 0 ? static_cast<size_t>(length) : 0);
    // Only the first line counts, so the newline Create writes after the key is dropped.
    const size_t lineEnd = text.find_first_of("\r\n");
    if (lineEnd != std::string::npos)
        text.erase(lineEnd);
    return true;
}

wxString UserHarnessKey::Read(const std::string& path)
{
    std::string key;
    if (!ReadOwnFile(path, key))
        return wxString();
    if (!IsKeyText(key)) {
        wxLogError("%s: the harness key %s is damaged (remove it to make a new one)", kMethod, path);
        return wxString();
    }
    return wxString::FromAscii(key.c_str());
}

wxString UserHarnessKey::ReadGiven(const std::string& path)
{
    std::string key;
    if (!ReadOwnFile(path, key))
        return wxString();
    if (key.empty()) {
        wxLogError("%s: the harness key file %s holds no key", kMethod, path);
        return wxString();
    }
    return wxString::FromUTF8(key.c_str());
}

// The whole key appears at once and a key that another program made first is
// kept: it is written under a name of its own and then linked to the final
// name, which fails when that exists.
bool UserHarnessKey::Create(const std::string& path)
{
    const wxFileName file(wxString::FromUTF8(path));
    if (!wxFileName::Mkdir(file.GetPath(), wxS_IRUSR | wxS_IWUSR | wxS_IXUSR, wxPATH_MKDIR_FULL)) {
        wxLogError("%s: cannot make the folder of the harness key %s", kMethod, path);
        return false;
    }
    // The process id in the temporary name keeps two processes creating at once from colliding,
    // since O_EXCL refuses a name that exists.
    const std::string temporary = path + ".new" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        wxLogError("%s: cannot write the harness key %s: %s", kMethod, path, std::strerror(errno));
        return false;
    }
    const std::string key = PeerAuthentication::NewNonce().ToStdString() + "\n";
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // EEXIST counts as success: another process linked its key first, and Get then reads that one.
    const bool linked = written && (::link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST);
    ::unlink(temporary.c_str());
    if (!linked)
        wxLogError("%s: cannot write the harness key %s", kMethod, path);
    return linked;
}
