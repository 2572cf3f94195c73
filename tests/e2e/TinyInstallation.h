#pragma once

#include "ScopedEnv.h"
#include "TempDir.h"

#include <filesystem>
#include <string>

// A complete, signed installation of one small group ("T1", one scenario
// whose script records one operation), built from a source folder of its
// own with the real mkinstall and the programs of the build tree. The
// installation is BENCHMARK_DIR while the object lives. The aggregation's
// measurement block is the caller's, so each test lays out the run it needs.
class TinyInstallation {
public:
    // What the installation carries besides the benchmark: nothing, or the
    // sample installation's pictures and user guides, as a person's has.
    enum class Dressing { Bare, PicturesAndGuides };

    // iterationBlock: the elements inside <iteration>; before: measurements
    // ahead of it. The scenario's script is %BENCHMARK_DIR%/Scripts/T1/work.
    TinyInstallation(const std::string& iterationBlock, const std::string& before = "",
                     Dressing dressing = Dressing::Bare);
    ~TinyInstallation();
    TinyInstallation(const TinyInstallation&) = delete;
    TinyInstallation& operator=(const TinyInstallation&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path Bin() const { return m_root / "bin"; }
    std::filesystem::path Runner() const { return Bin() / "tarvik2014"; }
    std::filesystem::path ResultsFolder() const { return m_root / "Results"; }
    // The one results file below Results/ (empty when there is none or several).
    std::filesystem::path FindResultsFile() const;
    const std::string& BuildLog() const { return m_buildLog; }
    bool Built() const { return m_built; }

private:
    void WriteSource(const std::string& iterationBlock, const std::string& before) const;
    void CopyPicturesAndGuides() const;

    TempDir m_folder;
    std::filesystem::path m_source;
    std::filesystem::path m_root;
    std::string m_buildLog;
    bool m_built = false;
    // The test itself reads the installation's files (schemas, keys) too.
    ScopedEnv m_dir{"BENCHMARK_DIR", m_root.string()};
};
