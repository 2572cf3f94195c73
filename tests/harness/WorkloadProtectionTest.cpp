// The integrity check, the decryption of protected workload files for a run,
// their restoring afterwards, and the harness state file that puts them back
// after a run that never got to restore them.

#include "TestInstallation.h"

#include "HarnessState.h"
#include "MessageIds.h"
#include "StatusEvent.h"
#include "WorkloadProtection.h"
#include "actions/ActionCheckSecurity.h"
#include "actions/ActionDecrypt.h"
#include "actions/ActionEncrypt.h"

#include "CryptoHelpers.h"
#include "KeyText.h"
#include "LogCapture.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

// The programs never encrypt; the installation builder's cipher makes the
// fixtures as an installation would have them.
#include "WorkloadCipher.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode so embedded NUL and 0xff bytes come back unchanged; a file
// that cannot be opened gives an empty string rather than an error.
std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Truncates, so the file afterwards holds exactly the given bytes even when it held longer content
// before (as when "second" becomes "second, edited").
void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Each test gets a fresh installation root that BENCHMARK_DIR points at, with bin and Workload
// directories, and a handler that records every run status event the actions send.
class WorkloadProtectionTest : public testing::Test {
protected:
    // Members are built in declaration order, so m_installation and its BENCHMARK_DIR setting
    // exist before this body calls Root().
    WorkloadProtectionTest()
    {
        fs::create_directories(Root() / "bin");
        fs::create_directories(Root() / "Workload");
        // Records each field only when the event marks it valid, so tests can compare exact
        // sequences; an empty vector means no event carried that field.
        m_handler.Bind(EVT_RUN_STATUS, [this](StatusEvent& event) {
            if (event.IsStatusMessageValid())
                m_statusTexts.push_back(event.GetStatusMessage());
            if (event.IsScenarioValid())
                m_scenarioNames.push_back(event.GetScenario());
        });
    }

    fs::path Root() const { return m_installation.Root().Path(); }
    fs::path Workload(const std::string& name) const { return Root() / "Workload" / name; }
    // The state file sits in bin under the root, so removing bin makes saving it fail, which one
    // test relies on.
    fs::path StateFile() const { return Root() / "bin" / "harstate.xml"; }
    // The way a scenario names a workload file.
    static wxString ListedPath(const std::string& name) { return "%BENCHMARK_DIR%/Workload/" + name; }

    // Installs the file as the installation builder does: encrypted in place.
    // Returns the encrypted bytes.
    std::string InstallEncrypted(const std::string& name, const std::string& plain)
    {
        // The plain file is written outside Workload and removed afterwards, so only the encrypted
        // result is left under the name the scenario lists.
        const fs::path plainFile = Root() / ("plain-" + name);
        WriteBytes(plainFile, plain);
        // Encrypts straight to the listed workload path, as the installation builder's cipher
        // would leave it.
        EXPECT_TRUE(EncryptFile(plainFile.string(), Workload(name).string(), GetKeyText(kWorkloadKeyText),
                                GetKeyText(kWorkloadIvText)));
        fs::remove(plainFile);
        const std::string encrypted = ReadBytes(Workload(name));
        // Guards the later tests: only if ciphertext and plain text differ does finding the plain
        // text in place prove that decryption ran.
        EXPECT_NE(encrypted, plain);
        return encrypted;
    }

    // The signed text of a scenario named "Office" that the setup fills.
    wxString ScenarioText(const std::function<void(Scenario&)>& setup)
    {
        Scenario scenario;
        scenario.SetName("Office");
        scenario.SetVersion("1.0");
        scenario.SetTimeout(60);
        setup(scenario);
        // The scenario is saved and read back as UTF-8 text because the actions receive the
        // scenario as text inside the request.
        const std::string file = m_installation.File("scenario.xml");
        EXPECT_TRUE(scenario.Save(file));
        return wxString::FromUTF8(ReadBytes(file));
    }

    // Lists each name as an encrypt entry in the scenario, in the given order.
    wxString EncryptScenario(const std::vector<std::string>& names)
    {
        return ScenarioText([&](Scenario& scenario) {
            for (const std::string& name : names)
                scenario.AddEncrypt(ListedPath(name));
        });
    }

    static MessageData Request(int id, const wxString& scenarioText)
    {
        MessageData request(id);
        request.SetString("scenario", scenarioText);
        return request;
    }

    // The action is built with the fixture's handler so its status events reach the recorded
    // vectors; debug goes both to the constructor and to SetDebug, and the response is read under
    // the id that ResponseIdFor derives from the request id.
    template <class ActionClass>
    MessageData Run(const wxString& scenarioText, bool debug = false)
    {
        ActionClass action(&m_handler, 0, debug);
        action.SetRequest(Request(action.GetRequestId(), scenarioText));
        action.SetDebug(debug);
        action.Run();
        MessageData response(ResponseIdFor(action.GetRequestId()));
        action.GetResponse(response);
        return response;
    }

    static int Status(const MessageData& response)
    {
        // -99 stays when the response has no "status", so such a response fails every expected
        // status here (0, 1002, 1010, 1011, 1013).
        int status = -99;
        response.GetInt("status", status);
        return status;
    }

    static wxString ErrorText(const MessageData& response)
    {
        // Looks in the raw value map so that a missing error message reads "<absent>" and cannot
        // be confused with an empty one.
        const auto found = response.GetValues().find("errormessage");
        return found == response.GetValues().end() ? wxString("<absent>") : found->second;
    }

    // Declared first so BENCHMARK_DIR is set before the other members and tests use it.
    TestInstallation m_installation;
    // Fixes the language so status texts default to English; the language test overrides it per
    // case.
    ScopedEnv m_language{"LC_ALL", std::string("en_US.UTF-8")};
    wxEvtHandler m_handler;
    std::vector<wxString> m_statusTexts;
    std::vector<wxString> m_scenarioNames;
};

// ---- integrity check ----

struct HashCase {
    const char* name;
    std::string installed;                                    // file content at check time ("" = no file)
    std::function<wxString(const wxString&)> expectedDigest;  // from the digest of "original"
    // Expected status of the check: 0 for a pass, 1010 for a failed hash.
    int status;
};

// The comparison is exact: the upper-cased digest of an unchanged file fails like a changed file,
// a missing file fails, and an empty expected digest skips the entry even though its file is
// missing.
TEST_F(WorkloadProtectionTest, IntegrityCheckComparesDigestsExactly)
{
    const std::string original = "workload input\n";
    const HashCase cases[] = {
        {"unchanged file", original, [](const wxString& d) { return d; }, 0},
        {"changed file", "workload input!\n", [](const wxString& d) { return d; }, 1010},
        {"upper-case digest", original, [](const wxString& d) { return d.Upper(); }, 1010},
        {"missing file", "", [](const wxString& d) { return d; }, 1010},
        {"empty digest is not checked", "", [](const wxString&) { return wxString(); }, 0},
    };
    WriteBytes(Root() / "digest-source", original);
    const wxString digest = *Sha1FileHex((Root() / "digest-source").string());
    // Without a letter in the hex digest, Upper() would return the same text and the upper-case
    // case would test nothing.
    ASSERT_NE(digest, digest.Upper());
    for (const HashCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case starts without the file, so the missing-file case cannot see content left by
        // an earlier case.
        fs::remove(Workload("checked.dat"));
        if (!test.installed.empty())
            WriteBytes(Workload("checked.dat"), test.installed);
        const wxString text = ScenarioText([&](Scenario& scenario) {
            scenario.AddHash(ListedPath("checked.dat"), test.expectedDigest(digest));
        });
        const MessageData response = Run<ActionCheckSecurity>(text);
        EXPECT_EQ(Status(response), test.status);
        // Every failure cause gives the same message.
        EXPECT_EQ(ErrorText(response),
                  test.status == 0 ? wxString("<absent>") : wxString("Security check failed while hashing files"));
    }
}

TEST_F(WorkloadProtectionTest, IntegrityCheckFailsOnTheOneChangedFileAmongGoodOnes)
{
    WriteBytes(Workload("a.dat"), "first");
    WriteBytes(Workload("b.dat"), "second");
    const wxString goodA = *Sha1FileHex(Workload("a.dat").string());
    const wxString goodB = *Sha1FileHex(Workload("b.dat").string());
    const wxString text = ScenarioText([&](Scenario& scenario) {
        scenario.AddHash(ListedPath("a.dat"), goodA);
        scenario.AddHash(ListedPath("b.dat"), goodB);
    });
    EXPECT_EQ(Status(Run<ActionCheckSecurity>(text)), 0);
    WriteBytes(Workload("b.dat"), "second, edited");
    EXPECT_EQ(Status(Run<ActionCheckSecurity>(text)), 1010);
}

TEST_F(WorkloadProtectionTest, DebugSkipsTheCheckAndTheScenarioSignature)
{
    // A digest that cannot match, of a file that does not exist, in a
    // scenario whose signature no longer holds.
    wxString text = ScenarioText([&](Scenario& scenario) {
        scenario.AddHash(ListedPath("absent.dat"), "0000000000000000000000000000000000000000");
    });
    // Renaming after saving breaks the signature; the assert makes sure the replacement actually
    // happened. The non-debug run then gets 1002, the status an unloadable scenario gets below.
    ASSERT_TRUE(text.Replace("<name>Office</name>", "<name>Office2</name>"));
    EXPECT_EQ(Status(Run<ActionCheckSecurity>(text, false)), 1002);

    LogCapture log;
    // The log names Office2, so in debug mode the altered text is still loaded and no digest is
    // checked.
    const MessageData response = Run<ActionCheckSecurity>(text, true);
    EXPECT_EQ(Status(response), 0);
    EXPECT_EQ(ErrorText(response), "<absent>");
    EXPECT_TRUE(log.Has(wxLOG_Info, "ActionCheckSecurity::DoWork: skipping security check on Office2 scenario "
                                    "since running in debug mode"));
    EXPECT_FALSE(log.Contains("performing security check"));
}

TEST_F(WorkloadProtectionTest, AScenarioThatDoesNotLoadFailsEveryProtectionAction)
{
    // Truncated XML: each of the three actions fails with 1002 before sending a status event or
    // writing a state file.
    const wxString broken = "<scenario>not a scenario";
    for (const MessageData& response :
         {Run<ActionCheckSecurity>(broken), Run<ActionDecrypt>(broken), Run<ActionEncrypt>(broken)}) {
        EXPECT_EQ(Status(response), 1002);
        EXPECT_EQ(ErrorText(response), "Failed to load scenario");
    }
    EXPECT_TRUE(m_statusTexts.empty());
    EXPECT_FALSE(fs::exists(StateFile()));
}

TEST_F(WorkloadProtectionTest, ShowsTheScenarioAndTheStatusLineInTheUserInterfaceLanguage)
{
    struct LanguageCase {
        const char* locale;
        std::string text;
    };
    const LanguageCase cases[] = {
        {"en_US.UTF-8", "Integrity Check"},
        {"de_DE.UTF-8", "Integritätsprüfung"},
        {"zh_CN.UTF-8", "完整性检查"},
        {"fr_FR.UTF-8", "Integrity Check"},
    };
    // An empty scenario has nothing to check, so every run returns 0 and only the status text
    // varies.
    const wxString text = ScenarioText([](Scenario&) {});
    for (const LanguageCase& test : cases) {
        SCOPED_TRACE(test.locale);
        // Overrides the fixture's LC_ALL for this case only; the fixture's value comes back at the
        // end of each iteration.
        ScopedEnv language("LC_ALL", std::string(test.locale));
        // fr_FR expects the English text, so a locale without a translation falls back to English.
        EXPECT_EQ(IntegrityCheckText(false), wxString::FromUTF8(test.text));
        m_statusTexts.clear();
        m_scenarioNames.clear();
        EXPECT_EQ(Status(Run<ActionCheckSecurity>(text)), 0);
        EXPECT_EQ(m_scenarioNames, std::vector<wxString>{"Office"});
        // Exactly one status event per run, whose text is the integrity check text followed by
        // "...".
        EXPECT_EQ(m_statusTexts, std::vector<wxString>{wxString::FromUTF8(test.text + "...")});
    }
}

// ---- decryption and restoring ----

TEST_F(WorkloadProtectionTest, DecryptThenEncryptRoundTrip)
{
    // The literal holds 31 characters, so length 32 keeps the embedded NUL and also takes the
    // literal's closing NUL as a final byte; 1000 more bytes follow.
    const std::string plain = std::string("spreadsheet\0with binary \xff bytes", 32) + std::string(1000, 'x');
    const std::string encrypted = InstallEncrypted("book.ods", plain);
    const wxString text = EncryptScenario({"book.ods"});

    EXPECT_EQ(Status(Run<ActionDecrypt>(text)), 0);
    EXPECT_EQ(ReadBytes(Workload("book.ods")), plain);
    // Decryption keeps the installed ciphertext aside as name.enc and records the scenario's own
    // path form in the state file.
    EXPECT_EQ(ReadBytes(Workload("book.ods.enc")), encrypted);
    HarnessState state;
    ASSERT_TRUE(state.Read(StateFile().string(), true));
    EXPECT_EQ(state.GetEncryptList(), std::vector<wxString>{ListedPath("book.ods")});

    const MessageData response = Run<ActionEncrypt>(text);
    EXPECT_EQ(Status(response), 0);
    EXPECT_EQ(ErrorText(response), "<absent>");
    // Both reads must match, so after restoring the .enc copy still exists beside the file.
    EXPECT_EQ(ReadBytes(Workload("book.ods")), ReadBytes(Workload("book.ods.enc")));
    // Byte-identical to the installed ciphertext: restoring puts the kept copy back rather than
    // encrypting the plain file again.
    EXPECT_EQ(ReadBytes(Workload("book.ods")), encrypted);
    // A successful restore removes the state file.
    EXPECT_FALSE(fs::exists(StateFile()));
}

// A second decryption over an already plain file still leaves the plain text in place and the kept
// copy unchanged.
TEST_F(WorkloadProtectionTest, DecryptingTwiceGivesTheSamePlainFile)
{
    const std::string plain = "the same plain text, decrypted from the kept copy";
    const std::string encrypted = InstallEncrypted("deck.odp", plain);
    const wxString text = EncryptScenario({"deck.odp"});
    EXPECT_EQ(Status(Run<ActionDecrypt>(text)), 0);
    EXPECT_EQ(Status(Run<ActionDecrypt>(text)), 0);
    EXPECT_EQ(ReadBytes(Workload("deck.odp")), plain);
    EXPECT_EQ(ReadBytes(Workload("deck.odp.enc")), encrypted);
}

// Files 1 and 2 were already decrypted and 4 and 5 not yet reached when 3 failed; all four end up
// holding their ciphertext again, and the state file is removed.
TEST_F(WorkloadProtectionTest, AFailureOnTheThirdOfFiveFilesPutsEveryFileBack)
{
    const std::vector<std::string> names = {"1.dat", "2.dat", "3.dat", "4.dat", "5.dat"};
    std::map<std::string, std::string> encrypted;
    for (const std::string& name : names)
        encrypted[name] = InstallEncrypted(name, "plain content of " + name);
    // The third cannot be decrypted: there is nothing to decrypt it from.
    fs::remove(Workload("3.dat"));

    const MessageData response = Run<ActionDecrypt>(EncryptScenario(names));
    EXPECT_EQ(Status(response), 1011);
    EXPECT_EQ(ErrorText(response), "Failed while decrypting files");
    for (const std::string name : {"1.dat", "2.dat", "4.dat", "5.dat"})
        EXPECT_EQ(ReadBytes(Workload(name)), encrypted[name]) << name;
    // A failed decryption does not create the file it could not decrypt.
    EXPECT_FALSE(fs::exists(Workload("3.dat")));
    EXPECT_FALSE(fs::exists(StateFile()));
}

// The record of the decrypted files is kept before any file is touched, so
// that a run killed in between leaves a record: without one, decryption does
// not even begin (it would first copy each input aside).
TEST_F(WorkloadProtectionTest, AStateFileThatCannotBeSavedLeavesNothingDecrypted)
{
    const std::string encrypted = InstallEncrypted("clip.mp4", "frames");
    // Without bin the state file cannot be saved, so the run fails with 1013 and neither the file
    // nor a .enc copy is touched.
    fs::remove_all(Root() / "bin");
    const MessageData response = Run<ActionDecrypt>(EncryptScenario({"clip.mp4"}));
    EXPECT_EQ(Status(response), 1013);
    EXPECT_EQ(ErrorText(response), "Failed to save state file");
    EXPECT_EQ(ReadBytes(Workload("clip.mp4")), encrypted);
    EXPECT_FALSE(fs::exists(Workload("clip.mp4.enc")));
}

// With no .enc copy to put back, restoring still reports success, leaves the file as installed and
// creates nothing for the missing entry.
TEST_F(WorkloadProtectionTest, RestoringSkipsFilesWithoutACopy)
{
    WriteBytes(Workload("never-decrypted.dat"), "as installed");
    EXPECT_TRUE(RestoreFiles({ListedPath("never-decrypted.dat"), ListedPath("missing.dat")}));
    EXPECT_EQ(ReadBytes(Workload("never-decrypted.dat")), "as installed");
    EXPECT_FALSE(fs::exists(Workload("missing.dat")));
}

// ---- the state file after a run that ended abnormally ----

TEST_F(WorkloadProtectionTest, StartUpAfterAKilledRunRestoresTheFilesAndRemovesTheStateFile)
{
    const std::string encryptedA = InstallEncrypted("a.xlsx", "alpha");
    const std::string encryptedB = InstallEncrypted("b.xlsx", "beta");
    {
        // The run ends between decryption and encryption.
        EXPECT_EQ(Status(Run<ActionDecrypt>(EncryptScenario({"a.xlsx", "b.xlsx"}))), 0);
    }
    // The state file and plain contents left behind are what a run killed before ActionEncrypt
    // would leave.
    ASSERT_TRUE(fs::exists(StateFile()));
    ASSERT_EQ(ReadBytes(Workload("a.xlsx")), "alpha");

    // Start-up cleanup restores every listed file from its copy and then removes the state file.
    EXPECT_TRUE(HarnessState::CleanUpAtStartup());
    EXPECT_EQ(ReadBytes(Workload("a.xlsx")), encryptedA);
    EXPECT_EQ(ReadBytes(Workload("b.xlsx")), encryptedB);
    EXPECT_FALSE(fs::exists(StateFile()));
}

TEST_F(WorkloadProtectionTest, ATamperedStateFileIsLeftInPlaceAndNothingIsRestored)
{
    InstallEncrypted("a.xlsx", "alpha");
    EXPECT_EQ(Status(Run<ActionDecrypt>(EncryptScenario({"a.xlsx"}))), 0);
    std::string stateText = ReadBytes(StateFile());
    const size_t at = stateText.find("a.xlsx");
    ASSERT_NE(at, std::string::npos);
    // Changes the recorded "a.xlsx" into "c.xlsx", so the state file no longer matches what was
    // saved.
    stateText.replace(at, 1, "c");
    WriteBytes(StateFile(), stateText);

    // The altered file is rejected: cleanup reports failure, keeps it byte for byte, and a.xlsx
    // stays decrypted.
    EXPECT_FALSE(HarnessState::CleanUpAtStartup());
    EXPECT_EQ(ReadBytes(StateFile()), stateText);
    EXPECT_EQ(ReadBytes(Workload("a.xlsx")), "alpha");
}

// Without a state file, cleanup leaves even a file that has a .enc copy beside it as it is, and
// creates no state file.
TEST_F(WorkloadProtectionTest, StartUpWithoutAStateFileChangesNothing)
{
    WriteBytes(Workload("a.dat"), "plain");
    WriteBytes(Workload("a.dat.enc"), "encrypted");
    EXPECT_TRUE(HarnessState::CleanUpAtStartup());
    EXPECT_EQ(ReadBytes(Workload("a.dat")), "plain");
    EXPECT_FALSE(fs::exists(StateFile()));
}

// Paths with an ampersand and a non-ASCII letter come back unchanged and unexpanded after a save
// and read, under a root element named "state".
TEST_F(WorkloadProtectionTest, TheStateFileKeepsPathsAsTheScenarioWritesThem)
{
    const std::vector<wxString> paths = {"%BENCHMARK_DIR%/Workload/R&D.dat",
                                         wxString::FromUTF8("%BENCHMARK_DIR%/Workload/Übersicht.dat"),
                                         "%BENCHMARK_DIR%/Workload/plain.dat"};
    HarnessState written;
    written.SetEncryptList(paths);
    ASSERT_TRUE(written.Save(HarnessState::GetDefaultFileName()));
    HarnessState read;
    ASSERT_TRUE(read.Read(HarnessState::GetDefaultFileName(), true));
    EXPECT_EQ(read.GetEncryptList(), paths);
    EXPECT_EQ(read.GetDocument()->GetRoot().GetName(), "state");
}

} // namespace
