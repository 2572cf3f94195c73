#include "AtomicFile.h"

#include "AnsiCodePage.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string TemporaryNameFor(const std::string& target)
{
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tmp%016llx",
                  static_cast<unsigned long long>(generator()));
    return target + suffix;
}

// Makes the rename itself durable: until the folder's entry reaches the disk,
// a forced reboot right after a save can bring back the old file or none.
// Only an I/O error counts as a failure; file systems that cannot sync a
// folder keep the file all the same.
bool SyncFolderOf(const std::string& target)
{
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool failed = ::fsync(fd) != 0 && errno == EIO;
    ::close(fd);
    return !failed;
}

} // namespace

AtomicFile::AtomicFile(const wxString& target)
    : m_target(NativeFileName(target))
{
    // Keep the permissions of the file being replaced, if there is one.
    struct stat existing {};
    const mode_t mode = ::stat(m_target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0666;
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        m_temporary = TemporaryNameFor(m_target);
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        m_temporary.clear();
}

AtomicFile::~AtomicFile()
{
    Discard();
}

bool AtomicFile::Write(std::string_view bytes)
{
    while (IsOpen() && !m_failed && !bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            m_failed = true;
        else
            bytes.remove_prefix(static_cast<size_t>(n));
    }
    return IsOpen() && !m_failed;
}

bool AtomicFile::Commit()
{
    if (!IsOpen() || m_failed) {
        Discard();
        return false;
    }
    const bool synced = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!synced || !closed || ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return false;
    }
    m_temporary.clear();
    return SyncFolderOf(m_target);
}

void AtomicFile::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

bool AtomicFile::WriteWhole(const wxString& target, std::string_view bytes)
{
    AtomicFile file(target);
    return file.Write(bytes) && file.Commit();
}
