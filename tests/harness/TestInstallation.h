#pragma once

#include "Xml2Schema.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// A throw-away installation root with the scenario schema of this source tree
// in Config/Schema, made the installation through BENCHMARK_DIR for the
// lifetime of the object.
class TestInstallation {
public:
    TestInstallation()
    {
        std::filesystem::create_directories(m_root.Path() / "Config" / "Schema");
        std::filesystem::copy_file(SourceTree() / "installation" / "Config" / "Schema" / "Scenario.xsd",
                                   m_root.Path() / "Config" / "Schema" / "Scenario.xsd");
        Xml2Schema::ReleaseSearchList();
    }
    ~TestInstallation() { Xml2Schema::ReleaseSearchList(); }
    TestInstallation(const TestInstallation&) = delete;
    TestInstallation& operator=(const TestInstallation&) = delete;

    const TempDir& Root() const { return m_root; }
    std::string File(const std::string& name) const { return m_root.File(name); }

    // ctest names the source tree; a test program started by hand falls back
    // to the tree it was compiled from.
    static std::filesystem::path SourceTree()
    {
        if (const char* source = std::getenv("TARVIK_SOURCE_DIR"); source != nullptr && *source != '\0')
            return source;
        return (std::filesystem::path(__FILE__).parent_path() / ".." / "..").lexically_normal();
    }

private:
    TempDir m_root;
    ScopedEnv m_dir{"BENCHMARK_DIR", m_root.Path().string()};
};
