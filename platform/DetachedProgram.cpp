/*
 * Starts a program detached through a double fork. A middle child makes a new session, forks the
 * program and exits at once, so the starter reaps only the middle child and init adopts the
 * program. A close-on-exec pipe carries back the errno of a failed fork or exec. End of file on it
 * means exec succeeded.
 */
#include "DetachedProgram.h"

#include "ArgumentVector.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Only async-signal-safe calls between fork and exec: the starter may have
// threads.
[[noreturn]] void BecomeProgram(char* const* argv, int reportFd)
{
    const int input = ::open("/dev/null", O_RDONLY);
    if (input >= 0) {
        ::dup2(input, STDIN_FILENO);
        if (input != STDIN_FILENO)
            ::close(input);
    }
    ::execvp(argv[0], argv);
    // Reached only when execvp failed; its errno goes to the starter and exit code 127 ends the
    // child.
    const int reason = errno;
    (void)!::write(reportFd, &reason, sizeof reason);
    ::_exit(127);
}

} // namespace

bool StartDetached(const std::vector<wxString>& arguments, wxString& error)
{
    if (arguments.empty()) {
        error = "no program given";
        return false;
    }
    ArgumentVector argv(arguments);

    // The program's end of the pipe closes on exec: nothing read means it started.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t program = ::fork();
        if (program == 0)
            BecomeProgram(argv.Get(), report[1]);
        if (program < 0) {
            const int reason = errno;
            (void)!::write(report[1], &reason, sizeof reason);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    if (middle < 0) {
        error = std::strerror(errno);
        ::close(report[0]);
        return false;
    }
    int status = 0;
    // Reaping the middle child closes its copy of the write end. The program's copy closes on
    // exec, so the read below returns once exec succeeds or a failure has been written.
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int reason = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &reason, sizeof reason);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // An empty or short read counts as a successful start.
    if (got == static_cast<ssize_t>(sizeof reason)) {
        error = std::strerror(reason);
        return false;
    }
    return true;
}
