/*
 * Checks that scenario files are held to the installation's XML schema. Files the Scenario class
 * saves must validate, and so must a hand-written file, signed or not. Single changes to the
 * hand-written text must be refused. Validation goes through Xml2Document::ParseText with its
 * second argument true. The variants come from Replaced, which expects each substitution to match
 * exactly once. The fixture's TestInstallation gives each test a folder to write into, and the
 * last test shows that Scenario::Read refuses such a file and logs it.
 */
#include "Scenario.h"

#include "ConfigFile.h"
#include "KeyText.h"
#include "TestInstallation.h"
#include "Xml2Document.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

namespace {

// A hand-written installation scenario: its elements in another order than
// the program writes them, every kind of entry, and a signature.
const wxString kHandWritten =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<scenario xmlns=\"http://schemas.velmora.com/tarvik2014\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xsi:schemaLocation=\"http://schemas.velmora.com/tarvik2014 Scenario.xsd\">\n"
    "  <name>Data/Financial Analysis</name>\n"
    "  <version>1.0</version>\n"
    "  <calibration>5120</calibration>\n"
    "  <opcount>12</opcount>\n"
    "  <miniters>1</miniters>\n"
    "  <timeout>7200</timeout>\n"
    "  <security>\n"
    "    <hash sha=\"da39a3ee5e6b4b0d3255bfef95601890afd80709\" bitness=\"64\">%BENCHMARK_DIR%/bin/calc</hash>\n"
    "    <encrypt>%BENCHMARK_DIR%/Scripts/FA/model.py</encrypt>\n"
    "  </security>\n"
    "  <initialize><script>%BENCHMARK_DIR%/Scripts/FA/prepare.sh</script></initialize>\n"
    "  <scripts>\n"
    "    <script concurrent=\"true\">%BENCHMARK_DIR%/Scripts/FA/model.sh</script>\n"
    "    <idle time=\"30\"/>\n"
    "    <script background=\"true\">%BENCHMARK_DIR%/Scripts/FA/query.sh</script>\n"
    "  </scripts>\n"
    "  <verify/>\n"
    "</scenario>\n";

// gtest builds a new fixture for each test, so each test gets its own TestInstallation and files
// written by one test are not seen by another.
class ScenarioSchemaTest : public testing::Test {
protected:
    // Whether the text passes the installation's schema.
    static bool Validates(const wxString& text)
    {
        Xml2Document document;
        // Only a boolean comes back, so a refused case does not say which schema rule refused it.
        return document.ParseText(text, true);
    }

    // The hand-written file with one or two pieces replaced.
    static wxString Replaced(const wxString& from, const wxString& to, const wxString& from2 = wxString(),
                             const wxString& to2 = wxString())
    {
        wxString text = kHandWritten;
        // Replace returns how many times it substituted. Expecting exactly 1 means a mistyped
        // from, or one that occurs twice, fails the test instead of leaving the text unchanged and
        // passing or failing for the wrong reason.
        EXPECT_EQ(text.Replace(from, to), 1u) << from;
        // An empty from2 means no second substitution. Two are needed where an element's opening
        // and closing tags must both change.
        if (!from2.empty()) {
            EXPECT_EQ(text.Replace(from2, to2), 1u) << from2;
        }
        return text;
    }

    TestInstallation m_installation;
};

} // namespace

TEST_F(ScenarioSchemaTest, EverySavedScenarioPassesTheSchema)
{
    Scenario empty;
    // A default Scenario is saved as it stands, so even the smallest document the program writes
    // must satisfy the schema.
    ASSERT_TRUE(empty.Save(m_installation.File("empty.xml")));
    Scenario full;
    // Load with false skips the signature check, since kHandWritten carries no signature.
    // Parse(true) then keeps the entries for every bitness, so the 64-bit hash survives whatever
    // the host is.
    ASSERT_TRUE(full.Load(kHandWritten, false));
    ASSERT_TRUE(full.Parse(true));
    // A second hash for the same path with another bitness, and a verify script with both flags
    // and an idle time, put into the saved file forms the hand-written text lacks.
    full.AddHash("bin/calc", "", "32");
    full.GetVerifyList().Append(std::make_unique<ScriptItem>("check.sh", true, true)).SetIdleTime(3);
    ASSERT_TRUE(full.Save(m_installation.File("full.xml")));

    // Each saved file is checked twice: by the schema directly, and through Scenario::Read with
    // both of its flags true.
    for (const char* file : {"empty.xml", "full.xml"}) {
        Xml2Document document;
        EXPECT_TRUE(document.ParseFile(m_installation.File(file), true)) << file;
        Scenario read;
        EXPECT_TRUE(read.Read(m_installation.File(file), true, true)) << file;
    }
}

TEST_F(ScenarioSchemaTest, HandWrittenFilesPassSignedOrNot)
{
    EXPECT_TRUE(Validates(kHandWritten));
    ConfigFile file;
    ASSERT_TRUE(file.Load(kHandWritten, "scenario"));
    ASSERT_TRUE(file.Sign(GetKeyText(kSigningKeyText), ""));
    const wxString signedText = file.GetDocument()->ToText(true);
    // The same text must pass both before and after ConfigFile::Sign adds a signature, so the
    // schema has to allow the signature element without requiring it.
    EXPECT_TRUE(Validates(signedText));
    Scenario scenario;
    EXPECT_TRUE(scenario.Load(signedText, true));
    // Loading with the signature check on, and then counting two scripts, shows the signed text is
    // still a usable scenario; the idle element between the scripts is not counted.
    EXPECT_EQ(scenario.GetScriptCount("scripts"), 2);
}

TEST_F(ScenarioSchemaTest, MisspeltMissingOrMalformedContentIsRefused)
{
    struct Case {
        const char* what;
        wxString text;
    };
    // Each case changes one thing in an otherwise valid file, so a refusal can only come from that
    // change.
    const Case cases[] = {
        {"misspelt section element", Replaced("<verify/>", "<verfy/>")},
        {"misspelt script element", Replaced("query.sh</script>", "query.sh</scirpt>", "<script background",
                                             "<scirpt background")},
        {"missing section", Replaced("<verify/>", "")},
        {"missing number", Replaced("<opcount>12</opcount>", "")},
        {"number that is no number", Replaced("<timeout>7200</timeout>", "<timeout>2h</timeout>")},
        {"idle without time", Replaced("<idle time=\"30\"/>", "<idle/>")},
        {"unknown attribute", Replaced("concurrent=\"true\"", "concurent=\"true\"")},
        {"element twice", Replaced("<verify/>", "<verify/><verify/>")},
        {"signature that is no digest", Replaced("</scenario>", "<signature>abc</signature></scenario>")},
        {"element outside the namespace", Replaced("<name>", "<name xmlns=\"\">")},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Validates(c.text)) << c.what;
}

TEST_F(ScenarioSchemaTest, ARefusedFileIsNotRead)
{
    // Renaming the scripts element in both its tags leaves the XML well-formed.
    m_installation.Root().Write("Misspelt.xml", Replaced("<scripts>", "<scritps>", "</scripts>", "</scritps>").ToStdString());
    Scenario scenario;
    LogCapture log;
    // Even with both flags false, Read refuses the file and logs the same message it gives for
    // malformed XML in ScenarioTest.
    EXPECT_FALSE(scenario.Read(m_installation.File("Misspelt.xml"), false, false));
    EXPECT_TRUE(log.Contains("Scenario::Read: unable to read scenario file"));
}
