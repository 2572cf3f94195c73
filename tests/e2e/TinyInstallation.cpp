#include "TinyInstallation.h"

#include "CommandRun.h"
#include "TestPaths.h"
#include "Xml2Schema.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& content, bool executable = false)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << content;
    if (executable)
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, fs::perm_options::replace);
}

const char* const kScenario = R"(<?xml version="1.0" encoding="UTF-8"?>
<scenario xmlns="http://schemas.velmora.com/tarvik2014" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="http://schemas.velmora.com/tarvik2014 Scenario.xsd">
  <name>Tiny</name>
  <version>1.0.0</version>
  <timeout>120</timeout>
  <miniters>1</miniters>
  <opcount>1</opcount>
  <calibration>200</calibration>
  <initialize/>
  <scripts>
    <script>%BENCHMARK_DIR%/Scripts/T1/work</script>
  </scripts>
  <verify/>
  <security>
    <hash sha="">%BENCHMARK_DIR%/Scripts/T1/work</hash>
  </security>
</scenario>
)";

// Records one operation of 100 ms. TARVIK_TEST_GATE, when set, names a file
// the script waits for, so that a test can hold a run in the middle; it stops
// waiting when the gate's folder goes away with the test. TARVIK_TEST_SECONDS
// makes the section last that long. TARVIK_TEST_TIMES names a file of
// operation times (ms, separated by blanks) that the script's runs take in
// turn, from the first again after the last; its count is kept beside it.
// TARVIK_TEST_FAIL makes the script fail before it records anything.
const char* const kScript = R"script(#!/bin/sh
if [ -n "${TARVIK_TEST_FAIL:-}" ]; then
  echo "work: failing as the test asked" >&2
  exit 1
fi
if [ -n "${TARVIK_TEST_GATE:-}" ]; then
  while [ ! -e "$TARVIK_TEST_GATE" ] && [ -d "$(dirname "$TARVIK_TEST_GATE")" ]; do sleep 0.1; done
fi
if [ -n "${TARVIK_TEST_SECONDS:-}" ]; then
  sleep "$TARVIK_TEST_SECONDS"
fi
ms=100
if [ -n "${TARVIK_TEST_TIMES:-}" ]; then
  run=$(cat "$TARVIK_TEST_TIMES.count" 2>/dev/null || echo 0)
  set -- $(cat "$TARVIK_TEST_TIMES")
  shift $((run % $#))
  ms=$1
  echo $((run + 1)) > "$TARVIK_TEST_TIMES.count"
fi
"$BENCHMARK_DIR/bin/tarvik2014-log" MEASURE work "Tiny operation" 1 "$ms"
)script";

} // namespace

TinyInstallation::TinyInstallation(const std::string& iterationBlock, const std::string& before, Dressing dressing)
    : m_source(m_folder.Path() / "source")
    , m_root(m_folder.Path() / "installation")
{
    // Schemas are looked up in the installation that was current when first
    // needed; this test's installation is a new one.
    Xml2Schema::ReleaseSearchList();
    WriteSource(iterationBlock, before);
    if (dressing == Dressing::PicturesAndGuides)
        CopyPicturesAndGuides();
    const CommandOutcome outcome = RunTool("mkinstall " + ShellQuote(m_root.string()) + " --source "
                                           + ShellQuote(m_source.string()) + " --programs " + ShellQuote(BuildDir()));
    m_buildLog = outcome.out + outcome.err;
    m_built = outcome.exitCode == 0;
}

TinyInstallation::~TinyInstallation()
{
    Xml2Schema::ReleaseSearchList();
}

void TinyInstallation::WriteSource(const std::string& iterationBlock, const std::string& before) const
{
    const fs::path schemas = fs::path(SourceDir()) / "installation" / "Config" / "Schema";
    fs::create_directories(m_source / "Config" / "Schema");
    for (const fs::directory_entry& schema : fs::directory_iterator(schemas))
        fs::copy_file(schema.path(), m_source / "Config" / "Schema" / schema.path().filename());
    WriteFile(m_source / "Config" / "Tarvik2014.agt",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<aggregation>\n"
              "  <name>Tarvik 2014</name>\n  <version>1.5.1.47</version>\n  <automation>tarvik2014</automation>\n"
              "  <groups>\n"
              "    <group id=\"T1\" displayname=\"Tiny\" type=\"scenario\" required=\"false\" selected=\"true\" overall=\"true\"/>\n"
              "  </groups>\n"
              "  <measure>\n" + before + "\n    <iteration>\n" + iterationBlock + "\n    </iteration>\n  </measure>\n"
              "</aggregation>\n");
    WriteFile(m_source / "Config" / "Scenarios" / "T1.xml", kScenario);
    WriteFile(m_source / "Scripts" / "T1" / "work", kScript, true);
}

void TinyInstallation::CopyPicturesAndGuides() const
{
    const fs::path sample = fs::path(SourceDir()) / "installation";
    for (const char* folder : {"Images", "Help"})
        fs::copy(sample / folder, m_source / folder, fs::copy_options::recursive);
}

fs::path TinyInstallation::FindResultsFile() const
{
    fs::path found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(ResultsFolder(), error)) {
        if (entry.path().extension() != ".fdr")
            continue;
        if (!found.empty())
            return {};
        found = entry.path();
    }
    return found;
}
