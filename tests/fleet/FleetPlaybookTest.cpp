// The fleet playbook run as its README gives it, against this machine as the
// hosts of deploy/ansible/inventory.local plus one whose run cannot start.
// The runs are real ones whose measurements begin with a reboot (a stand-in
// that ends the runner as a restart would; the play starts the restart
// entry's command). The two good hosts' results come back verified and
// compared, the bad host is reported and does not stop the others. One host
// runs on a display of its own (as a desktop session's: its own screen size
// and authority file), the other on the virtual X server the play starts.
// The play is given a harness key and runs at -vvv while a sampler reads
// every process's arguments, as ps on the host would: the key shows nowhere.
// Results files altered after signing are then left out by name when the
// compare play runs again alone.

#include "ChildProcess.h"
#include "CommandRun.h"
#include "ResultsFiles.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The first line that holds the text; empty when none does.
std::string LineOf(const std::string& text, const std::string& part)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (Contains(line, part))
            return line;
    }
    return std::string();
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Changes one digit of the file's first rating: still a readable results
// file, but its signature no longer holds.
void AlterAfterSigning(const fs::path& file)
{
    std::string text = ReadFile(file);
    const size_t at = text.find("performance=\"");
    ASSERT_NE(at, std::string::npos) << file;
    char& digit = text[at + 13];
    digit = digit == '1' ? '2' : '1';
    std::ofstream(file, std::ios::trunc) << text;
}

// The committed local inventory with a third host whose run is given an
// option the runner does not know; bench-b runs on the display given.
std::string InventoryWithABadHost(const TempDir& root, const std::string& display, const std::string& authority)
{
    std::string inventory = ReadFile(fs::path(SourceDir()) / "deploy/ansible/inventory.local");
    const std::string benchB = "tarvik_display_number=121";
    const size_t b = inventory.find(benchB);
    EXPECT_NE(b, std::string::npos);
    inventory.insert(b + benchB.size(), " tarvik_display=" + display + " tarvik_xauthority=" + authority);
    const std::string group = "[fleet]\n";
    const size_t at = inventory.find(group);
    EXPECT_NE(at, std::string::npos);
    inventory.insert(at + group.size(), "bench-bad tarvik_host_root=\"{{ tarvik_local_root }}/bench-bad\" "
                                        "tarvik_display_number=141 tarvik_run_options='[\"--no-such-option\"]'\n");
    root.Write("inventory", inventory);
    return root.File("inventory");
}

// Reads the command line of every process on the machine over and over, as
// ps would, until stopped; keeps every one that holds the secret, and notes
// whether the file (the key as the host gets it) was ever seen owner-only.
class ProcessArgumentSampler {
public:
    ProcessArgumentSampler(std::string secret, fs::path keyFile)
        : m_secret(std::move(secret)), m_keyFile(std::move(keyFile)), m_thread([this] { Sample(); })
    {
    }
    ~ProcessArgumentSampler() { Stop(); }

    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    std::vector<std::string> Sightings() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sightings;
    }
    bool SawOwnerOnlyKeyFile() const { return m_sawKeyFile; }
    int Rounds() const { return m_rounds; }

private:
    void Sample()
    {
        while (!m_stop) {
            std::error_code error;
            for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
                std::string arguments = ReadFile(entry.path() / "cmdline");
                if (arguments.find(m_secret) == std::string::npos)
                    continue;
                for (char& c : arguments)
                    c = c == '\0' ? ' ' : c;
                std::lock_guard<std::mutex> lock(m_mutex);
                m_sightings.push_back(arguments);
            }
            struct stat status {};
            if (::stat(m_keyFile.c_str(), &status) == 0 && (status.st_mode & 0777) == 0600)
                m_sawKeyFile = true;
            ++m_rounds;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    const std::string m_secret;
    const fs::path m_keyFile;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_sawKeyFile{false};
    std::atomic<int> m_rounds{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_sightings;
    std::thread m_thread;
};

class FleetPlaybookTest : public testing::Test {
protected:
    TempDir m_root;
    // Ansible keeps its temporary files here; the runs get virtual X servers
    // of their own, as on hosts without a display.
    ScopedEnv m_ansibleHome{"ANSIBLE_HOME", m_root.File("ansible")};
    ScopedEnv m_localTemp{"ANSIBLE_LOCAL_TEMP", m_root.File("ansible/tmp")};
    ScopedEnv m_noColour{"ANSIBLE_NOCOLOR", "1"};
    ScopedEnv m_noDisplay{"DISPLAY", std::nullopt};
    ScopedEnv m_noBenchmarkDir{"BENCHMARK_DIR", std::nullopt};

    // The play over the inventory, on the test's installation, with its
    // hosts below hosts/ and what comes back in results; settings are
    // further "-e" words, already quoted.
    std::string PlayCommand(const std::string& inventory, const fs::path& results, const std::string& settings) const
    {
        std::string command = "ansible-playbook -i " + ShellQuote(inventory) + " "
                              + ShellQuote(SourceDir() + "/deploy/ansible/fleet.yml")
                              + " -e " + ShellQuote("tarvik_installation=" + m_root.File("installation"))
                              + " -e " + ShellQuote("tarvik_local_root=" + m_root.File("hosts"))
                              + " -e " + ShellQuote("tarvik_fleet_results=" + results.string())
                              + " -e tarvik_update_package_lists=false " + settings;
        // Installing packages needs root; as another user the step is left out.
        if (geteuid() != 0)
            command += " -e tarvik_install_packages=false";
        return command;
    }
};

} // namespace

TEST_F(FleetPlaybookTest, TwoHostsComeBackVerifiedAndComparedWhileABadHostIsReported)
{
    // Real runs whose measurements begin with a reboot. The stand-in reboot
    // ends the runner as a restart would and notes it in the run's home.
    fs::copy(fs::path(SourceDir()) / "installation", m_root.Path() / "source", fs::copy_options::recursive);
    const fs::path aggregation = m_root.Path() / "source/Config/Tarvik2014.quick.agt";
    std::string measurements = ReadFile(aggregation);
    const size_t first = measurements.find("    <idle ");
    ASSERT_NE(first, std::string::npos);
    measurements.insert(first, "    <reboot/>\n");
    std::ofstream(aggregation, std::ios::trunc) << measurements;
    m_root.Write("reboot", "#!/bin/sh\necho reboot >> \"$HOME/reboots.txt\"\nkill -KILL $PPID\n");
    fs::permissions(m_root.Path() / "reboot", fs::perms::owner_all);
    const CommandOutcome built = RunTool("mkinstall " + ShellQuote(m_root.File("installation")) + " --quick --source "
                                         + ShellQuote(m_root.File("source")));
    ASSERT_EQ(built.exitCode, 0) << built.err;
    // What an earlier run on the controller left in the installation stays there.
    fs::create_directories(m_root.Path() / "installation" / "Results" / "earlier");
    m_root.Write("installation/Results/earlier/earlier.fdr", "an earlier run's results");

    const fs::path results = m_root.Path() / "fleet-results";
    // The key comes from a file of settings (as from a vault): on the command
    // line it would be in the controller's arguments, here the host's too.
    const std::string key = "fleet-key-" + std::to_string(::getpid()) + "-never-shown";
    m_root.Write("secrets.yml", "tarvik_harness_key: " + key + "\n");
    // A desktop session's display stands in: an X server of its own size,
    // reached only with its authority file.
    const std::string authority = m_root.File("desktop.xauth");
    const fs::path ready = m_root.Path() / "desktop-ready";
    ChildProcess desktop({"xvfb-run", "-n", "171", "-f", authority, "-s", "-screen 0 1024x768x24", "sh", "-c",
                          "touch " + ShellQuote(ready.string()) + "; exec sleep 3600"},
                         {}, m_root.Path() / "desktop.out");
    for (int i = 0; i < 600 && !fs::exists(ready); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(ready)) << desktop.Output();
    const std::string command
        = PlayCommand(InventoryWithABadHost(m_root, ":171", authority), results,
                      "-vvv -e tarvik_poll_interval=5 -e " + ShellQuote("@" + m_root.File("secrets.yml")) + " -e "
                          + ShellQuote("{\"tarvik_environment\": {\"BENCHMARK_REBOOT_COMMAND\": \""
                                       + m_root.File("reboot") + "\"}}"));
    const fs::path keyFile = m_root.Path() / "hosts/bench-a/home/config/velmora/fleet-harness.key";
    ProcessArgumentSampler sampler(key, keyFile);
    const CommandOutcome played = RunCommand(command + " 2>&1");
    sampler.Stop();
    EXPECT_FALSE(Contains(played.out, key)) << played.out;
    const std::vector<std::string> sightings = sampler.Sightings();
    EXPECT_TRUE(sightings.empty()) << sightings.size() << " sightings, the first: " << sightings.front();
    EXPECT_GT(sampler.Rounds(), 10);
    EXPECT_TRUE(sampler.SawOwnerOnlyKeyFile());
    EXPECT_FALSE(fs::exists(keyFile));
    // 2: the play ran and a host failed.
    ASSERT_EQ(played.exitCode, 2) << played.out;
    EXPECT_TRUE(Contains(played.out, "The run on bench-bad ended with status")) << played.out;
    EXPECT_TRUE(Contains(played.out, "No results file came back from: bench-bad")) << played.out;

    std::vector<fs::path> fetched;
    for (const char* host : {"bench-a", "bench-b"}) {
        SCOPED_TRACE(host);
        EXPECT_EQ(ReadFile(m_root.Path() / "hosts" / host / "home/reboots.txt"), "reboot\n");
        const std::vector<fs::path> files = ResultsFilesBelow(results / host);
        ASSERT_EQ(files.size(), 1u) << played.out;
        const CommandOutcome shown = RunTool("results show " + ShellQuote(files.front().string()));
        EXPECT_EQ(shown.exitCode, 0) << shown.err;
        EXPECT_TRUE(Contains(shown.out, "Signature:        verified")) << shown.out;
        EXPECT_TRUE(Contains(shown.out, "Project:          fleet")) << shown.out;
        EXPECT_TRUE(Contains(shown.out, "Valid:            yes")) << shown.out;
        // The screen of the display the run was on.
        const std::string size = std::string(host) == "bench-b" ? "1024 x 768" : "1280 x 1024";
        EXPECT_TRUE(Contains(LineOf(shown.out, "Display"), size)) << shown.out;
        fetched.push_back(files.front());
    }
    EXPECT_TRUE(ResultsFilesBelow(results / "bench-bad").empty());

    const std::string table = ReadFile(results / "comparison.md");
    EXPECT_TRUE(Contains(table, "| File | " + fetched[0].string() + " | " + fetched[1].string() + " |")) << table;
    EXPECT_TRUE(Contains(table, "| Signature | verified | verified |")) << table;
    EXPECT_TRUE(Contains(table, "| Run | complete | complete |")) << table;
    EXPECT_TRUE(Contains(table, "| Overall rating | ")) << table;
    EXPECT_FALSE(Contains(table, "| Overall rating | - |")) << table;
    EXPECT_TRUE(Contains(ReadFile(results / "comparison.txt"), "Overall rating")) << played.out;
    EXPECT_TRUE(Contains(played.out, "bench-a: 1 results file(s), compared, the run ended with status 0")) << played.out;
    EXPECT_TRUE(Contains(played.out, "bench-bad: no results file, the run ended with status")) << played.out;

    // Results files altered after signing, compared again by the compare
    // play alone: the others are compared, the altered ones named, and the
    // comparison of the play before is gone in any case.
    const std::string compareAgain = command + " --tags compare 2>&1";
    AlterAfterSigning(fetched[1]);
    const CommandOutcome oneAltered = RunCommand(compareAgain);
    EXPECT_EQ(oneAltered.exitCode, 0) << oneAltered.out;
    const std::string partial = ReadFile(results / "comparison.md");
    EXPECT_TRUE(Contains(partial, "| File | " + fetched[0].string() + " |\n")) << partial;
    EXPECT_TRUE(Contains(partial, "- `" + fetched[1].string() + "`: the signature does not hold")) << partial;
    EXPECT_TRUE(Contains(oneAltered.out, "bench-b: 1 results file(s), left out of the comparison")) << oneAltered.out;

    AlterAfterSigning(fetched[0]);
    const CommandOutcome bothAltered = RunCommand(compareAgain);
    EXPECT_EQ(bothAltered.exitCode, 0) << bothAltered.out;
    EXPECT_FALSE(fs::exists(results / "comparison.md")) << ReadFile(results / "comparison.md");
    EXPECT_FALSE(fs::exists(results / "comparison.txt"));
    EXPECT_TRUE(Contains(bothAltered.out, "bench-a: 1 results file(s), left out of the comparison")) << bothAltered.out;
}

// A fleet whose every host fails: the play says so, and the installation it
// packed for the hosts does not stay in the controller's temporary folder.
TEST_F(FleetPlaybookTest, EveryHostFailingIsSaidAndThePackedInstallationIsRemoved)
{
    const CommandOutcome built = RunTool("mkinstall " + ShellQuote(m_root.File("installation")) + " --quick");
    ASSERT_EQ(built.exitCode, 0) << built.err;
    std::string inventory = ReadFile(fs::path(SourceDir()) / "deploy/ansible/inventory.local");
    const size_t hosts = inventory.find("[fleet]\n");
    const size_t vars = inventory.find("[fleet:vars]");
    ASSERT_NE(hosts, std::string::npos);
    ASSERT_NE(vars, std::string::npos);
    inventory.replace(hosts, vars - hosts,
                      "[fleet]\nbench-bad tarvik_host_root=\"{{ tarvik_local_root }}/bench-bad\" "
                      "tarvik_display_number=141 tarvik_run_options='[\"--no-such-option\"]'\n\n");
    m_root.Write("inventory", inventory);
    fs::create_directories(m_root.Path() / "tmp");
    const ScopedEnv temporary("TMPDIR", m_root.File("tmp"));

    const CommandOutcome played = RunCommand(
        PlayCommand(m_root.File("inventory"), m_root.Path() / "fleet-results", "-e tarvik_poll_interval=2") + " 2>&1");
    EXPECT_EQ(played.exitCode, 2) << played.out;
    EXPECT_TRUE(Contains(played.out, "Every host failed: no results file came back from any of bench-bad"))
        << played.out;
    EXPECT_TRUE(Contains(played.out, "bench-bad: no results file, the run ended with status")) << played.out;
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root.Path() / "tmp")) {
        if (entry.path().string().find(".tar.gz") != std::string::npos)
            left.push_back(entry.path().string());
    }
    EXPECT_TRUE(left.empty()) << left.front();
}
