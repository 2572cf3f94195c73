/*
 * Builds a runnable installation from a source tree. It copies the sources into the target and
 * keeps either the full or the quick aggregation. It copies built programs into bin and runs each
 * script folder's prepare program. Then it encrypts and hashes the files named by every scenario
 * the aggregation uses, signs the aggregation and calibration system files, and removes write
 * permission from what a run does not write. Build() runs these steps in that order and stops at
 * the first one that fails, whose reason Fail() keeps in m_error. Progress lines go to m_report
 * and non-fatal notes to m_warnings.
 */
#include "InstallationBuilder.h"

#include "Aggregation.h"
#include "AnsiCodePage.h"
#include "CalibrationSystem.h"
#include "CryptoHelpers.h"
#include "KeyText.h"
#include "Paths.h"
#include "Scenario.h"
#include "ScriptWords.h"
#include "WorkloadCipher.h"
#include "Xml2Document.h"

#include <wx/utils.h>

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

// The process environment, copied so that a child receives it plus the extra settings.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The programs of an installation's bin folder and where a build tree puts them.
const char* const kPrograms[] = {
    "runner/tarvik2014",
    "server/tarvik2014-server",
    "browser/tarvik2014-browser",
    "tools/tarvik2014-tool",
    "outside/siw/libsiw.so",
    "outside/logserver/liblogserver.so",
    "outside/logserver/tarvik2014-log",
};

constexpr char kAggregationName[] = "Tarvik2014.agt";
constexpr char kQuickAggregationName[] = "Tarvik2014.quick.agt";

wxString ToWx(const fs::path& path)
{
    // Converts with the file-name encoding, so paths with non-ASCII bytes reach wxString intact.
    return wxString(path.c_str(), *wxConvFileName);
}

// Runs a program of the installation sources with extra environment settings
// and waits for it; true when it exits with 0.
bool RunProgram(const fs::path& program, const std::vector<std::string>& settings)
{
    // The extra settings are appended after the inherited ones, so a name set in both appears
    // twice in the child's environment.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back(*entry);
    environment.insert(environment.end(), settings.begin(), settings.end());
    std::vector<char*> envp;
    // envp points into these strings, so they must stay alive and unchanged until posix_spawn
    // returns.
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn does not search PATH, so program must be a path that can be run as given; the
    // program receives only its own path as argv[0].
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return false;
    int status = 0;
    // A wait interrupted by a signal is retried; any other error counts as failure.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    // A program ended by a signal did not exit, so it counts as failure just like a nonzero
    // status.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void MakeTreeWritable(const fs::path& root)
{
    std::error_code ignored;
    // Errors are ignored so that one unreadable entry does not stop the walk. Rebuilding over an
    // earlier target needs this, because MakeReadOnly left its files without write permission.
    for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        // Only the owner's write bit is added; group and others are left as they are.
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
}

} // namespace

InstallationBuilder::InstallationBuilder(Options options)
    : m_options(std::move(options))
{
}

bool InstallationBuilder::Fail(const wxString& reason)
{
    m_error = reason;
    return false;
}

fs::path InstallationBuilder::AggregationFile() const
{
    return m_options.target / "Config" / kAggregationName;
}

bool InstallationBuilder::Build()
{
    // The aggregation file is what marks a folder as a source, and it is checked before anything
    // is copied.
    if (!fs::is_regular_file(m_options.source / "Config" / kAggregationName))
        return Fail(wxString::Format("%s is not an installation source (no Config/%s)", ToWx(m_options.source),
                                     kAggregationName));
    if (!CopySources() || !ChooseAggregation())
        return false;
    // Programs that are not found are skipped, so this step never fails the build.
    CopyPrograms();
    // Paths in the benchmark's files are written relative to the installation root.
    wxSetEnv("BENCHMARK_DIR", ToWx(m_options.target));
    if (!GenerateInputs() || !ProtectScenarios() || !SignAggregation() || !SignCalibrationSystem())
        return false;
    // This runs last, because the encryption and signing steps write into the files it protects.
    MakeReadOnly();
    return true;
}

bool InstallationBuilder::CopySources()
{
    std::error_code error;
    // Without this, the overwriting copies below would fail on files an earlier build made
    // read-only.
    if (fs::exists(m_options.target))
        MakeTreeWritable(m_options.target);
    fs::create_directories(m_options.target, error);
    if (error)
        return Fail(wxString::Format("cannot create %s: %s", ToWx(m_options.target), error.message()));
    // The walk stops at the first error, including one from creating a folder or copying a file in
    // the body.
    for (auto it = fs::recursive_directory_iterator(m_options.source, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const fs::path relative = fs::relative(it->path(), m_options.source);
        // .gitignore files and every entry named inputs are left out, and an inputs folder is not
        // descended into.
        if (relative.filename() == ".gitignore" || relative.filename() == "inputs") {
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        const fs::path destination = m_options.target / relative;
        if (it->is_directory())
            fs::create_directories(destination, error);
        else
            fs::copy_file(it->path(), destination, fs::copy_options::overwrite_existing, error);
    }
    if (error)
        return Fail(wxString::Format("cannot copy the installation sources: %s", error.message()));
    fs::create_directories(m_options.target / "bin", error);
    fs::create_directories(m_options.target / "Results", error);
    m_report.Add(wxString::Format("copied %s", ToWx(m_options.source)));
    return true;
}

bool InstallationBuilder::ChooseAggregation()
{
    const fs::path quick = m_options.target / "Config" / kQuickAggregationName;
    std::error_code error;
    // In quick mode, the quick file takes the main aggregation's name. Otherwise it is deleted, so
    // only one aggregation remains.
    if (m_options.quick) {
        if (!fs::is_regular_file(quick))
            return Fail(wxString::Format("the sources have no quick aggregation (Config/%s)", kQuickAggregationName));
        fs::rename(quick, AggregationFile(), error);
        if (error)
            return Fail(wxString::Format("cannot install the quick aggregation: %s", error.message()));
        m_report.Add("installed the quick aggregation");
    } else {
        // A quick file that does not exist is not an error here.
        fs::remove(quick, error);
    }
    return true;
}

void InstallationBuilder::CopyPrograms()
{
    for (const char* location : kPrograms) {
        // For a location like "tools/x", the file is looked for at programs/tools/x first, then at
        // programs/x.
        const fs::path built = m_options.programs / location;
        const fs::path beside = m_options.programs / built.filename();
        const fs::path& found = fs::is_regular_file(built) ? built : beside;
        if (!fs::is_regular_file(found))
            continue;
        std::error_code error;
        const fs::path destination = m_options.target / "bin" / found.filename();
        // A program already at its destination is not copied onto itself, and only copies without
        // an error are reported.
        if (!fs::equivalent(found, destination, error))
            fs::copy_file(found, destination, fs::copy_options::overwrite_existing, error);
        if (!error)
            m_report.Add(wxString::Format("installed bin/%s", ToWx(found.filename())));
    }
}

bool InstallationBuilder::GenerateInputs()
{
    const fs::path scripts = m_options.target / "Scripts";
    std::error_code error;
    // A missing Scripts folder sets error and yields no entries, so the step then succeeds having
    // run nothing.
    for (const fs::directory_entry& folder : fs::directory_iterator(scripts, error)) {
        const fs::path prepare = folder.path() / "prepare";
        if (!fs::is_regular_file(prepare))
            continue;
        // TARVIK_QUICK passes the variant being built: "1" for quick, "0" otherwise.
        const std::vector<std::string> settings = {
            "BENCHMARK_DIR=" + m_options.target.string(),
            std::string("TARVIK_QUICK=") + (m_options.quick ? "1" : "0"),
        };
        // The first prepare program that fails ends the build; later folders are not run.
        if (!RunProgram(prepare, settings))
            return Fail(wxString::Format("generating the inputs with %s failed", ToWx(prepare)));
        m_report.Add(wxString::Format("generated the inputs of %s", ToWx(folder.path().filename())));
    }
    return true;
}

bool InstallationBuilder::ProtectScenarios()
{
    Aggregation aggregation;
    if (!aggregation.Read(ToWx(AggregationFile()), false))
        return Fail(wxString::Format("cannot read %s", ToWx(AggregationFile())));
    std::set<wxString> done;
    for (const auto& measure : aggregation.GetMeasures()) {
        // Measures of these four types carry a scenario file name in their value.
        const bool namesScenario = measure->type == "scenario" || measure->type == "security"
                                   || measure->type == "decrypt" || measure->type == "encrypt";
        // done skips a scenario named by several measures, so its files are encrypted and signed
        // only once. It also collects the names RemoveUnusedScenarios keeps.
        if (namesScenario && done.insert(measure->value).second && !ProtectScenario(measure->value))
            return false;
    }
    RemoveUnusedScenarios(done);
    WarnAboutUnretryableMeasures(aggregation);
    return true;
}

void InstallationBuilder::WarnAboutUnretryableMeasures(const Aggregation& aggregation)
{
    // Such a benchmark still runs, but a script error there ends the run
    // instead of being retried; tests of that case build one on purpose.
    for (const MeasureItem* measure : aggregation.FindUnretryableMeasures())
        m_warnings.Add(wxString::Format(
            "Config/%s: measurement %d (%s, section \"%s\", group %s) has no checkpoint before it on its side of "
            "the iteration block; a script error there cannot be retried",
            kAggregationName, measure->index, measure->type, measure->section,
            measure->group != nullptr ? measure->group->id : wxString("none")));
}

void InstallationBuilder::RemoveUnusedScenarios(const std::set<wxString>& used)
{
    // The sources hold the scenarios of both variants; the other variant's
    // files are neither signed nor protected and have no place here.
    std::set<fs::path> keep;
    // Both the used names and the walked files are expanded and canonicalized, so a name written
    // with %BENCHMARK_DIR% matches the file found in the folder.
    for (const wxString& file : used)
        keep.insert(fs::weakly_canonical(fs::path(NativeFileName(ExpandPath(file)))));
    const fs::path folder = m_options.target / "Config" / "Scenarios";
    std::vector<fs::path> unused;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(folder, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        // Only .xml files can be removed; other files in the folder stay.
        if (it->is_regular_file() && it->path().extension() == ".xml"
            && keep.count(fs::weakly_canonical(it->path())) == 0)
            unused.push_back(it->path());
    }
    // Files are collected during the walk and removed only after it, so the iterator never sees a
    // deleted entry.
    for (const fs::path& file : unused) {
        fs::remove(file, ignored);
        // A folder emptied this way is removed too, but only the file's direct parent, and never
        // the Scenarios folder itself.
        if (fs::is_empty(file.parent_path(), ignored) && file.parent_path() != folder)
            fs::remove(file.parent_path(), ignored);
    }
}

bool InstallationBuilder::ProtectScenario(const wxString& scenarioFile)
{
    Scenario scenario;
    // Every bitness is kept, so that the installed file serves both.
    if (!scenario.Read(scenarioFile, false, true))
        return Fail(wxString::Format("cannot read the scenario %s", scenarioFile));
    // A script line the harness cannot split would only fail at run time.
    for (const char* section : {Scenario::kInitialize, Scenario::kScripts, Scenario::kVerify}) {
        // Every section is checked before anything is written, so a bad script line leaves the
        // scenario unencrypted and unsigned.
        for (const auto& script : *scenario.GetScriptList(section)) {
            const ScriptWords words(script->GetPath());
            if (!words.IsValid())
                return Fail(wxString::Format("the scenario %s has the script line \"%s\": %s", scenarioFile,
                                             script->GetPath(), words.GetError()));
        }
    }
    // Encrypt first: the integrity check runs before decryption, so digests
    // cover the files as installed.
    for (const wxString& file : scenario.GetEncryptList()) {
        const wxString path = ExpandPath(file);
        // Encrypted in place with the workload key and IV texts, since source and destination are
        // the same path.
        if (!EncryptFile(path, path, GetKeyText(kWorkloadKeyText), GetKeyText(kWorkloadIvText)))
            return Fail(wxString::Format("cannot encrypt %s", path));
        // Remembered so that MakeReadOnly leaves these files writable.
        m_writableFiles.insert(fs::path(NativeFileName(path)));
    }
    // The loop runs over a copy, so SetHashDigest can update the scenario meanwhile. Each digest
    // is recomputed from the file as it is now, after encryption.
    const Scenario::TextMap hashes = scenario.GetHashTable();
    for (const auto& [key, digest] : hashes) {
        const wxString path = ExpandPath(scenario.GetHashPath(key));
        // An empty result means the file could not be read, and a single such file fails the whole
        // build.
        const std::optional<wxString> actual = Sha1FileHex(path);
        if (!actual)
            return Fail(wxString::Format("cannot read %s, named in %s", path, scenarioFile));
        scenario.SetHashDigest(key, *actual);
    }
    // Written back to the same file, now carrying the new digests.
    if (!scenario.Save(scenarioFile))
        return Fail(wxString::Format("cannot save the scenario %s", scenarioFile));
    m_report.Add(wxString::Format("protected and signed %s (%zu digests, %zu encrypted files)", scenarioFile,
                                  scenario.GetHashTable().size(), scenario.GetEncryptList().size()));
    return true;
}

bool InstallationBuilder::SignAggregation()
{
    Xml2Document document;
    const wxString file = ToWx(AggregationFile());
    // Failing to parse, sign or save gives the same message; a SaveFile result of zero or less
    // counts as failure.
    if (!document.ParseFile(file, false) || !document.Sign(GetKeyText(kSigningKeyText), "")
        || document.SaveFile(file) <= 0)
        return Fail(wxString::Format("cannot sign %s", file));
    m_report.Add(wxString::Format("signed Config/%s", kAggregationName));
    return true;
}

bool InstallationBuilder::SignCalibrationSystem()
{
    const fs::path path = m_options.target / "Config" / CalibrationSystem::kFileName;
    // The calibration file is optional: without it the build still succeeds, and the report only
    // notes its absence.
    if (!fs::is_regular_file(path)) {
        m_report.Add(wxString::Format("no Config/%s: reports show the calibration system as unknown",
                                      CalibrationSystem::kFileName));
        return true;
    }
    const wxString file = ToWx(path);
    Xml2Document document;
    // Before signing, the file needs a calibrationsystem root, a date that IsDate accepts and a
    // sysinfo node.
    if (!document.ParseFile(file, false) || document.GetRoot().GetName() != "calibrationsystem"
        || !CalibrationSystem::IsDate(document.GetNodeContent("/calibrationsystem/date"))
        || !document.FindNode("/calibrationsystem/sysinfo").IsOk())
        return Fail(wxString::Format("%s is not a calibration system description", file));
    if (!document.Sign(GetKeyText(kSigningKeyText), "") || document.SaveFile(file) <= 0)
        return Fail(wxString::Format("cannot sign %s", file));
    m_report.Add(wxString::Format("signed Config/%s (calibrated %s)", CalibrationSystem::kFileName,
                                  document.GetNodeContent("/calibrationsystem/date")));
    return true;
}

void InstallationBuilder::MakeReadOnly()
{
    // Only what a run writes stays writable: bin/ (state files and log),
    // Results/ and the encrypted workload files with their folders.
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(m_options.target, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        const fs::path relative = fs::relative(it->path(), m_options.target);
        // The first component of the relative path tells whether the entry lies under bin or
        // Results.
        const fs::path top = *relative.begin();
        if (top == "bin" || top == "Results") {
            // Nothing below these two folders is visited, so all of it keeps its permissions.
            it.disable_recursion_pending();
            continue;
        }
        // Folders keep their write bits. Among regular files, only the encrypted workload files
        // are spared; all others lose write permission for owner, group and others.
        if (it->is_regular_file() && m_writableFiles.count(it->path()) == 0)
            fs::permissions(it->path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove, ignored);
    }
}
