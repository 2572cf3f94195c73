/*
 * Builds, once per process, a private folder under the system temp directory and points the
 * benchmark's, XDG and temporary-file environment variables into it. It then starts wx with
 * assertions that abort and a log target that discards every record. Targets call Get first.
 * WriteInput then puts input bytes in that folder, ClearTemporaryFiles empties its tmp subfolder,
 * and FuzzText turns bytes into text.
 */
#include "FuzzEnvironment.h"

#include "AnsiCodePage.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Formats each record, as a real log target would, and drops it.
class DiscardingLog : public wxLog {
protected:
    // The message arrives already formatted; reading its length is all that happens to it, so
    // formatting still runs but nothing is output.
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        (void)message.length();
    }
};

void AbortOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                   const wxString& message)
{
    std::fprintf(stderr, "wx assertion failed: %s:%d %s: %s %s\n", file.utf8_str().data(), line,
                 function.utf8_str().data(), condition.utf8_str().data(), message.utf8_str().data());
    std::abort();
}

}  // namespace

FuzzEnvironment& FuzzEnvironment::Get()
{
    static FuzzEnvironment environment;
    return environment;
}

FuzzEnvironment::FuzzEnvironment()
{
    // The folder and its environment variables are in place before wx is started.
    MakeFolder();
    static wxInitializer initializer;
    if (!initializer.IsOk()) {
        std::fprintf(stderr, "fuzz: wx could not be started\n");
        std::abort();
    }
    wxSetAssertHandler(AbortOnAssert);
    wxLog::DontCreateOnDemand();
    // SetActiveTarget hands back the previous target, which is deleted here; DontCreateOnDemand
    // stops wx from making a default one later.
    delete wxLog::SetActiveTarget(new DiscardingLog);
    // Verbose records are formatted too: their arguments come from the input.
    wxLog::SetVerbose(true);
    wxLog::SetLogLevel(wxLOG_Max);
}

void FuzzEnvironment::MakeFolder()
{
    namespace fs = std::filesystem;
    // The folder is named by process id so parallel fuzzing processes get separate folders;
    // remove_all first clears whatever an earlier process with the same id left.
    const fs::path folder = fs::temp_directory_path() / ("tarvik-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Config");
    fs::create_directories(folder / "home" / "config");
    fs::create_directories(folder / "runtime");
    fs::create_directories(folder / "tmp");
    fs::permissions(folder / "runtime", fs::perms::owner_all);
    fs::create_directory_symlink(fs::path(TARVIK_FUZZ_SOURCE_DIR) / "installation" / "Config" / "Schema",
                                 folder / "Config" / "Schema");
    m_folder = folder.string();
    SetEnvironment("BENCHMARK_DIR", m_folder);
    SetEnvironment("XDG_CONFIG_HOME", (folder / "home" / "config").string());
    SetEnvironment("XDG_RUNTIME_DIR", (folder / "runtime").string());
    SetEnvironment("BENCHMARK_REGISTRY_DIR", (folder / "home" / "registry").string());
    SetEnvironment("TARVIK_WORK_DIR", (folder / "work").string());
    // Temporary files (chart pictures, saves in progress) stay in the folder.
    SetEnvironment("TMPDIR", (folder / "tmp").string());
    // Removed when the run ends normally; a crashed run leaves it for study.
    static const std::string removeAtExit = m_folder;
    std::atexit([] { std::filesystem::remove_all(removeAtExit); });
}

void FuzzEnvironment::SetEnvironment(const std::string& name, const std::string& value)
{
    ::setenv(name.c_str(), value.c_str(), 1);
}

wxString FuzzEnvironment::WriteInput(const std::uint8_t* data, std::size_t size, const std::string& name) const
{
    const std::string path = m_folder + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    return wxString::FromUTF8(path);
}

void FuzzEnvironment::ClearTemporaryFiles() const
{
    // The error_code overloads make a missing tmp folder or a failed removal end quietly instead
    // of throwing.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder + "/tmp", ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

wxString FuzzText(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const wxString text = wxString::FromUTF8(bytes, size);
    // FromUTF8 gives an empty string for invalid UTF-8, so an empty result from non-empty input
    // means the bytes were not UTF-8; for example the single byte 0xFF falls through to WidenAnsi.
    if (!text.empty() || size == 0)
        return text;
    return WidenAnsi(std::string_view(bytes, size));
}

wxString FuzzText(const std::string& bytes)
{
    return FuzzText(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}
