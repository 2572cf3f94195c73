#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

// What every fuzz target needs once per process: wx started as a console
// program, a log that formats every record and keeps none, toolkit assertions
// that end the run (they are faults the input found), and a private
// installation folder (BENCHMARK_DIR) whose Config/Schema is the source
// tree's, so that documents are validated as in a real installation. The
// user's own settings, registry and runtime folders are never touched.
class FuzzEnvironment {
public:
    // The environment, made on first use.
    static FuzzEnvironment& Get();

    FuzzEnvironment(const FuzzEnvironment&) = delete;
    FuzzEnvironment& operator=(const FuzzEnvironment&) = delete;

    // The private installation folder.
    const std::string& Folder() const { return m_folder; }
    // Writes the bytes to a file in the folder (the same name each time) and
    // returns its path.
    wxString WriteInput(const std::uint8_t* data, std::size_t size, const std::string& name = "input.xml") const;
    // Removes what was left in the temporary folder (TMPDIR points into the
    // private folder).
    void ClearTemporaryFiles() const;

private:
    FuzzEnvironment();
    void MakeFolder();
    static void SetEnvironment(const std::string& name, const std::string& value);

    std::string m_folder;
};

// Input bytes as text: UTF-8 when they are valid UTF-8, else one character
// per byte in the fixed code page (as files and frames are read).
wxString FuzzText(const std::uint8_t* data, std::size_t size);
wxString FuzzText(const std::string& bytes);
