/*
 * Checks the tool's sysinfo verb against what the running machine reports. RunTool runs the built
 * binary and returns its stdout with stderr thrown away; SummaryLines turns the --summary text
 * into a label-to-value map, while FieldOf and CountLines read the expected values straight from
 * /proc and /etc files. The tests then compare the summary with those values, check the full
 * document and the refusal of bad libraries, and check that a calibration file is written signed
 * with the given date, or not written at all when the date is refused.
 */
#include "TempDir.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>

namespace {

std::string RunTool(const std::string& arguments, int& exitCode)
{
    // The scratch folder lives only for this call, so the output is read back before it is
    // removed.
    TempDir scratch;
    const std::string command = BuildDir() + "/tools/tarvik2014-tool " + arguments + " >" + scratch.File("out")
                                + " 2>/dev/null";
    const int status = std::system(command.c_str());
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return scratch.Read("out");
}

// "Label:   value" lines of the summary.
std::map<std::string, std::string> SummaryLines(const std::string& text)
{
    std::map<std::string, std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        // The label is the text before the first colon, so a value holding further colons stays
        // whole; "Cores:   4" gives {"Cores", "4"}, a line ending in its colon gives an empty
        // value, and a repeated label keeps its last value.
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const size_t value = line.find_first_not_of(' ', colon + 1);
        lines[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
    }
    return lines;
}

// The value of the first "key : value" line of a /proc or /etc file.
std::string FieldOf(const std::string& file, const std::string& key, char separator)
{
    std::ifstream input(file);
    for (std::string line; std::getline(input, line);) {
        // rfind at position 0 is a prefix test, so "model name\t: X" matches the key "model name"
        // and only the first matching line counts; with no match the result is empty.
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(line.find(separator) + 1);
        // Blanks, tabs and double quotes are stripped from both ends, which turns the os-release
        // form PRETTY_NAME="X" into X.
        value.erase(0, value.find_first_not_of(" \t\""));
        value.erase(value.find_last_not_of(" \t\"") + 1);
        return value;
    }
    return std::string();
}

int CountLines(const std::string& file, const std::string& prefix)
{
    std::ifstream input(file);
    int count = 0;
    for (std::string line; std::getline(input, line);)
        count += line.rfind(prefix, 0) == 0;
    return count;
}

} // namespace

TEST(SysinfoVerb, SummaryMatchesWhatTheKernelSays)
{
    int exitCode = -1;
    const auto summary = SummaryLines(RunTool("sysinfo --summary", exitCode));
    ASSERT_EQ(exitCode, 0);
    EXPECT_EQ(summary.at("Processor"), FieldOf("/proc/cpuinfo", "model name", ':'));
    EXPECT_FALSE(summary.at("Processor").empty());
    EXPECT_EQ(std::stoi(summary.at("Logical processors")), CountLines("/proc/cpuinfo", "processor"));
    EXPECT_GT(std::stoi(summary.at("Cores")), 0);
    // The installed modules where the firmware lists them (a little more than
    // the kernel keeps for programs), else what the kernel sees.
    const long memoryKb = std::stol(FieldOf("/proc/meminfo", "MemTotal", ':'));
    EXPECT_GE(std::stol(summary.at("Memory")), memoryKb / 1024);
    EXPECT_LE(std::stol(summary.at("Memory")), memoryKb / 1024 * 115 / 100);
    EXPECT_EQ(summary.at("OS type"), FieldOf("/etc/os-release", "PRETTY_NAME", '='));
    // Counting first turns a missing disk line into a test failure instead of an exception from
    // at().
    ASSERT_EQ(summary.count("Disk 0"), 1u);
    EXPECT_FALSE(summary.at("Disk 0").empty());
}

TEST(SysinfoVerb, PrintsTheDocumentOrRefusesABadLibrary)
{
    int exitCode = -1;
    const std::string document = RunTool("sysinfo", exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_NE(document.find("<sysinfo>"), std::string::npos);
    EXPECT_NE(document.find("<additional>"), std::string::npos);
    // A library path that does not exist is bad input (exit 2), while an existing file that is not
    // a usable library is a failure (exit 1).
    RunTool("sysinfo --library /nonexistent/libsiw.so", exitCode);
    EXPECT_EQ(exitCode, 2);
    RunTool("sysinfo --library /etc/hostname", exitCode);
    EXPECT_EQ(exitCode, 1);
}

TEST(SysinfoVerb, WritesTheCalibrationMachineSignedAndDated)
{
    TempDir folder;
    const std::string file = folder.File("CalibrationSystem.xml");
    int exitCode = -1;
    const std::string written = RunTool("sysinfo --calibration " + file + " --date 2026-02-28", exitCode);
    ASSERT_EQ(exitCode, 0) << written;
    EXPECT_NE(written.find("calibrated 2026-02-28"), std::string::npos) << written;
    // The verify verb exiting 0 is what shows the written file carries a valid signature.
    RunTool("verify " + file, exitCode);
    EXPECT_EQ(exitCode, 0) << "the file is signed";
    const std::string text = folder.Read("CalibrationSystem.xml");
    EXPECT_NE(text.find("<date>2026-02-28</date>"), std::string::npos);
    EXPECT_NE(text.find("<LinuxSystem>"), std::string::npos);

    // An impossible calendar day and free text are both usage errors, and neither may leave the
    // output file behind.
    const std::pair<const char*, int> refused[] = {
        {" --date 2026-02-30", 2},
        {" --date yesterday", 2},
    };
    for (const auto& [options, code] : refused) {
        RunTool("sysinfo --calibration " + folder.File("other.xml") + options, exitCode);
        EXPECT_EQ(exitCode, code) << options;
        EXPECT_FALSE(std::filesystem::exists(folder.File("other.xml"))) << options;
    }
    // --date alone with --summary is refused as bad input.
    RunTool("sysinfo --summary --date 2026-02-28", exitCode);
    EXPECT_EQ(exitCode, 2) << "a date needs --calibration";
}
