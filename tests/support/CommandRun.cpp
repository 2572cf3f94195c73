/*
 * Runs shell command lines through std::system, capturing stdout and stderr in files of a scratch
 * TempDir that is removed along with its outputs once read. Small text helpers quote words for the
 * shell and split captured output.
 */
#include "CommandRun.h"

#include "TempDir.h"
#include "TestPaths.h"

#include <algorithm>
#include <cstdlib>
#include <sys/wait.h>

CommandOutcome RunCommand(const std::string& command, const std::string& input)
{
    TempDir scratch;
    // input and the scratch paths are pasted in without quotes, so they must not need quoting.
    const std::string redirected =
        command + " <" + input + " >" + scratch.File("out") + " 2>" + scratch.File("err");
    const int status = std::system(redirected.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, scratch.Read("out"), scratch.Read("err")};
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        // A quote closes the quoted run, adds an escaped quote and reopens, so it's becomes
        // 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string ToolPath()
{
    return BuildDir() + "/tools/tarvik2014-tool";
}

CommandOutcome RunTool(const std::string& arguments)
{
    return RunCommand(ToolPath() + " " + arguments);
}

int CountLines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        // A last line without a line feed gets npos from find, which min turns into text.size().
        // So "a\nb" gives "a" and "b", and "a\n" gives only "a".
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
