/*
 * Keeps a user's copy of one packaged benchmark variant in step with the package. Prepare digests
 * the packaged tree into a stamp and compares it with the stamp file in the user's folder. When
 * they differ and no run holds the folder, Assemble builds a new tree in a temporary folder beside
 * it: links to packaged files, a real bin/, a mirrored Scripts/ with copied inputs, and a link to
 * the shared Results. PutInPlace then renames that tree into place. A failing step records its
 * reason through Fail and returns false. UseForThisProcess runs all of this and names the folder
 * in BENCHMARK_DIR.
 */
#include "UserInstallation.h"

#include "AnsiCodePage.h"
#include "AtomicFile.h"
#include "CryptoHelpers.h"

#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Name of the stamp file. Its presence marks a folder as one made here, and its content is
// compared with PackagedStamp.
constexpr char kStampName[] = ".packaged";
// A packaged variant counts as present only when this file exists below it (see FindPackaged).
constexpr char kAggregation[] = "Config/Tarvik2014.agt";
// What a run writes (the log and state files) and where the results go.
constexpr char kBinFolder[] = "bin";
// Skipped when assembling, because each variant gets a link to the shared Results folder instead.
constexpr char kResultsFolder[] = "Results";
// Mirrored folder by folder rather than linked whole, so that its inputs folders can be real
// copies.
constexpr char kScriptsFolder[] = "Scripts";
// The workload inputs of a group; a run decrypts them in place.
constexpr char kInputsFolder[] = "inputs";
// If either file exists, a run is in progress in the folder, and RunInProgress keeps Prepare from
// replacing it.
const char* const kRunStateFiles[] = {"bin/ctrstate.xml", "bin/harstate.xml"};

wxString ToWx(const fs::path& path)
{
    return wxString(path.c_str(), *wxConvFileName);
}

fs::path ToPath(const wxString& text)
{
    return fs::path(NativeFileName(text));
}

// Returns an empty string when the file cannot be opened, for example a folder without a stamp
// file.
std::string ReadWhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh, empty folder beside the target, named after it.
fs::path MakeTemporaryFolder(const fs::path& target, const char* purpose)
{
    // For the target .../tarvik2014/full and purpose "new", the pattern is
    // .../tarvik2014/.full.new.XXXXXX. mkdtemp replaces the X's in place, so pattern becomes the
    // made path. Keeping it in the same parent lets a later rename move it without copying.
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + "." + purpose + ".XXXXXX")).string();
    // Returns an empty path on failure and leaves errno for the caller's strerror.
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

} // namespace

UserInstallation::UserInstallation(fs::path packaged, fs::path folder)
    : m_packaged(std::move(packaged))
    , m_folder(std::move(folder))
{
}

// Returns false so that callers can write return Fail(...) and still leave the reason in Error().
bool UserInstallation::Fail(const wxString& reason)
{
    m_error = reason;
    return false;
}

fs::path UserInstallation::UserDataFolder()
{
    wxString dataHome;
    // Falls back to the home folder when the variable is unset or names a relative path, e.g.
    // XDG_DATA_HOME=data.
    if (!wxGetEnv("XDG_DATA_HOME", &dataHome) || !ToPath(dataHome).is_absolute())
        dataHome = wxGetHomeDir() + "/.local/share";
    return ToPath(dataHome) / "tarvik2014";
}

fs::path UserInstallation::FindPackaged(const fs::path& executable, const char* variant)
{
    // For /usr/bin/prog and variant "full", the candidate is /usr/bin/../share/tarvik2014/full.
    const fs::path candidate = executable.parent_path() / ".." / "share" / "tarvik2014" / variant;
    std::error_code error;
    if (!fs::is_regular_file(candidate / kAggregation, error))
        return {};
    // Makes the path canonical to resolve the "..". The stamp's first line and every link made
    // from this path then name the real location.
    const fs::path canonical = fs::canonical(candidate, error);
    return error ? fs::path() : canonical;
}

fs::path UserInstallation::FindPackagedForThisProgram()
{
    std::error_code error;
    // /proc/self/exe is the kernel's link to the running program's file.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : FindPackaged(executable, kFull);
}

UserInstallation::Outcome UserInstallation::UseForThisProcess(const char* variant, wxString& error)
{
    // A directory that is already named wins, and nothing is prepared or checked.
    if (wxGetEnv("BENCHMARK_DIR", nullptr))
        return Outcome::kGiven;
    std::error_code ignored;
    const fs::path packaged = FindPackaged(fs::read_symlink("/proc/self/exe", ignored), variant);
    if (packaged.empty())
        return Outcome::kNotPackaged;
    UserInstallation installation(packaged, UserDataFolder() / variant);
    if (!installation.Prepare()) {
        error = installation.Error();
        return Outcome::kFailed;
    }
    // Sets the variable for this process; programs it starts afterwards inherit it.
    wxSetEnv("BENCHMARK_DIR", ToWx(installation.Folder()));
    return Outcome::kAdopted;
}

std::string UserInstallation::PackagedStamp() const
{
    std::vector<std::string> lines;
    std::error_code error;
    // Follows linked folders so their contents count in the stamp too.
    const auto options = fs::directory_options::follow_directory_symlink;
    for (auto it = fs::recursive_directory_iterator(m_packaged, options, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::ostringstream line;
        // Each line is the path relative to the package, then " -> target" for a link and " size
        // mtime" for a regular file.
        line << fs::relative(it->path(), m_packaged).string();
        std::error_code ignored;
        if (it->is_symlink(ignored))
            line << " -> " << fs::read_symlink(it->path(), ignored).string();
        if (it->is_regular_file(ignored))
            line << ' ' << it->file_size(ignored) << ' '
                 << it->last_write_time(ignored).time_since_epoch().count();
        lines.push_back(line.str());
    }
    // Sorted so the stamp does not depend on the order in which the directory iterator yields
    // entries.
    std::sort(lines.begin(), lines.end());
    std::string listing;
    for (const std::string& line : lines)
        listing += line + '\n';
    // The stamp is the packaged path and the digest, each on its own line. Moving the package
    // therefore changes the stamp just as editing a file does.
    return m_packaged.string() + '\n' + Sha1HexOfAnsi(listing).ToStdString() + '\n';
}

bool UserInstallation::IsCurrent(const std::string& stamp) const
{
    // A missing stamp file reads as empty and never matches, since a stamp always holds at least
    // two line feeds.
    return ReadWhole(m_folder / kStampName) == stamp;
}

bool UserInstallation::RunInProgress() const
{
    std::error_code ignored;
    for (const char* file : kRunStateFiles) {
        if (fs::exists(m_folder / file, ignored))
            return true;
    }
    return false;
}

bool UserInstallation::Prepare()
{
    const std::string stamp = PackagedStamp();
    std::error_code error;
    // An unchanged package leaves the folder as it is, without touching the disk.
    if (IsCurrent(stamp))
        return true;
    // A run in progress keeps the files it started with; the next start
    // after it brings the folder up to date.
    const bool exists = fs::exists(fs::symlink_status(m_folder, error));
    if (exists && RunInProgress())
        return true;
    // Only a folder made here is ever replaced.
    if (exists && !fs::exists(m_folder / kStampName, error))
        return Fail(wxString::Format("%s is in the way of your installation of the benchmark (it was not made by "
                                     "the benchmark); move it elsewhere",
                                     ToWx(m_folder)));
    // Makes the shared Results folder first, because Assemble links ../Results relative to the
    // variant folder.
    fs::create_directories(m_folder.parent_path() / kResultsFolder, error);
    if (error)
        return Fail(wxString::Format("cannot make %s: %s", ToWx(m_folder.parent_path() / kResultsFolder),
                                     error.message()));
    const fs::path assembled = MakeTemporaryFolder(m_folder, "new");
    if (assembled.empty())
        return Fail(wxString::Format("cannot make a folder beside %s: %s", ToWx(m_folder), strerror(errno)));
    // After any failure the temporary tree is removed and the current folder is left as it was.
    // Assemble or PutInPlace has already set the reason.
    if (!Assemble(assembled, stamp) || !PutInPlace(assembled, stamp)) {
        fs::remove_all(assembled, error);
        return false;
    }
    return true;
}

// Walks the top level of the package. bin/ gets a real folder of per-file links so that a run can
// add its log and state files there. Scripts/ is mirrored, and every other entry becomes one link.
bool UserInstallation::Assemble(const fs::path& folder, const std::string& stamp)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_packaged, error)) {
        const std::string name = entry.path().filename().string();
        bool done = true;
        if (name == kResultsFolder || name == kStampName)
            continue;
        if (name == kBinFolder)
            done = LinkEach(entry.path(), folder / name);
        else if (name == kScriptsFolder)
            done = MirrorScripts(entry.path(), folder / name);
        else
            done = Link(entry.path(), folder / name);
        if (!done)
            return false;
    }
    if (error)
        return Fail(wxString::Format("cannot read %s: %s", ToWx(m_packaged), error.message()));
    // Both variants keep their results in one folder.
    fs::create_directory_symlink(fs::path("..") / kResultsFolder, folder / kResultsFolder, error);
    if (error)
        return Fail(wxString::Format("cannot link %s: %s", ToWx(folder / kResultsFolder), error.message()));
    // Writes the stamp into the new tree, so that IsCurrent matches once the tree is renamed into
    // place.
    if (!AtomicFile::WriteWhole(ToWx(folder / kStampName), stamp))
        return Fail(wxString::Format("cannot write %s", ToWx(folder / kStampName)));
    return true;
}

// source comes from the canonical m_packaged, so each link is absolute and stays valid wherever
// the user's folder is.
bool UserInstallation::Link(const fs::path& source, const fs::path& target)
{
    std::error_code error;
    // Fails when target already exists, for example when a name appears twice.
    fs::create_symlink(source, target, error);
    if (error)
        return Fail(wxString::Format("cannot link %s to %s: %s", ToWx(target), ToWx(source), error.message()));
    return true;
}

bool UserInstallation::LinkEach(const fs::path& source, const fs::path& target)
{
    std::error_code error;
    fs::create_directory(target, error);
    // Links each entry of source one by one, stopping at the first link that fails.
    for (auto it = fs::directory_iterator(source, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        if (!Link(it->path(), target / it->path().filename()))
            return false;
    }
    if (error)
        return Fail(wxString::Format("cannot fill %s from %s: %s", ToWx(target), ToWx(source), error.message()));
    return true;
}

bool UserInstallation::MirrorScripts(const fs::path& source, const fs::path& target)
{
    std::error_code error;
    fs::create_directory(target, error);
    for (auto it = fs::directory_iterator(source, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path into = target / it->path().filename();
        std::error_code ignored;
        bool done = true;
        // Links files, copies folders named inputs, and mirrors any other folder recursively.
        // is_directory follows links, so a linked folder is mirrored as well.
        if (!it->is_directory(ignored))
            done = Link(it->path(), into);
        else if (it->path().filename() == kInputsFolder)
            done = CopyInputs(it->path(), into);
        else
            done = MirrorScripts(it->path(), into);
        if (!done)
            return false;
    }
    if (error)
        return Fail(wxString::Format("cannot mirror %s: %s", ToWx(source), error.message()));
    return true;
}

bool UserInstallation::CopyInputs(const fs::path& source, const fs::path& target)
{
    std::error_code error;
    // Copies the whole inputs tree, because a run decrypts these files in place.
    fs::copy(source, target, fs::copy_options::recursive, error);
    if (error)
        return Fail(wxString::Format("cannot copy %s: %s", ToWx(source), error.message()));
    // The copies are the user's to rewrite, whatever the packaged files allow.
    for (auto it = fs::recursive_directory_iterator(target, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        fs::permissions(it->path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
    if (error)
        return Fail(wxString::Format("cannot make %s writable: %s", ToWx(target), error.message()));
    return true;
}

bool UserInstallation::PutInPlace(const fs::path& assembled, const std::string& stamp)
{
    std::error_code error;
    // When nothing is there yet, a single rename is enough.
    if (!fs::exists(fs::symlink_status(m_folder, error))) {
        fs::rename(assembled, m_folder, error);
        if (!error)
            return true;
        // Another start of the same user may have been quicker.
        const wxString reason = error.message();
        fs::remove_all(assembled, error);
        // Treats a folder that another start renamed into place first, with the same stamp, as
        // success.
        return IsCurrent(stamp) || Fail(wxString::Format("cannot make %s: %s", ToWx(m_folder), reason));
    }
    // Moves the current folder aside into a fresh temporary folder first, because renaming a
    // folder onto a non-empty one fails.
    const fs::path old = MakeTemporaryFolder(m_folder, "old");
    if (old.empty())
        return Fail(wxString::Format("cannot make a folder beside %s: %s", ToWx(m_folder), strerror(errno)));
    const fs::path previous = old / "installation";
    fs::rename(m_folder, previous, error);
    if (error) {
        fs::remove(old, error);
        return Fail(wxString::Format("cannot replace %s: %s", ToWx(m_folder), error.message()));
    }
    fs::rename(assembled, m_folder, error);
    if (error) {
        const wxString reason = error.message();
        // Tries to move the previous folder back when the new tree cannot take its place.
        fs::rename(previous, m_folder, error);
        return Fail(wxString::Format("cannot replace %s: %s", ToWx(m_folder), reason));
    }
    // The older one's log (what its bin/ holds besides links) goes along.
    for (auto it = fs::directory_iterator(previous / kBinFolder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        std::error_code ignored;
        // Moves only regular files that are not links, i.e. what a run wrote into bin/. Failures
        // to move are ignored.
        if (it->is_regular_file(ignored) && !it->is_symlink(ignored))
            fs::rename(it->path(), m_folder / kBinFolder / it->path().filename(), ignored);
    }
    // Removes the previous installation; a failure here is ignored and Prepare still succeeds.
    fs::remove_all(old, error);
    return true;
}
