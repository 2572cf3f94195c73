/*
 * Tests ConfigFile, the base of the benchmark's XML files, through NoteFile. In NoteFile,
 * Serialize builds a document from a field, Save signs it and writes it, and ReadChecked reads the
 * file with an expected root name, checks the signature and only then parses. A %BENCHMARK_DIR%
 * path resolves against the environment variable. Failed reads leave no document, and later Sign,
 * CheckSig and Save calls fail without writing until a Load succeeds.
 */
#include "ConfigFile.h"
#include "KeyText.h"
#include "Xml2Schema.h"

#include "LogCapture.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// A small file class written the way the benchmark's files are: Serialize
// builds the document from fields, Save serialises, signs and writes.
class NoteFile : public ConfigFile {
public:
    wxString text;

    bool Serialize() override
    {
        Xml2Document& document = NewDocument();
        document.SetRoot(Xml2Node::NewElement("note")).AddChild("text", text);
        return true;
    }
    bool Parse() override
    {
        text = GetDocument()->GetNodeContent("/note/text");
        return true;
    }
    // Serialize must come first, because Sign works on the document Serialize has just built.
    bool Save(const wxString& fileName) override
    {
        return Serialize() && Sign(GetKeyText(kSigningKeyText), "") && ConfigFile::Save(fileName);
    }
    bool ReadChecked(const wxString& fileName)
    {
        // Each step runs only if the previous one passed, so a file with a bad signature never
        // reaches Parse.
        return Read(fileName, "note") && CheckSig(GetKeyText(kSigningKeyText), "") && Parse();
    }
};

} // namespace

TEST(ConfigFile, StartsWithAnEmptyConfigRoot)
{
    ConfigFile file;
    ASSERT_NE(file.GetDocument(), nullptr);
    // A default ConfigFile already holds a document with a "config" root, so Parse and Serialize
    // succeed with nothing loaded.
    EXPECT_EQ(file.GetDocument()->GetRoot().GetName(), "config");
    EXPECT_EQ(file.GetDocument()->GetEncoding(), "UTF-8");
    EXPECT_TRUE(file.Parse());
    EXPECT_TRUE(file.Serialize());
}

TEST(ConfigFile, SavedFilesReadBackWithTheirSignatureThroughTheInstallationRoot)
{
    TempDir dir;
    ScopedEnv root("BENCHMARK_DIR", dir.Path().string());
    NoteFile written;
    written.text = "remember";
    ASSERT_TRUE(written.Save("%BENCHMARK_DIR%/note.xml"));
    NoteFile read;
    ASSERT_TRUE(read.ReadChecked("%BENCHMARK_DIR%/note.xml"));
    EXPECT_EQ(read.text, "remember");

    std::string content = dir.Read("note.xml");
    // Changing one letter keeps the file valid XML, so the read fails only on the signature.
    content.replace(content.find("remember"), 8, "rememver");
    dir.Write("note.xml", content);
    LogCapture log;
    EXPECT_FALSE(read.ReadChecked("%BENCHMARK_DIR%/note.xml"));
    EXPECT_TRUE(log.Has(wxLOG_Info, "ConfigFile::CheckSig: config file signature failed for element "));
}

TEST(ConfigFile, ReadRefusesOtherFilesAndLeavesNoDocument)
{
    TempDir dir;
    dir.Write("scenario.xml", "<scenario><name>x</name></scenario>");
    dir.Write("broken.xml", "<results>");
    ConfigFile file;
    LogCapture log;
    // The root is "scenario" but "results" is required, so the read is refused and any document is
    // dropped.
    EXPECT_FALSE(file.Read(dir.File("scenario.xml"), "results"));
    EXPECT_TRUE(log.Has(wxLOG_Info, "ConfigFile::Read: invalid config file type"));
    EXPECT_EQ(file.GetDocument(), nullptr);
    // This is malformed XML; the empty type does not save it.
    EXPECT_FALSE(file.Read(dir.File("broken.xml"), ""));
    EXPECT_TRUE(log.Has(wxLOG_Info, wxString("ConfigFile::Read: invalid config file ") + dir.File("broken.xml")));
    EXPECT_FALSE(file.Load("<results/>", "scenario"));
    EXPECT_FALSE(file.Load("not xml", ""));
    EXPECT_TRUE(log.Has(wxLOG_Info, "ConfigFile::Load: invalid config file document"));

    // Without a document nothing else succeeds, and nothing is written.
    EXPECT_FALSE(file.Sign("pass", ""));
    EXPECT_FALSE(file.CheckSig("pass", ""));
    EXPECT_FALSE(file.Save(dir.File("out.xml")));
    EXPECT_TRUE(log.Has(wxLOG_Info, wxString("ConfigFile::Save: failed to save config file ") + dir.File("out.xml")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.xml")));

    // A successful Load brings back a document after the failures above.
    EXPECT_TRUE(file.Load("<scenario/>", "scenario"));
    EXPECT_NE(file.GetDocument(), nullptr);
}

TEST(ConfigFile, ReadValidatesAgainstTheSchemaTheFileNames)
{
    TempDir dir;
    ScopedEnv root("BENCHMARK_DIR", dir.Path().string());
    // The schema search list is released before and after, so a list from another test cannot
    // affect this one and this test's list does not outlive it.
    Xml2Schema::ReleaseSearchList();
    dir.Write("named.xml", "<scenario xmlns=\"http://schemas.velmora.com/tarvik2014\""
                           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                           " xsi:schemaLocation=\"http://schemas.velmora.com/tarvik2014 Nowhere.xsd\"/>");
    ConfigFile file;
    // The root matches, but the schema the file names cannot be found, so the read fails.
    EXPECT_FALSE(file.Read(dir.File("named.xml"), "scenario")) << "its schema cannot be found";
    Xml2Schema::ReleaseSearchList();
}
