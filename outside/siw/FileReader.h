#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Small, forgiving readers for the text files of /proc and /sys: a file that
// is missing or unreadable simply gives no value.
class FileReader {
public:
    // The whole file, or nothing.
    static std::optional<std::string> ReadAll(const std::string& path);
    // The first line without its line end and surrounding blanks; nothing
    // when the file is missing or that line is empty.
    static std::optional<std::string> ReadLine(const std::string& path);
    // The first line read as a decimal number.
    static std::optional<uint64_t> ReadNumber(const std::string& path);
    // Names in a folder (no "." or ".."), sorted; empty when it is missing.
    static std::vector<std::string> ListFolder(const std::string& path);
    // The last path component of a symbolic link's target, or nothing.
    static std::optional<std::string> LinkTargetName(const std::string& path);
    static bool Exists(const std::string& path);
    static std::string Trim(const std::string& text);
};
