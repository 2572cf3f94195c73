#include "RegistryStore.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <unistd.h>

namespace {

// One lock for every store object of the process: a change is a read, an
// edit and a rewrite of the whole hive.
wxMutex& StoreLock()
{
    static wxMutex lock;
    return lock;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

std::string Escape(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : text) {
        if (c < 0x20 || c == '%' || c == '=' || c == '[' || c == ']' || c == 0x7F) {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 0xF];
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

bool Unescape(const std::string& text, std::string& plain)
{
    plain.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            plain += text[i];
            continue;
        }
        const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return false;
        plain += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return true;
}

std::string HexBytes(const std::string& bytes)
{
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += hex[c >> 4];
        text += hex[c & 0xF];
    }
    return text;
}

bool FromHexBytes(const std::string& text, std::string& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high << 4 | low);
    }
    return true;
}

std::string TrimSeparators(const std::string& path)
{
    const size_t first = path.find_first_not_of('\\');
    if (first == std::string::npos)
        return std::string();
    return path.substr(first, path.find_last_not_of('\\') - first + 1);
}

} // namespace

RegistryStore::RegistryStore()
    : m_folder(DefaultFolder())
{
}

RegistryStore::RegistryStore(const wxString& folder)
    : m_folder(folder)
{
}

wxString RegistryStore::DefaultFolder()
{
    wxString folder;
    if (wxGetEnv("BENCHMARK_REGISTRY_DIR", &folder) && !folder.empty())
        return folder;
    wxString config;
    if (!wxGetEnv("XDG_CONFIG_HOME", &config) || config.empty())
        config = wxGetHomeDir() + "/.config";
    return config + "/velmora/registry";
}

bool RegistryStore::Locate(const wxString& key, Location& location)
{
    static const std::map<std::string, std::string> hives = {
        {"hkey_local_machine", "HKEY_LOCAL_MACHINE"}, {"hklm", "HKEY_LOCAL_MACHINE"},
        {"hkey_current_user", "HKEY_CURRENT_USER"},   {"hkcu", "HKEY_CURRENT_USER"},
        {"hkey_classes_root", "HKEY_CLASSES_ROOT"},   {"hkcr", "HKEY_CLASSES_ROOT"},
        {"hkey_users", "HKEY_USERS"},                 {"hku", "HKEY_USERS"},
        {"hkey_current_config", "HKEY_CURRENT_CONFIG"},
    };
    const std::string text = Utf8(key);
    const size_t separator = text.find('\\');
    const auto hive = hives.find(Lower(text.substr(0, separator)));
    if (hive == hives.end())
        return false;
    location.hive = hive->second;
    location.path = separator == std::string::npos ? std::string() : TrimSeparators(text.substr(separator + 1));
    // Empty steps ("a\\b") would make two spellings of one key.
    return location.path.find("\\\\") == std::string::npos;
}

wxString RegistryStore::HiveFile(const std::string& hive) const
{
    return m_folder + "/" + hive + ".reg";
}

bool RegistryStore::LoadHive(const std::string& hive, Hive& content) const
{
    constexpr char kMethod[] = "RegistryStore::LoadHive";
    content.clear();
    const wxString file = HiveFile(hive);
    if (!wxFileName::FileExists(file))
        return true;
    wxFFile in(file, "rb");
    std::string bytes;
    if (!in.IsOpened()) {
        wxLogWarning("%s: cannot read %s", kMethod, file);
        return false;
    }
    char buffer[4096];
    size_t count = 0;
    while ((count = in.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, count);
    std::istringstream lines(bytes);
    std::string line;
    Key* current = nullptr;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::string plain;
        if (line.front() == '[' && line.back() == ']' && Unescape(line.substr(1, line.size() - 2), plain)) {
            EnsureKey(content, plain);
            current = &content[Lower(plain)];
            continue;
        }
        const size_t equals = line.find('=');
        const size_t colon = equals == std::string::npos ? std::string::npos : line.find(':', equals);
        Value value;
        std::string data;
        bool ok = current != nullptr && colon != std::string::npos && Unescape(line.substr(0, equals), value.name);
        const std::string kind = ok ? line.substr(equals + 1, colon - equals - 1) : std::string();
        const std::string raw = ok ? line.substr(colon + 1) : std::string();
        if (kind == "sz") {
            value.kind = Kind::Text;
            ok = Unescape(raw, value.data);
        } else if (kind == "number") {
            value.kind = Kind::Number;
            value.data = raw;
            ok = ok && !raw.empty() && std::all_of(raw.begin(), raw.end(), [](unsigned char c) { return std::isdigit(c); });
        } else if (kind == "binary") {
            value.kind = Kind::Binary;
            ok = ok && FromHexBytes(raw, value.data);
        } else {
            ok = false;
        }
        if (!ok) {
            // A damaged line is skipped, never guessed at; the rest still counts.
            wxLogWarning("%s: %s line %d cannot be read", kMethod, file, number);
            continue;
        }
        current->values[Lower(value.name)] = value;
    }
    return true;
}

bool RegistryStore::SaveHive(const std::string& hive, const Hive& content) const
{
    constexpr char kMethod[] = "RegistryStore::SaveHive";
    if (!wxFileName::DirExists(m_folder) && !wxFileName::Mkdir(m_folder, 0700, wxPATH_MKDIR_FULL)) {
        wxLogError("%s: cannot create the folder %s", kMethod, m_folder);
        return false;
    }
    std::string text;
    for (const auto& [lower, key] : content) {
        text += "[" + Escape(key.path) + "]\n";
        for (const auto& [lowerName, value] : key.values) {
            text += Escape(value.name) + "=";
            switch (value.kind) {
            case Kind::Text: text += "sz:" + Escape(value.data); break;
            case Kind::Number: text += "number:" + value.data; break;
            case Kind::Binary: text += "binary:" + HexBytes(value.data); break;
            }
            text += "\n";
        }
    }
    const wxString file = HiveFile(hive);
    const wxString temporary = file + ".tmp";
    bool written = false;
    {
        wxFFile out(temporary, "wb");
        written = out.IsOpened() && out.Write(text.data(), text.size()) == text.size() && out.Flush();
        if (written)
            written = fsync(fileno(out.fp())) == 0;
        written = out.Close() && written;
    }
    if (!written || !wxRenameFile(temporary, file, true)) {
        wxRemoveFile(temporary);
        wxLogError("%s: cannot write %s", kMethod, file);
        return false;
    }
    return true;
}

void RegistryStore::EnsureKey(Hive& content, const std::string& path)
{
    // Every ancestor exists too, as it does in the system's registry.
    size_t end = 0;
    while (true) {
        end = path.find('\\', end);
        const std::string step = path.substr(0, end);
        Key& key = content[Lower(step)];
        if (key.path.empty())
            key.path = step;
        if (end == std::string::npos)
            break;
        ++end;
    }
}

bool RegistryStore::KeyExists(const wxString& key) const
{
    Location location;
    Hive content;
    if (!LoadHiveOf(key, location, content))
        return false;
    return location.path.empty() || content.count(Lower(location.path)) != 0;
}

std::vector<wxString> RegistryStore::SubKeys(const wxString& key) const
{
    std::vector<wxString> names;
    Location location;
    Hive content;
    if (!LoadHiveOf(key, location, content))
        return names;
    const std::string prefix = location.path.empty() ? std::string() : Lower(location.path) + "\\";
    for (const auto& [lower, entry] : content) {
        if (lower.size() <= prefix.size() || lower.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string rest = entry.path.substr(prefix.size());
        if (rest.find('\\') == std::string::npos)
            names.push_back(wxString::FromUTF8(rest.c_str()));
    }
    return names;
}

std::vector<wxString> RegistryStore::ValueNames(const wxString& key) const
{
    std::vector<wxString> names;
    Location location;
    Hive content;
    if (!LoadHiveOf(key, location, content))
        return names;
    const auto found = content.find(Lower(location.path));
    if (found == content.end())
        return names;
    for (const auto& [lower, value] : found->second.values)
        names.push_back(wxString::FromUTF8(value.name.c_str()));
    return names;
}

bool RegistryStore::ReadValue(const wxString& key, const wxString& name, Kind kind, std::string& data) const
{
    Location location;
    Hive content;
    if (!LoadHiveOf(key, location, content))
        return false;
    const auto found = content.find(Lower(location.path));
    if (found == content.end())
        return false;
    const auto value = found->second.values.find(Lower(Utf8(name)));
    if (value == found->second.values.end() || value->second.kind != kind)
        return false;
    data = value->second.data;
    return true;
}

bool RegistryStore::ReadText(const wxString& key, const wxString& name, wxString& value) const
{
    std::string data;
    if (!ReadValue(key, name, Kind::Text, data))
        return false;
    value = wxString::FromUTF8(data.c_str(), data.size());
    return true;
}

bool RegistryStore::ReadNumber(const wxString& key, const wxString& name, uint64_t& value) const
{
    std::string data;
    if (!ReadValue(key, name, Kind::Number, data))
        return false;
    try {
        value = std::stoull(data);
    } catch (...) {
        return false;
    }
    return true;
}

bool RegistryStore::ReadBinary(const wxString& key, const wxString& name, std::vector<unsigned char>& value) const
{
    std::string data;
    if (!ReadValue(key, name, Kind::Binary, data))
        return false;
    value.assign(data.begin(), data.end());
    return true;
}

bool RegistryStore::WriteValue(const wxString& key, const wxString& name, Kind kind, const std::string& data)
{
    Location location;
    if (!Locate(key, location) || location.path.empty()) {
        wxLogError("%s: not a key path: %s", "RegistryStore::WriteValue", key);
        return false;
    }
    Value value;
    value.name = Utf8(name);
    value.kind = kind;
    value.data = data;
    return EditHive(location.hive, [&](Hive& content) {
        EnsureKey(content, location.path);
        content[Lower(location.path)].values[Lower(value.name)] = value;
        return Edit::Changed;
    });
}

bool RegistryStore::CreateKey(const wxString& key)
{
    Location location;
    if (!Locate(key, location) || location.path.empty())
        return false;
    return EditHive(location.hive, [&](Hive& content) {
        if (content.count(Lower(location.path)) != 0)
            return Edit::Unchanged;
        EnsureKey(content, location.path);
        return Edit::Changed;
    });
}

bool RegistryStore::WriteText(const wxString& key, const wxString& name, const wxString& value)
{
    return WriteValue(key, name, Kind::Text, Utf8(value));
}

bool RegistryStore::WriteNumber(const wxString& key, const wxString& name, uint64_t value)
{
    return WriteValue(key, name, Kind::Number, std::to_string(value));
}

bool RegistryStore::WriteBinary(const wxString& key, const wxString& name, const std::vector<unsigned char>& value)
{
    return WriteValue(key, name, Kind::Binary, std::string(value.begin(), value.end()));
}

bool RegistryStore::DeleteValue(const wxString& key, const wxString& name)
{
    Location location;
    if (!Locate(key, location))
        return false;
    return EditHive(location.hive, [&](Hive& content) {
        const auto found = content.find(Lower(location.path));
        if (found == content.end() || found->second.values.erase(Lower(Utf8(name))) == 0)
            return Edit::Failed;
        return Edit::Changed;
    });
}

bool RegistryStore::DeleteKey(const wxString& key)
{
    Location location;
    if (!Locate(key, location) || location.path.empty())
        return false;
    const std::string lower = Lower(location.path);
    return EditHive(location.hive, [&](Hive& content) {
        if (content.erase(lower) == 0)
            return Edit::Failed;
        for (auto it = content.begin(); it != content.end();) {
            if (it->first.compare(0, lower.size() + 1, lower + "\\") == 0)
                it = content.erase(it);
            else
                ++it;
        }
        return Edit::Changed;
    });
}

bool RegistryStore::LoadHiveOf(const wxString& key, Location& location, Hive& content) const
{
    if (!Locate(key, location))
        return false;
    wxMutexLocker lock(StoreLock());
    return LoadHive(location.hive, content);
}

bool RegistryStore::EditHive(const std::string& hive, const std::function<Edit(Hive&)>& edit)
{
    wxMutexLocker lock(StoreLock());
    Hive content;
    if (!LoadHive(hive, content))
        return false;
    switch (edit(content)) {
    case Edit::Failed:
        return false;
    case Edit::Unchanged:
        return true;
    case Edit::Changed:
        break;
    }
    return SaveHive(hive, content);
}
