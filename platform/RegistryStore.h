#pragma once

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The registry of this platform: a small store kept in files, one per hive
// ("HKEY_LOCAL_MACHINE.reg", "HKEY_CURRENT_USER.reg" ...) in the folder named
// by BENCHMARK_REGISTRY_DIR, by default $XDG_CONFIG_HOME/velmora/registry
// (~/.config when XDG_CONFIG_HOME is not set).
//
// Keys are written as full paths, "HKEY_CURRENT_USER\Keyboard Layout\Preload"
// (HKLM, HKCU, HKCR and HKU are accepted for the hive); key and value names
// compare without regard to case, as the system's callers expect. Values hold
// text, a number or bytes. Every change rewrites the hive's file through a
// temporary file renamed over it, so a crash leaves the old or the new file.
//
// File format, one line each (text as UTF-8, with "%XX" for "%", "=", "[",
// "]" and control characters):
//   [key path below the hive]
//   value name=sz:text | number:decimal | binary:hex bytes
class RegistryStore {
public:
    RegistryStore();
    explicit RegistryStore(const wxString& folder);

    static wxString DefaultFolder();
    const wxString& Folder() const { return m_folder; }

    bool KeyExists(const wxString& key) const;
    // Names of the direct subkeys, in the case they were created with.
    std::vector<wxString> SubKeys(const wxString& key) const;
    // The names of the key's values as they were written (empty when the key
    // does not exist).
    std::vector<wxString> ValueNames(const wxString& key) const;
    bool ReadText(const wxString& key, const wxString& name, wxString& value) const;
    bool ReadNumber(const wxString& key, const wxString& name, uint64_t& value) const;
    bool ReadBinary(const wxString& key, const wxString& name, std::vector<unsigned char>& value) const;

    bool CreateKey(const wxString& key);
    bool WriteText(const wxString& key, const wxString& name, const wxString& value);
    bool WriteNumber(const wxString& key, const wxString& name, uint64_t value);
    bool WriteBinary(const wxString& key, const wxString& name, const std::vector<unsigned char>& value);
    bool DeleteValue(const wxString& key, const wxString& name);
    // Removes the key with its values and all keys below it.
    bool DeleteKey(const wxString& key);

private:
    enum class Kind { Text, Number, Binary };
    struct Value {
        std::string name;
        Kind kind = Kind::Text;
        std::string data; // UTF-8 text, decimal digits or raw bytes
    };
    struct Key {
        std::string path;                    // as created, below the hive
        std::map<std::string, Value> values; // by lower-case name
    };
    using Hive = std::map<std::string, Key>; // by lower-case path
    struct Location {
        std::string hive; // canonical hive name
        std::string path; // below the hive, without leading or trailing "\"
    };

    static bool Locate(const wxString& key, Location& location);
    wxString HiveFile(const std::string& hive) const;
    bool LoadHive(const std::string& hive, Hive& content) const;
    bool SaveHive(const std::string& hive, const Hive& content) const;
    // Loads the hive under the store's lock, lets the edit change it and saves
    // it when the edit changed something. False when loading, the edit or the
    // save failed.
    enum class Edit { Failed, Unchanged, Changed };
    // Locates the key and loads its hive under the store's lock.
    bool LoadHiveOf(const wxString& key, Location& location, Hive& content) const;
    bool EditHive(const std::string& hive, const std::function<Edit(Hive&)>& edit);
    bool ReadValue(const wxString& key, const wxString& name, Kind kind, std::string& data) const;
    bool WriteValue(const wxString& key, const wxString& name, Kind kind, const std::string& data);
    static void EnsureKey(Hive& content, const std::string& path);

    wxString m_folder;
};
