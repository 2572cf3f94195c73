#include "ProgramRun.h"

#include "ArgumentVector.h"

#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Reads the child's output to its end, keeping the first maxBytes; reading
// on after that keeps the child from blocking on a full pipe.
std::string ReadAll(int fd, std::size_t maxBytes)
{
    std::string kept;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        if (kept.size() < maxBytes)
            kept.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(count), maxBytes - kept.size()));
    }
    return kept;
}

int WaitForExit(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProgramResult RunProgramAndWait(const std::vector<wxString>& arguments, bool captureOutput, std::size_t maxOutputBytes)
{
    ProgramResult result;
    if (arguments.empty() || arguments.front().empty()) {
        wxLogError("%s: no program to run", "RunProgramAndWait");
        return result;
    }
    ArgumentVector argv(arguments);

    int pipeEnds[2] = {-1, -1};
    if (captureOutput && pipe2(pipeEnds, O_CLOEXEC) != 0) {
        wxLogError("%s: cannot make a pipe: %s", "RunProgramAndWait", strerror(errno));
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (captureOutput)
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv.Program(), &actions, nullptr, argv.Get(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (captureOutput)
        close(pipeEnds[1]);
    if (error != 0) {
        if (captureOutput)
            close(pipeEnds[0]);
        wxLogError("%s: cannot start \"%s\": %s", "RunProgramAndWait", arguments.front(), strerror(error));
        return result;
    }
    result.started = true;
    if (captureOutput) {
        const std::string output = ReadAll(pipeEnds[0], maxOutputBytes);
        close(pipeEnds[0]);
        result.output = wxString(output.data(), wxConvISO8859_1, output.size());
    }
    result.exitCode = WaitForExit(pid);
    return result;
}

std::vector<wxString> SplitCommandSetting(const wxString& command)
{
    std::vector<wxString> words;
    wxString word;
    bool quoted = false;
    bool inWord = false;
    for (const wxUniChar c : command) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}
