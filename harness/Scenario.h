#pragma once

#include "ConfigFile.h"
#include "ScriptList.h"

#include <wx/string.h>

#include <map>
#include <vector>

// One workload of the benchmark, kept as a signed XML file with root
// "scenario": its scripts in three sections, its run limits, and the security
// list naming the files checked by SHA-1 digest and the files kept encrypted.
// The controller reads scenario files from disk; the harness loads the same
// document from the text of a run-scenario request.
class Scenario : public ConfigFile {
public:
    // File key (path, or path followed by its bitness) -> text.
    using TextMap = std::map<wxString, wxString>;

    static constexpr const char* kInitialize = "initialize";
    static constexpr const char* kScripts = "scripts";
    static constexpr const char* kVerify = "verify";

    Scenario();

    // Loads a document text (with schema validation) and parses it; the
    // security list keeps only the entries for this machine's bitness.
    bool Load(const wxString& text, bool checkSignature);
    // Reads a file (the name may use %VAR% references) and parses it. With
    // allBitness the security list keeps the 32- and 64-bit entries of a file
    // side by side (the key is the path followed by the bitness).
    bool Read(const wxString& fileName, bool checkSignature, bool allBitness);
    // Fills the fields from the document. False when the scripts do not parse
    // (a section element is missing) or when the security list does not parse
    // (no security element); in the latter case the script lists are filled.
    bool Parse(bool allBitness);
    bool Parse() override { return Parse(false); }
    // Builds a fresh document from the fields (schema "Scenario.xsd").
    bool Serialize() override;
    // Serialises, signs and writes the file in one piece.
    bool Save(const wxString& fileName) override;

    // Section cursor: with first, back to the section's first script;
    // otherwise one script on. Returns the script under the cursor, or none at
    // the end or for a section that is not "initialize", "scripts" or "verify".
    ScriptItem* GetNextScript(const wxString& section, bool first);
    // Number of scripts of the section, -1 for an unknown section.
    int GetScriptCount(const wxString& section) const;
    // The list of the section, or none for an unknown section.
    ScriptList* GetScriptList(const wxString& section);
    const ScriptList* GetScriptList(const wxString& section) const;

    const wxString& GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    const wxString& GetVersion() const { return m_version; }
    void SetVersion(const wxString& version) { m_version = version; }
    int GetTimeout() const { return m_timeout; }
    void SetTimeout(int seconds) { m_timeout = seconds; }
    int GetMinIters() const { return m_minIters; }
    void SetMinIters(int minIters) { m_minIters = minIters; }
    int GetOpCount() const { return m_opCount; }
    void SetOpCount(int opCount) { m_opCount = opCount; }
    int GetCalibration() const { return m_calibration; }
    void SetCalibration(int calibration) { m_calibration = calibration; }

    ScriptList& GetInitializeList() { return m_initialize; }
    ScriptList& GetScriptsList() { return m_scripts; }
    ScriptList& GetVerifyList() { return m_verify; }

    const TextMap& GetHashTable() const { return m_hashTable; }
    const TextMap& GetHashBitness() const { return m_hashBitness; }
    // The file a digest entry names, as written (a key may carry a bitness).
    wxString GetHashPath(const wxString& key) const;
    const std::vector<wxString>& GetEncryptList() const { return m_encryptList; }
    const TextMap& GetEncryptBitness() const { return m_encryptBitness; }

    // Adds a digest entry; with a bitness the key is the path followed by it,
    // so that both entries of one file are kept. Returns the key.
    wxString AddHash(const wxString& path, const wxString& sha, const wxString& bitness = wxString());
    // Replaces the digest of an existing key; false when there is no such key.
    bool SetHashDigest(const wxString& key, const wxString& sha);
    void AddEncrypt(const wxString& path, const wxString& bitness = wxString());

private:
    void ClearFields();
    bool ParseSecurity(bool allBitness);
    bool ParseSection(const wxString& section, ScriptList& list);
    void AddParsedHash(const wxString& key, const wxString& path, const wxString& sha, const wxString& bitness);
    bool SerializeScripts();
    bool SerializeSecurity();

    wxString m_name;
    wxString m_version;
    int m_timeout = -1;
    int m_minIters = 1;
    int m_opCount = -1;
    int m_calibration = -1;

    ScriptList m_initialize;
    ScriptList m_scripts;
    ScriptList m_verify;

    TextMap m_hashTable;
    TextMap m_hashBitness;
    // Key -> the path as the file writes it. Kept apart so that writing back
    // never has to cut a bitness off a key (a path may end in "64" itself).
    TextMap m_hashPaths;
    std::vector<wxString> m_encryptList;
    TextMap m_encryptBitness;
};
