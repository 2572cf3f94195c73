#pragma once

#include <wx/string.h>

#include <filesystem>
#include <string>

// A user's own installation of a benchmark that the Debian package installed
// read-only (<prefix>/share/tarvik2014/full and .../quick). Everything a run
// writes is the user's: bin/ (log and state files beside links to the
// installation's helper programs), the workload inputs, which a run decrypts
// in place (every "inputs" folder below Scripts/), and the results, kept in
// one Results folder beside the variants. Everything else is a link to the
// packaged file. So two users of one machine never write to the same file.
//
//   $XDG_DATA_HOME/tarvik2014/Results/        both variants' results
//   $XDG_DATA_HOME/tarvik2014/full/           BENCHMARK_DIR of a full run
//   $XDG_DATA_HOME/tarvik2014/quick/          BENCHMARK_DIR of a quick run
//
// The folder is made on first use, and made anew when the package has
// changed since (unless a run is in progress in it). It is assembled in a
// temporary folder beside it and renamed into place, so that a start that is
// interrupted, or two that race, never leave a half-made one.
class UserInstallation {
public:
    enum class Outcome {
        kGiven,        // BENCHMARK_DIR was set already
        kAdopted,      // the user's installation is ready and BENCHMARK_DIR names it
        kNotPackaged,  // no packaged installation beside this program
        kFailed,       // the user's installation could not be made
    };

    static constexpr char kFull[] = "full";
    static constexpr char kQuick[] = "quick";

    // packaged: one variant of the packaged installation; folder: the user's
    // folder of that variant.
    UserInstallation(std::filesystem::path packaged, std::filesystem::path folder);

    // Makes the folder match the packaged installation; false with Error().
    bool Prepare();
    const std::filesystem::path& Folder() const { return m_folder; }
    const wxString& Error() const { return m_error; }

    // What a program started without BENCHMARK_DIR uses: the user's
    // installation of the packaged variant (kFull or kQuick), prepared and
    // named in BENCHMARK_DIR for this process and what it starts. error
    // explains kFailed.
    static Outcome UseForThisProcess(const char* variant, wxString& error);

    // $XDG_DATA_HOME/tarvik2014 (the data home is ~/.local/share when the
    // setting is unset or not an absolute path).
    static std::filesystem::path UserDataFolder();
    // The packaged variant beside the program: <its folder>/../share/tarvik2014/
    // <variant>, made canonical; empty when there is none.
    static std::filesystem::path FindPackaged(const std::filesystem::path& executable, const char* variant);
    // The packaged full variant beside the running program; empty when there is none.
    static std::filesystem::path FindPackagedForThisProgram();

private:
    bool Fail(const wxString& reason);
    bool IsCurrent(const std::string& stamp) const;
    bool RunInProgress() const;
    bool Assemble(const std::filesystem::path& folder, const std::string& stamp);
    bool MirrorScripts(const std::filesystem::path& source, const std::filesystem::path& target);
    bool CopyInputs(const std::filesystem::path& source, const std::filesystem::path& target);
    bool LinkEach(const std::filesystem::path& source, const std::filesystem::path& target);
    bool Link(const std::filesystem::path& source, const std::filesystem::path& target);
    bool PutInPlace(const std::filesystem::path& assembled, const std::string& stamp);
    // The packaged tree in one line per file (path, size, time, link
    // target), digested: it changes whenever the package does.
    std::string PackagedStamp() const;

    std::filesystem::path m_packaged;
    std::filesystem::path m_folder;
    wxString m_error;
};
