// The Debian package as a person meets it: scripts/package builds it from the
// optimised tree, lintian finds no error or warning in it, apt-get installs it, two new
// accounts ask the programs for help over no display, find that a results
// file opens in the result browser, and run the quick benchmark from PATH at
// the same time, each getting a verified results file in a folder of its own
// and touching nothing of the other's; apt-get purge then leaves no file of
// the package behind. It installs on this machine, so it needs root (the
// continuous integration runs the tests as root on a machine of its own) and
// is skipped otherwise.

#include "ChildProcess.h"
#include "CommandRun.h"
#include "ResultsFiles.h"
#include "TempDir.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kPackage[] = "tarvik2014";
constexpr char kResultsType[] = "application/x-tarvik2014-results";
const char* const kAccounts[] = {"tarvikpkga", "tarvikpkgb"};
const char* const kPrograms[] = {"tarvik2014", "tarvik2014-server", "tarvik2014-browser", "tarvik2014-tool"};
// The package's own folders, which must go with it.
const char* const kPackageFolders[] = {"/usr/share/tarvik2014", "/usr/lib/tarvik2014", "/usr/share/doc/tarvik2014"};
// A run of the quick benchmark takes minutes; this only ends a run that hangs.
constexpr int kRunLimitSeconds = 1800;

std::string Home(const std::string& account)
{
    return "/home/" + account;
}

// A command line run as the account with the environment of a fresh login:
// nothing of the test's, no display.
std::vector<std::string> AsAccount(const std::string& account, const std::string& command)
{
    return {"runuser", "-u", account, "--", "env", "-i", "HOME=" + Home(account), "USER=" + account,
            "LOGNAME=" + account, "PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8", "sh", "-c", command};
}

CommandOutcome RunAs(const std::string& account, const std::string& command)
{
    std::string line;
    for (const std::string& word : AsAccount(account, command))
        line += ShellQuote(word) + " ";
    return RunCommand(line);
}

// Every file and link the package holds, as installed paths.
std::vector<fs::path> PackageFiles(const std::string& deb)
{
    std::vector<fs::path> files;
    for (const std::string& line : Lines(RunCommand("{ dpkg-deb --fsys-tarfile " + ShellQuote(deb) + " | tar -t; }").out)) {
        if (!line.empty() && line.back() != '/')
            files.emplace_back(line.substr(line.find('/')));
    }
    return files;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class PackageInstallTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "installing the package needs root (the continuous integration runs the tests as root "
                            "on a machine of its own); skipped";
        RemoveWhatATestLeaves();
    }

    void TearDown() override
    {
        if (::geteuid() == 0)
            RemoveWhatATestLeaves();
    }

    static void RemoveWhatATestLeaves()
    {
        RunCommand(std::string("dpkg -s ") + kPackage + " >/dev/null 2>&1 && apt-get purge -y -qq " + kPackage);
        // The workloads' work folders in /tmp go with the accounts; a later
        // account with the same user id must not find them.
        for (const char* account : kAccounts)
            RunCommand(std::string("id -u ") + account + " >/dev/null 2>&1 && { find /tmp -maxdepth 1 -user " + account
                       + " -exec rm -rf {} +; userdel -r -f " + account + "; }");
    }

    std::string BuildPackage()
    {
        const CommandOutcome built = RunCommand("TARVIK_BUILD_DIR=" + ShellQuote(SourceDir() + "/build") + " "
                                                + ShellQuote(SourceDir() + "/scripts/package") + " "
                                                + ShellQuote(m_work.Path().string()));
        EXPECT_EQ(built.exitCode, 0) << built.out << built.err;
        const std::vector<std::string> lines = Lines(built.out);
        return lines.empty() ? std::string() : lines.back();
    }

    TempDir m_work;
};

} // namespace

TEST_F(PackageInstallTest, TwoNewAccountsRunTheInstalledQuickBenchmarkAtOnceAndPurgeLeavesNothing)
{
    const std::string deb = BuildPackage();
    ASSERT_TRUE(fs::is_regular_file(deb)) << deb;
    const CommandOutcome lint = RunCommand("lintian --fail-on error,warning " + ShellQuote(deb));
    EXPECT_EQ(lint.exitCode, 0) << lint.out << lint.err;
    const std::vector<fs::path> files = PackageFiles(deb);
    ASSERT_FALSE(files.empty());

    const CommandOutcome installed =
        RunCommand("DEBIAN_FRONTEND=noninteractive apt-get install -y -qq " + ShellQuote(deb));
    ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
    const CommandOutcome entries = RunCommand("desktop-file-validate /usr/share/applications/tarvik2014.desktop "
                                              "/usr/share/applications/tarvik2014-browser.desktop");
    EXPECT_EQ(entries.exitCode, 0) << entries.out << entries.err;
    const CommandOutcome metainfo =
        RunCommand("appstreamcli validate --no-net /usr/share/metainfo/com.velmora.tarvik2014.metainfo.xml");
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.out << metainfo.err;
    for (const char* account : kAccounts)
        ASSERT_EQ(RunCommand(std::string("useradd --create-home --shell /bin/sh ") + account).exitCode, 0);

    const std::string first = kAccounts[0];
    for (const char* program : kPrograms) {
        const CommandOutcome version = RunAs(first, std::string(program) + " --version");
        EXPECT_EQ(version.exitCode, 0) << program << ": " << version.err;
        EXPECT_TRUE(Contains(version.out, "1.5.1.47")) << program << ": " << version.out;
        const CommandOutcome help = RunAs(first, std::string(program) + " --help");
        EXPECT_EQ(help.exitCode, 0) << program << ": " << help.err;
        EXPECT_TRUE(Contains(help.out, "--version")) << program << ": " << help.out;
    }
    const CommandOutcome opener = RunAs(first, std::string("xdg-mime query default ") + kResultsType);
    EXPECT_EQ(opener.out, "tarvik2014-browser.desktop\n") << opener.err;

    // Both at once, each on a virtual display of its own; without the
    // conditioning pass (-nc), which would double the time and prove nothing more.
    std::vector<std::unique_ptr<ChildProcess>> runs;
    int display = 170;
    for (const char* account : kAccounts) {
        const std::string run = "BENCHMARK_UNATTENDED=1 xvfb-run -a -n " + std::to_string(display)
                                + " tarvik2014 --quick -p first -n -t -i 1 -nc";
        runs.push_back(std::make_unique<ChildProcess>(AsAccount(account, run), std::vector<std::string>{},
                                                      m_work.Path() / (std::string(account) + ".log")));
        display += 10;
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(kAccounts[i]);
        ASSERT_TRUE(runs[i]->WaitForExit(kRunLimitSeconds)) << runs[i]->Output();
        EXPECT_EQ(runs[i]->ExitCode(), 0) << runs[i]->Output();
    }

    for (const char* account : kAccounts) {
        SCOPED_TRACE(account);
        const std::vector<fs::path> results = ResultsFilesBelow(Home(account) + "/.local/share/tarvik2014/Results");
        ASSERT_EQ(results.size(), 1u);
        const CommandOutcome shown = RunAs(account, "tarvik2014-tool results show " + ShellQuote(results[0]));
        EXPECT_EQ(shown.exitCode, 0) << shown.err;
        EXPECT_TRUE(std::regex_search(shown.out, std::regex("Signature: +verified"))) << shown.out;
        EXPECT_TRUE(std::regex_search(shown.out, std::regex("Overall rating: +[1-9][0-9]*"))) << shown.out;
        const CommandOutcome foreign = RunCommand("find " + Home(account) + " ! -user " + account);
        EXPECT_EQ(foreign.out, "") << "files of another owner in the account's home";
    }

    const CommandOutcome purged = RunCommand(std::string("apt-get purge -y -qq ") + kPackage);
    ASSERT_EQ(purged.exitCode, 0) << purged.out << purged.err;
    for (const fs::path& file : files)
        EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << file;
    for (const char* folder : kPackageFolders)
        EXPECT_FALSE(fs::exists(folder)) << folder;
    const CommandOutcome forgotten =
        RunCommand("grep -s -l -e tarvik2014 /usr/share/applications/mimeinfo.cache /usr/share/mime/globs2");
    EXPECT_EQ(forgotten.out, "") << "the desktop's databases still name the package";
}
