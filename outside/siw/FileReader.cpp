/*
 * Wraps file, folder and link reads so that any failure turns into an empty optional, an empty
 * list or false instead of an error. ReadNumber builds on ReadLine, which builds on Trim.
 */
#include "FileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

std::optional<std::string> FileReader::ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    // An empty file makes the insertion fail on content, not on in, so it still gives an empty
    // string; only a read error on in gives nothing.
    if (in.bad())
        return std::nullopt;
    return content.str();
}

std::string FileReader::Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::optional<std::string> FileReader::ReadLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    line = Trim(line);
    if (line.empty())
        return std::nullopt;
    return line;
}

std::optional<uint64_t> FileReader::ReadNumber(const std::string& path)
{
    const std::optional<std::string> line = ReadLine(path);
    // strtoull would accept a leading sign and wrap "-1" to its largest value, so the first
    // character must be a digit.
    if (!line || !std::isdigit(static_cast<unsigned char>(line->front())))
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(line->c_str(), &end, 10);
    // errno catches overflow, e.g. 99999999999999999999, and end catches trailing text, e.g. "12
    // kB".
    if (errno != 0 || *end != '\0')
        return std::nullopt;
    return static_cast<uint64_t>(value);
}

std::vector<std::string> FileReader::ListFolder(const std::string& path)
{
    std::vector<std::string> names;
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr)
        return names;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(folder);
    // readdir returns entries in no set order, so sorting gives the name order that callers rely
    // on.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> FileReader::LinkTargetName(const std::string& path)
{
    char target[4096];
    // readlink writes no terminating NUL, so the text is built from the returned length.
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return std::nullopt;
    const std::string text(target, static_cast<size_t>(length));
    const size_t slash = text.find_last_of('/');
    const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    // A target ending in "/" leaves an empty name, which gives nothing.
    if (name.empty())
        return std::nullopt;
    return name;
}

bool FileReader::Exists(const std::string& path)
{
    struct stat info {};
    // stat follows links, so a link that points to nothing counts as missing.
    return stat(path.c_str(), &info) == 0;
}
