/*
 * Tests schema validation during ParseText. A fixture writes a schema with one config element
 * holding one name element into a temporary installation root that BENCHMARK_DIR points at, and
 * documents name that schema through xsi:schemaLocation. The cases cover the schema folder search
 * list, valid and invalid content, missing or malformed locations, and the logging of library
 * messages. The search list is released in SetUp and TearDown, so each test builds it anew from
 * its own root.
 */
#include "Xml2Document.h"
#include "Xml2Schema.h"

#include "LogCapture.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

constexpr char kSchema[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
           targetNamespace="http://schemas.velmora.com/tarvik2014"
           xmlns="http://schemas.velmora.com/tarvik2014" elementFormDefault="qualified">
  <xs:element name="config">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="name" type="xs:string"/>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

// Builds a config document in the schema's target namespace, with the given schemaLocation value
// and child markup.
wxString Document(const wxString& location, const wxString& child)
{
    return "<config xmlns=\"http://schemas.velmora.com/tarvik2014\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\""
           + location + "\">" + child + "</config>";
}

// An installation root with Config/Schema/Test.xsd, found through BENCHMARK_DIR.
class Xml2SchemaTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_root.Path() / "Config" / "Schema");
        m_root.Write("Config/Schema/Test.xsd", kSchema);
        // Releasing here makes the next GetSearchList build the list from the BENCHMARK_DIR set
        // for this test, not from a list left by an earlier test.
        Xml2Schema::ReleaseSearchList();
    }
    void TearDown() override { Xml2Schema::ReleaseSearchList(); }

    TempDir m_root;
    // Declared after m_root so the root's path exists when it is read; the variable is set while
    // the fixture is constructed, before SetUp runs.
    ScopedEnv m_dir{"BENCHMARK_DIR", m_root.Path().string()};
};

} // namespace

TEST_F(Xml2SchemaTest, SearchListExpandsTheInstallationRootFirst)
{
    const wxArrayString folders = Xml2Schema::GetSearchList();
    // The installation root's Config/Schema comes first, then the relative ../Config/Schema, with
    // '.' last; the third entry is left unchecked.
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[0], wxString(m_root.Path().string()) + "/Config/Schema");
    EXPECT_EQ(folders[1], "../Config/Schema");
    EXPECT_EQ(folders[3], ".");
}

TEST_F(Xml2SchemaTest, ValidationFollowsTheNamedSchema)
{
    const wxString location = "http://schemas.velmora.com/tarvik2014 Test.xsd";
    Xml2Document document;
    EXPECT_TRUE(document.ParseText(Document(location, "<name>x</name>"), true));
    EXPECT_TRUE(document.IsValid());
    // A misspelled element fails validation, and IsValid then reports false.
    EXPECT_FALSE(document.ParseText(Document(location, "<nmae>x</nmae>"), true));
    EXPECT_FALSE(document.IsValid());
    // A location whose file cannot be found makes the parse fail.
    EXPECT_FALSE(document.ParseText(Document("http://schemas.velmora.com/tarvik2014\tMissing.xsd", "<name/>"), true));
    // A document without schemaLocation has no schema applied, so any content parses as valid.
    EXPECT_TRUE(document.ParseText("<config><anything/></config>", true)) << "no schema location: valid";
}

TEST_F(Xml2SchemaTest, MalformedLocationsAreReportedAndApplyNoSchema)
{
    Xml2Document document;
    LogCapture log;
    // Two spaces between URI and file, an empty value, or a file without a URI is logged as an
    // error, and no schema is applied, so '<bad/>' parses as valid.
    EXPECT_TRUE(document.ParseText(Document("http://schemas.velmora.com/tarvik2014  Test.xsd", "<bad/>"), true));
    EXPECT_TRUE(log.Has(wxLOG_Error, "Xml2Schema::HasSchema attribute schemaLocation in config has invalid format: "
                                     "'http://schemas.velmora.com/tarvik2014  Test.xsd'"));
    EXPECT_TRUE(document.ParseText(Document("", "<bad/>"), true));
    EXPECT_TRUE(log.Has(wxLOG_Error, "Xml2Schema::HasSchema attribute schemaLocation in config is empty"));
    EXPECT_TRUE(document.ParseText(Document("Test.xsd", "<bad/>"), true));
    EXPECT_TRUE(log.Has(wxLOG_Error, "has invalid format: 'Test.xsd'"));
}

TEST_F(Xml2SchemaTest, LibraryMessagesAreLoggedLineByLineAtVerboseLevel)
{
    Xml2Document document;
    LogCapture log;
    // Schema errors and parser errors both reach the log at info level, one record per line with
    // no trailing newline; 'nmae' comes from the schema check and 'mismatch' from the unclosed b
    // element.
    document.ParseText(Document("http://schemas.velmora.com/tarvik2014 Test.xsd", "<nmae>x</nmae>"), true);
    document.ParseText("<a><b></a>", false);
    bool schemaLine = false;
    bool parserLine = false;
    for (const auto& record : log.Records()) {
        EXPECT_FALSE(record.text.EndsWith("\n"));
        EXPECT_EQ(record.level, wxLOG_Info) << record.text;
        schemaLine |= record.text.Contains("nmae");
        parserLine |= record.text.Contains("mismatch");
    }
    EXPECT_TRUE(schemaLine) << log.All();
    EXPECT_TRUE(parserLine) << log.All();
}
