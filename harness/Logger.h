#pragma once

#include <wx/arrstr.h>
#include <wx/dynlib.h>
#include <wx/string.h>

#include <string>

// The harness's side of the logger library, into which the workload scripts
// write their operation times ("MEASURE" records: OPID in field 4, run time in
// field 5) and their failures ("ERROR" records) while a scenario runs.
// Constructing a Logger loads the library, which starts with no records;
// destroying it unloads the library and the records go with it. Every call
// into the library presents the access key.
class Logger {
public:
    // The library at libraryPath, or by default "liblogserver.so" in the
    // application folder (beside the running program, or the installation's
    // bin folder "%BENCHMARK_DIR%/bin"). A library that cannot be loaded only
    // makes IsLoaded false.
    explicit Logger(const wxString& libraryPath = wxString());
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Whether the library is loaded, has GetCount and accepts the key.
    bool IsLoaded() const;
    // The records whose first field equals type, or every record for an
    // empty type, in the order they were written. Empty when the library is
    // not usable.
    wxArrayString GetLogArray(const wxString& type) const;
    // The score of the logged "MEASURE" records against the calibration
    // value: 1000 when their run times add up to it, to three decimals; 0
    // without records; -1 when the measurements are unusable (a bad number, a
    // repeated OPID, or not opcount of them when opcount is above 0). Debug
    // mode lets repeated OPIDs (the last one counts) and a wrong number pass.
    double GenerateScore(int calibration, int opcount, bool debug) const;

    static wxString DefaultLibraryPath();
    // Makes path the default library for the Loggers made from now on (a
    // program run from a build tree names the one built there); an empty
    // path goes back to the search above.
    static void SetDefaultLibraryPath(const wxString& path);
    static constexpr const char* kLibraryName = "liblogserver.so";

private:
    using GetCountFunction = int (*)(const char* key);
    using GetLogFunction = const char* (*)(const char* key, int index);

    template <typename Function>
    Function Symbol(const char* name) const;
    static std::string AccessKey();

    wxDynamicLibrary m_library;
    std::string m_key;
};
