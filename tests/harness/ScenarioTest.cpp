/*
 * Exercises Scenario's reading and writing of scenario documents through its public calls. Load
 * takes text and Read takes a file, and Parse turns the loaded document into names, numbers,
 * script lists and security tables. Serialize and Save go the other way. The helpers build small
 * documents with no schema location, and Shapes flattens a ScriptList so it can be compared. The
 * cases pin down edge behaviour: how idle times attach, how numbers with trailing text are read,
 * how bitness filters security entries, how section cursors advance, and which log lines go with
 * each failure.
 */
#include "Scenario.h"

#include "KeyText.h"
#include "TestInstallation.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <vector>

namespace {

// These are the three script sections the parse requires; leaving out any one of them fails it, as
// AMissingSectionFailsTheParse shows.
const wxString kAllSections = "<initialize/><scripts/><verify/>";

// A scenario document without a schema location, so that loading it tests the
// parse alone.
wxString Document(const wxString& body)
{
    return "<scenario xmlns=\"http://schemas.velmora.com/tarvik2014\">" + body + "</scenario>";
}

wxString WithScripts(const wxString& scripts, const wxString& security = "<security/>")
{
    // Each document it builds has all three sections and a security element. The default empty
    // security lets script tests pass without any hash entries.
    return Document("<name>Office</name><initialize/><scripts>" + scripts + "</scripts><verify/>" + security);
}

// Copies one script's observable fields, so tests can index and compare plain values instead of
// holding the list's items.
struct ScriptShape {
    wxString path;
    long idle;
    bool concurrent;
    bool background;
};

// Walks the list in order; each element dereferences to a ScriptItem pointer.
std::vector<ScriptShape> Shapes(const ScriptList& list)
{
    std::vector<ScriptShape> shapes;
    for (const auto& item : list)
        shapes.push_back({item->GetPath(), item->GetIdleTime(), item->IsConcurrent(), item->IsBackground()});
    return shapes;
}

} // namespace

TEST(Scenario, StartsWithTheDefaultsAndAnEmptyScenarioDocument)
{
    Scenario scenario;
    EXPECT_EQ(scenario.GetName(), "");
    // A fresh object holds -1 for timeout, op count and calibration, but 1 for min iterations. A
    // loaded document that lacks these elements gives 0 instead, so -1 here tells a default object
    // apart from a loaded one.
    EXPECT_EQ(scenario.GetTimeout(), -1);
    EXPECT_EQ(scenario.GetMinIters(), 1);
    EXPECT_EQ(scenario.GetOpCount(), -1);
    EXPECT_EQ(scenario.GetCalibration(), -1);
    EXPECT_EQ(scenario.GetScriptCount("scripts"), 0);
    // A document with a scenario root exists even before any Load.
    ASSERT_NE(scenario.GetDocument(), nullptr);
    EXPECT_EQ(scenario.GetDocument()->GetRoot().GetName(), "scenario");
}

TEST(Scenario, IdleAttachesToTheScriptBeforeItAndFlagsNeedTheExactTextTrue)
{
    Scenario scenario;
    // The leading idle has no script before it and is dropped, and idle 30 sets a.sh's time. The
    // note element is skipped. concurrent="TRUE" counts as false because only the exact text true
    // is accepted, and background="yes" is false as well. Idle 12s keeps its leading digits, so
    // c.sh gets 12.
    ASSERT_TRUE(scenario.Load(WithScripts("<idle time=\"5\"/>"
                                          "<script concurrent=\"true\">a.sh</script>"
                                          "<idle time=\"30\"/>"
                                          "<note>ignored</note>"
                                          "<script concurrent=\"TRUE\" background=\"true\">b.sh</script>"
                                          "<script background=\"yes\">c.sh</script>"
                                          "<idle time=\"12s\"/>"),
                              false));
    const std::vector<ScriptShape> shapes = Shapes(scenario.GetScriptsList());
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].path, "a.sh");
    EXPECT_EQ(shapes[0].idle, 30);
    EXPECT_TRUE(shapes[0].concurrent);
    EXPECT_FALSE(shapes[0].background);
    // No idle follows b.sh, so it keeps -1, the value for no idle time.
    EXPECT_EQ(shapes[1].idle, -1);
    EXPECT_FALSE(shapes[1].concurrent);
    EXPECT_TRUE(shapes[1].background);
    EXPECT_FALSE(shapes[2].background);
    EXPECT_EQ(shapes[2].idle, 12);
}

TEST(Scenario, NumbersKeepTheirLeadingDigitsAndAbsentOnesBecomeZero)
{
    struct Case {
        const char* element;
        int expected;
    };
    // Numbers keep their leading digits: 45min gives 45 and -7 keeps its sign. x1, empty content
    // and an absent element all give 0.
    const Case cases[] = {
        {"", 0}, {"<timeout></timeout>", 0}, {"<timeout>600</timeout>", 600},
        {"<timeout>45min</timeout>", 45}, {"<timeout>-7</timeout>", -7}, {"<timeout>x1</timeout>", 0},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        // Only the timeout element varies. Min iterations is never present, so each case also
        // confirms that an absent number loads as 0 and not as the default 1.
        ASSERT_TRUE(scenario.Load(Document(wxString(c.element) + kAllSections + "<security/>"), false));
        EXPECT_EQ(scenario.GetTimeout(), c.expected) << c.element;
        EXPECT_EQ(scenario.GetMinIters(), 0) << "absent element";
    }
}

TEST(Scenario, ScriptNamesComeFromTheExpandedPathWithoutFolderAndExtension)
{
    // With the variable set to /opt/bench.v2, a bare %BENCHMARK_DIR% expands to that folder. Its
    // last component is bench.v2, and dropping the extension leaves bench. plain has no folder and
    // no extension, so it is unchanged.
    ScopedEnv root("BENCHMARK_DIR", "/opt/bench.v2");
    EXPECT_EQ(ScriptItem("%BENCHMARK_DIR%/Scripts/OP/word.sh").GetName(), "word");
    EXPECT_EQ(ScriptItem("%BENCHMARK_DIR%").GetName(), "bench");
    EXPECT_EQ(ScriptItem("plain").GetName(), "plain");
}

TEST(Scenario, CursorsStartOnTheFirstScriptAndStopAtTheEnd)
{
    Scenario scenario;
    ASSERT_TRUE(scenario.Load(WithScripts("<script>one</script><script>two</script>"), false));
    // Load leaves the scripts cursor on the first item, so the first call with false already
    // returns the second.
    ScriptItem* second = scenario.GetNextScript("scripts", false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPath(), "two");
    // Past the end the cursor stays at null on every further call; it does not wrap round.
    EXPECT_EQ(scenario.GetNextScript("scripts", false), nullptr);
    EXPECT_EQ(scenario.GetNextScript("scripts", false), nullptr);
    // Passing true resets the cursor and returns the first script.
    ScriptItem* first = scenario.GetNextScript("scripts", true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPath(), "one");
    // initialize is a known section but empty, so even a reset gives null.
    EXPECT_EQ(scenario.GetNextScript("initialize", true), nullptr);
    EXPECT_EQ(scenario.GetScriptCount("scripts"), 2);
    // verify is known and empty, so it counts 0; an unknown name gives -1, as the next test shows.
    EXPECT_EQ(scenario.GetScriptCount("verify"), 0);
}

TEST(Scenario, UnknownSectionsGiveNoScriptAndMinusOne)
{
    Scenario scenario;
    LogCapture log;
    // Section names are case-sensitive: Scripts with a capital S is invalid, and is logged at info
    // level.
    EXPECT_EQ(scenario.GetNextScript("Scripts", true), nullptr);
    EXPECT_TRUE(log.Has(wxLOG_Info, "Scenario::GetNextScript: invalid script section Scripts"));
    EXPECT_EQ(scenario.GetScriptCount("cleanup"), -1);
    EXPECT_TRUE(log.Has(wxLOG_Info, "Scenario::GetScriptCount: invalid script section cleanup"));
}

TEST(Scenario, BitnessDecidesWhichSecurityEntriesAreKept)
{
    // The false case expects the 64-bit entries, so on a 32-bit host the test stops instead of
    // reporting misleading failures.
    ASSERT_TRUE(wxIsPlatform64Bit()) << "these cases describe a 64-bit system";
    const wxString security = "<security>"
                              "<hash sha=\"a32\" bitness=\"32\">bin/tool</hash>"
                              "<hash sha=\"a64\" bitness=\"64\">bin/tool</hash>"
                              "<hash sha=\"b\">data/doc.odt</hash>"
                              "<hash sha=\"c\" bitness=\"16\">bin/old</hash>"
                              "<encrypt bitness=\"32\">bin/lib32.so</encrypt>"
                              "<encrypt bitness=\"64\">bin/lib64.so</encrypt>"
                              "<encrypt>data/doc.odt</encrypt>"
                              "<other>ignored</other>"
                              "</security>";
    struct Case {
        bool allBitness;
        Scenario::TextMap hashes;
        Scenario::TextMap hashBitness;
        std::vector<wxString> encrypted;
    };
    // With allBitness false, only entries that match the host's bitness or carry none are kept,
    // under their plain path: the 32-bit and 16-bit hashes and the 32-bit encrypt are dropped.
    // With allBitness true, both tagged hashes are kept under the path with the bitness appended,
    // bin/tool32 and bin/tool64, but the 16-bit one is still dropped. Encrypt entries keep their
    // plain paths, and the other element is ignored in both cases.
    const Case cases[] = {
        {false,
         {{"bin/tool", "a64"}, {"data/doc.odt", "b"}},
         {{"bin/tool", "64"}},
         {"bin/lib64.so", "data/doc.odt"}},
        {true,
         {{"bin/tool32", "a32"}, {"bin/tool64", "a64"}, {"data/doc.odt", "b"}},
         {{"bin/tool32", "32"}, {"bin/tool64", "64"}},
         {"bin/lib32.so", "bin/lib64.so", "data/doc.odt"}},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        ASSERT_TRUE(scenario.Load(WithScripts("", security), false));
        // Load has already parsed once, so this second Parse with the case's flag is what the
        // exact table comparisons below check.
        ASSERT_TRUE(scenario.Parse(c.allBitness));
        EXPECT_EQ(scenario.GetHashTable(), c.hashes) << c.allBitness;
        EXPECT_EQ(scenario.GetHashBitness(), c.hashBitness) << c.allBitness;
        EXPECT_EQ(scenario.GetEncryptList(), c.encrypted) << c.allBitness;
    }
}

TEST(Scenario, BothBitnessEntriesAreWrittenBackUnderThePlainPath)
{
    Scenario scenario;
    ASSERT_TRUE(scenario.Load(WithScripts("", "<security>"
                                              "<hash sha=\"a32\" bitness=\"32\">bin/tool</hash>"
                                              "<hash sha=\"a64\" bitness=\"64\">bin/tool</hash>"
                                              "<encrypt bitness=\"64\">bin/lib64</encrypt>"
                                              "</security>"),
                              false));
    // After Parse(true) the keys are bin/tool32 and bin/tool64. Serialize must write both back
    // with the content bin/tool and the bitness in an attribute, 32 first.
    ASSERT_TRUE(scenario.Parse(true));
    ASSERT_TRUE(scenario.Serialize());
    const Xml2NodeList hashes = scenario.GetDocument()->SelectNodes("/scenario/security/hash");
    ASSERT_EQ(hashes.size(), 2u);
    for (const Xml2Node& hash : hashes)
        EXPECT_EQ(hash.GetContent(), "bin/tool");
    EXPECT_EQ(hashes[0].GetAttribute("bitness"), "32");
    EXPECT_EQ(hashes[0].GetAttribute("sha"), "a32");
    EXPECT_EQ(hashes[1].GetAttribute("bitness"), "64");
    const Xml2NodeList encrypted = scenario.GetDocument()->SelectNodes("/scenario/security/encrypt");
    ASSERT_EQ(encrypted.size(), 1u);
    EXPECT_EQ(encrypted[0].GetAttribute("bitness"), "64");
}

TEST(Scenario, APathThatEndsLikeItsBitnessIsWrittenBackWhole)
{
    // Read for this machine only, the key is the plain path: nothing may be cut off it.
    Scenario scenario;
    ASSERT_TRUE(scenario.Load(WithScripts("", "<security><hash sha=\"d\" bitness=\"64\">lib/x64</hash></security>"),
                              false));
    // No Parse(true) comes first, so the tables are the ones Load built for this host, and lib/x64
    // is the key exactly as written.
    ASSERT_TRUE(scenario.Serialize());
    EXPECT_EQ(scenario.GetDocument()->GetNodeContent("/scenario/security/hash"), "lib/x64");
}

TEST(Scenario, AMissingSecurityListFailsTheParseButKeepsTheScripts)
{
    Scenario scenario;
    LogCapture log;
    // The parse carries on after the missing security element. The scripts are already in the list
    // when Load returns false, and the failure is logged twice, at warning and at info level.
    EXPECT_FALSE(scenario.Load(Document("<initialize/><scripts><script>a</script></scripts><verify/>"), false));
    EXPECT_TRUE(log.Has(wxLOG_Warning, "Scenario::Parse: failed to parse security list in scenario file"));
    EXPECT_TRUE(log.Has(wxLOG_Info, "Scenario::Load: failed to parse scenario XML"));
    EXPECT_EQ(scenario.GetScriptCount("scripts"), 1);
}

TEST(Scenario, AMissingSectionFailsTheParse)
{
    Scenario scenario;
    LogCapture log;
    // The security element is present and verify is the one absent, so the scripts failure is the
    // one logged.
    EXPECT_FALSE(scenario.Load(Document("<initialize/><scripts/><security/>"), false));
    EXPECT_TRUE(log.Has(wxLOG_Warning, "Scenario::Parse: failed to parse scripts in scenario file"));
}

TEST(Scenario, LoadRefusesTextThatIsNoScenario)
{
    // Unclosed XML, a well-formed document with another root, and empty text all fail at the load
    // stage, before any parse.
    const char* const texts[] = {"<scenario>", "<results/>", ""};
    for (const char* text : texts) {
        Scenario scenario;
        LogCapture log;
        EXPECT_FALSE(scenario.Load(text, false)) << text;
        EXPECT_TRUE(log.Has(wxLOG_Info, "Scenario::Load: failed to load scenario XML")) << text;
    }
}

TEST(Scenario, SavedFilesReadBackSignedAndUnchanged)
{
    TestInstallation installation;
    Scenario written;
    written.SetName("Office Productivity");
    written.SetVersion("1.2");
    written.SetTimeout(3600);
    written.SetMinIters(2);
    written.SetOpCount(41);
    written.SetCalibration(1234);
    written.GetInitializeList().Append(std::make_unique<ScriptItem>("%BENCHMARK_DIR%/Scripts/setup.sh"));
    // An idle time of 0 is set explicitly, to show it survives as 0 and is not confused with the
    // -1 of no idle.
    written.GetScriptsList().Append(std::make_unique<ScriptItem>("run.sh", true, false)).SetIdleTime(0);
    written.GetScriptsList().Append(std::make_unique<ScriptItem>("watch.sh", false, true));
    written.AddHash("Scripts/run.sh", "0123");
    // bin/tool is given bitness 64; the hash table check below expects it back under the plain
    // path, with no suffix.
    written.AddHash("bin/tool", "9999", "64");
    written.AddEncrypt("Scripts/run.sh");
    ASSERT_TRUE(written.Save("%BENCHMARK_DIR%/Office.xml"));

    Scenario read;
    // Read succeeds with the signature check on, so Save must have signed the file.
    ASSERT_TRUE(read.Read("%BENCHMARK_DIR%/Office.xml", true, false));
    EXPECT_EQ(read.GetName(), "Office Productivity");
    EXPECT_EQ(read.GetVersion(), "1.2");
    EXPECT_EQ(read.GetTimeout(), 3600);
    EXPECT_EQ(read.GetMinIters(), 2);
    EXPECT_EQ(read.GetOpCount(), 41);
    EXPECT_EQ(read.GetCalibration(), 1234);
    EXPECT_EQ(read.GetScriptCount("initialize"), 1);
    EXPECT_EQ(read.GetInitializeList().At(0).GetName(), "setup");
    const std::vector<ScriptShape> scripts = Shapes(read.GetScriptsList());
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0].idle, 0);
    EXPECT_TRUE(scripts[0].concurrent);
    EXPECT_TRUE(scripts[1].background);
    EXPECT_EQ(scripts[1].idle, -1);
    EXPECT_EQ(read.GetHashTable(), (Scenario::TextMap{{"Scripts/run.sh", "0123"}, {"bin/tool", "9999"}}));
    EXPECT_EQ(read.GetEncryptList(), std::vector<wxString>{"Scripts/run.sh"});

    // The same document travels as text in a run request.
    Scenario loaded;
    // The document read from the file, turned into text and loaded with the signature check, still
    // validates: the signature survives the round trip through text.
    EXPECT_TRUE(loaded.Load(read.GetDocument()->ToText(true), true));
    EXPECT_EQ(loaded.GetScriptCount("scripts"), 2);
}

TEST(Scenario, ChangedFilesFailTheSignatureCheck)
{
    TestInstallation installation;
    Scenario written;
    written.SetName("Media");
    written.GetScriptsList().Append(std::make_unique<ScriptItem>("encode.sh"));
    ASSERT_TRUE(written.Save(installation.File("Media.xml")));
    std::string content = installation.Root().Read("Media.xml");
    // The replacement is the same length as encode.sh, padded with spaces, so the content changes
    // but the file size does not; only the signature can notice.
    content.replace(content.find("encode.sh"), 9, "evil.sh  ");
    installation.Root().Write("Media.xml", content);

    Scenario read;
    LogCapture log;
    EXPECT_FALSE(read.Read(installation.File("Media.xml"), true, false));
    EXPECT_TRUE(log.Has(wxLOG_Info, "Scenario::Read: failed to validate scenario file signature"));
    // With the signature check off the same file reads, so the failure above came from the
    // signature alone.
    EXPECT_TRUE(read.Read(installation.File("Media.xml"), false, false));

    const wxString text = read.GetDocument()->ToText(true);
    // This reuses read, whose document was loaded unchecked; as text it still fails Load's
    // signature check.
    EXPECT_FALSE(read.Load(text, true));
    EXPECT_TRUE(log.Has(wxLOG_Info, "Scenario::Load: failed to validate scenario signature"));
}

TEST(Scenario, ReadFailuresNameTheFile)
{
    TestInstallation installation;
    installation.Root().Write("broken.xml", "<scenario><name>");
    // broken.xml is not well-formed. unparsable.xml is well-formed but lacks security, so it loads
    // and then fails the parse.
    installation.Root().Write("unparsable.xml", "<scenario><initialize/><scripts/><verify/></scenario>");
    struct Case {
        std::string file;
        const char* message;
    };
    const Case cases[] = {
        {"absent.xml", "Scenario::Read: scenario file %s does not exist"},
        {"broken.xml", "Scenario::Read: unable to read scenario file %s"},
        {"unparsable.xml", "Scenario::Read: failed to parse scenario file %s"},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        LogCapture log;
        const wxString path = installation.File(c.file);
        EXPECT_FALSE(scenario.Read(path, false, false)) << c.file;
        // Each message has the full path formatted into its %s. log.All() is printed so that a
        // mismatch shows what was actually logged.
        EXPECT_TRUE(log.Has(wxLOG_Info, wxString::Format(c.message, path))) << log.All();
    }
}

TEST(Scenario, SaveReportsAFileThatCannotBeWritten)
{
    TestInstallation installation;
    Scenario scenario;
    LogCapture log;
    // The folder is never created, so the write has to fail.
    const wxString path = installation.File("missing-folder/out.xml");
    EXPECT_FALSE(scenario.Save(path));
    EXPECT_TRUE(log.Has(wxLOG_Info, "Scenario::Save: failed to save scenario file " + path));
}
