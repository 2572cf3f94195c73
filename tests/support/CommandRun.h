#pragma once

#include <string>
#include <vector>

// What a command run through the shell left behind.
struct CommandOutcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a shell command line (arguments already quoted) with the input file
// as stdin; -1 as exit code when it did not end normally.
CommandOutcome RunCommand(const std::string& command, const std::string& input = "/dev/null");

// The text as one shell word (single quotes; quotes inside are escaped).
std::string ShellQuote(const std::string& text);

// The tarvik2014-tool of the build tree under test.
std::string ToolPath();
// Runs it with the arguments (already quoted).
CommandOutcome RunTool(const std::string& arguments);

int CountLines(const std::string& text);
// The text's lines, without their line feeds (a last line without one counts).
std::vector<std::string> Lines(const std::string& text);
