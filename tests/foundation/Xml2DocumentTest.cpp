/*
 * Tests the XML document and node wrappers, covering both building and reading. It builds result
 * trees with and without the maker's default namespace, runs XPath queries that get the maker
 * prefix added so one path fits both, uses content setters that create missing elements, and
 * checks escaping, encodings, parsing, saving, navigation and node lifetime. Each test starts a
 * document through SetRoot or ParseText. It then checks query results, the text from ToText, or
 * the bytes SaveFile wrote into a TempDir. Tests that hold a LogCapture also check the warning or
 * info records the wrappers log when an operation fails.
 */
#include "AnsiCodePage.h"
#include "MakerNamespace.h"
#include "Xml2Document.h"
#include "XmlText.h"

#include "LogCapture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// A results-like document, built with or without the maker's namespace.
void BuildResults(Xml2Document& document, bool withNamespace)
{
    // SetRoot returns the root's handle, which the AddChild calls below build on;
    // SetSchemaLocation comes after it, and the ToText checks in the next test show it puts xmlns
    // and xsi:schemaLocation on that root.
    Xml2Node root = document.SetRoot(Xml2Node::NewElement("results"));
    if (withNamespace) {
        // ASSERT_TRUE in a void helper returns only from BuildResults; the failure is recorded but
        // the calling test goes on.
        ASSERT_TRUE(document.SetSchemaLocation("Results.xsd"));
    }
    Xml2Node data = root.AddChild("data");
    data.AddChild("version", "1.5.1.47");
    // Two item elements with different Property values let a predicate query find only the BIOS
    // Vendor one, while a plain path finds both in document order.
    Xml2Node item = data.AddChild("item", "AMI");
    item.SetAttribute("Property", "BIOS Vendor");
    data.AddChild("item", "Other").SetAttribute("Property", "Other");
}

// Turns a node list into its contents in list order, so a SelectNodes result can be checked with
// one vector comparison.
std::vector<wxString> Contents(const Xml2NodeList& nodes)
{
    std::vector<wxString> contents;
    for (const Xml2Node& node : nodes)
        contents.push_back(node.GetContent());
    return contents;
}

} // namespace

TEST(AddMakerPrefix, PrefixesEveryStep)
{
    // The prefix goes on each element step at the start or after '/' or '//', never on '.' or
    // attribute tests; inside a predicate only steps after a slash get it, so in "/a[b/c='x']" c
    // is prefixed and b is not.
    const std::pair<const char*, const char*> cases[] = {
        {"/results/data/version", "/velmora:results/velmora:data/velmora:version"},
        {"//item[@Property=\"BIOS Vendor\"]", "//velmora:item[@Property=\"BIOS Vendor\"]"},
        {"signature", "velmora:signature"},
        {"./signature", "./velmora:signature"},
        {"a//b", "velmora:a//velmora:b"},
        {"/a[b/c='x']", "/velmora:a[b/velmora:c='x']"},  // slashes in predicates too
    };
    // Streaming the query into the failure message shows which case broke.
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(AddMakerPrefix(query), wxString(expected)) << query;
}

TEST(Xml2Document, QueriesFindTheSameNodesWithAndWithoutTheMakerNamespace)
{
    Xml2Document plain;
    Xml2Document namespaced;
    BuildResults(plain, false);
    BuildResults(namespaced, true);
    // The namespace also reaches version, which AddChild created after SetSchemaLocation, so
    // elements added later inherit it.
    EXPECT_FALSE(plain.GetRoot().HasDefaultNamespace());
    EXPECT_TRUE(namespaced.GetRoot().HasDefaultNamespace());
    EXPECT_TRUE(namespaced.FindNode("/results/data/version").HasDefaultNamespace());
    // The same unprefixed queries run against both documents; in XPath an unprefixed step matches
    // only elements in no namespace, so the namespaced document relies on the wrapper adding the
    // maker prefix.
    for (Xml2Document* document : {&plain, &namespaced}) {
        EXPECT_EQ(document->GetNodeContent("/results/data/version"), "1.5.1.47");
        EXPECT_EQ(document->FindNode("//item[@Property=\"BIOS Vendor\"]").GetContent(), "AMI");
        EXPECT_EQ(Contents(document->SelectNodes("/results/data/item")), (std::vector<wxString>{"AMI", "Other"}));
        const Xml2Node data = document->FindNode("/results/data");
        // With a context node, relative paths are evaluated from data; both forms get the prefix,
        // as the AddMakerPrefix cases show for 'signature' and './signature'.
        EXPECT_EQ(document->XPath(data, "version").GetContent(), "1.5.1.47");
        EXPECT_EQ(document->XPath(data, "./version").GetContent(), "1.5.1.47");
        // A path that matches nothing yields a node whose IsOk is false, not an error.
        EXPECT_FALSE(document->FindNode("/results/missing").IsOk());
    }
    const wxString text = namespaced.ToText(true);
    EXPECT_TRUE(text.Contains(wxString::Format("xmlns=\"%s\"", kMakerNamespaceUri)));
    // The schemaLocation value is the namespace URI, one space, then the file name given to
    // SetSchemaLocation.
    EXPECT_TRUE(text.Contains(wxString::Format("xsi:schemaLocation=\"%s Results.xsd\"", kMakerNamespaceUri)));
}

TEST(Xml2Document, BrokenQueriesWarnAndFindNothing)
{
    Xml2Document document;
    BuildResults(document, true);
    LogCapture log;
    EXPECT_FALSE(document.FindNode("/results[").IsOk());
    // The warning quotes the expression after prefixing, so it shows the prefixed form of
    // '/results['.
    EXPECT_TRUE(log.Has(wxLOG_Warning, "Xml2Document::XPath: unable to evaluate expression '/velmora:results['"));
    EXPECT_TRUE(document.SelectNodes("/results[").empty());
    // Has matches part of a message, so the expression is left out here; records from earlier
    // calls stay in the capture.
    EXPECT_TRUE(log.Has(wxLOG_Warning, "Xml2Document::SelectNodes: unable to evaluate expression"));
    // A document with no root cannot be queried at all; FindNode logs a separate warning and still
    // returns a node that is not ok.
    Xml2Document empty;
    EXPECT_FALSE(empty.FindNode("/x").IsOk());
    EXPECT_TRUE(log.Has(wxLOG_Warning, "Xml2Document::XPath: invalid root element"));
}

TEST(Xml2Document, SetNodeContentCreatesMissingElementsInTheRootNamespace)
{
    Xml2Document document;
    document.SetRoot(Xml2Node::NewElement("results"));
    ASSERT_TRUE(document.SetSchemaLocation("Results.xsd"));
    // Neither data nor benchmark exists yet; SetNodeContent creates each missing step under
    // /results, and both get the root's default namespace.
    ASSERT_TRUE(document.SetNodeContent("/results/data/benchmark", "Tarvik"));
    const Xml2Node benchmark = document.FindNode("/results/data/benchmark");
    EXPECT_EQ(benchmark.GetContent(), "Tarvik");
    EXPECT_TRUE(benchmark.HasDefaultNamespace());
    EXPECT_TRUE(benchmark.Parent().HasDefaultNamespace());
    // A trailing slash still names benchmark; empty content removes its text child, leaving it
    // with zero children.
    ASSERT_TRUE(document.SetNodeContent("/results/data/benchmark/", ""));
    EXPECT_EQ(benchmark.ChildCount(), 0);
    // CreateNode on an existing path succeeds without adding a duplicate, so /results keeps one
    // child.
    EXPECT_TRUE(document.CreateNode("/results/data"));  // already there
    EXPECT_EQ(document.FindNode("/results").ChildCount(), 1);
}

TEST(Xml2Document, CreateNodeNeverCreatesTheRoot)
{
    Xml2Document document;
    document.SetRoot(Xml2Node::NewElement("results"));
    LogCapture log;
    // The root is never created or replaced: a first step that differs from the root's name fails
    // and is logged at info level, not as a warning.
    EXPECT_FALSE(document.CreateNode("/other/data"));
    EXPECT_TRUE(log.Has(wxLOG_Info, "Xml2Document::CreateNode: failed to create node /other"));
    // A path without a leading slash cannot be parsed and fails before anything is created.
    EXPECT_FALSE(document.CreateNode("relative/path"));
    EXPECT_TRUE(log.Has(wxLOG_Info, "Xml2Document::CreateNode: failed to parse path relative"));
    EXPECT_FALSE(document.SetNodeContent("/other/data", "x"));
    EXPECT_TRUE(log.Has(wxLOG_Info, "Xml2Document::SetNodeContent: failed to create node /other/data"));
}

TEST(Xml2Document, NonAsciiTextIsStoredAsItselfAndReadBackAsWidenedUtf8)
{
    TempDir dir;
    Xml2Document document;
    document.SetEncoding("UTF-8");
    Xml2Node root = document.SetRoot(Xml2Node::NewElement("config"));
    // SetNodeContent stores the non-ASCII characters as themselves, so the saved file holds their
    // UTF-8 bytes, with the tab kept.
    ASSERT_TRUE(document.SetNodeContent("/config/name", wxString(L"caf\u00E9 \u4E2D\t")));
    // AddTextChild turns é into the reference &#233;, and the serializer then escapes its
    // ampersand, giving '&amp;#233;' in the file.
    root.AddTextChild("literal", wxString(L"\u00E9"));
    // SaveFile returns the number of bytes written, so a positive count means a file was produced.
    ASSERT_GT(document.SaveFile(dir.File("doc.xml")), 0);
    const std::string file = dir.Read("doc.xml");
    EXPECT_NE(file.find("<name>caf\xC3\xA9 \xE4\xB8\xAD\t</name>"), std::string::npos) << file;
    EXPECT_NE(file.find("<literal>&amp;#233;</literal>"), std::string::npos) << file;
    // Reading back widens each UTF-8 byte to its own character: é (bytes C3 A9) returns as the two
    // characters U+00C3 U+00A9, and the three bytes of the CJK character return as three
    // characters.
    EXPECT_EQ(document.GetNodeContent("/config/name"), wxString(L"caf\u00C3\u00A9 \u00E4\u00B8\u00AD\t"));
}

TEST(Xml2Document, TheContentSetterResolvesReferencesButKeepsBareAmpersands)
{
    Xml2Document document;
    Xml2Node root = document.SetRoot(Xml2Node::NewElement("config"));
    // Given text is decoded first: well-formed entity and numeric references resolve ('AT&amp;T'
    // gives 'AT&T', '&#65;&#x42;' gives 'AB'), while an ampersand that starts no valid reference,
    // such as '&#;' or '&1;', stays as written, and '<' and '>' stay literal.
    const std::pair<const char*, wxString> cases[] = {
        {"a&b.sh", "a&b.sh"},
        {"AT&amp;T", "AT&T"},
        {"&#65;&#x42;", "AB"},
        {"50 & 60 &", "50 & 60 &"},
        {"&#;&#x;&1;", "&#;&#x;&1;"},
        {"x<y>z", "x<y>z"},
    };
    // SetNodeContent overwrites the one path element each round, while AddChild appends a new
    // child with the same decoding.
    for (const auto& [given, stored] : cases) {
        ASSERT_TRUE(document.SetNodeContent("/config/path", given));
        EXPECT_EQ(document.GetNodeContent("/config/path"), stored) << given;
        EXPECT_EQ(root.AddChild("child", given).GetContent(), stored) << given;
    }
}

TEST(Xml2Document, ParseKeepsTheDeclaredEncodingAndDropsBlankText)
{
    Xml2Document document;
    // The second argument false parses without schema validation; the whitespace-only text between
    // elements is dropped, so a has only b as a child.
    ASSERT_TRUE(document.ParseText("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\n  <b>x</b>\n</a>", false));
    EXPECT_EQ(document.GetEncoding(), "ISO-8859-1");
    EXPECT_EQ(document.GetRoot().ChildCount(), 1);
    Xml2Document undeclared;
    ASSERT_TRUE(undeclared.ParseText("<a><b>x</b></a>", false));
    // Without an XML declaration the encoding stays empty.
    EXPECT_EQ(undeclared.GetEncoding(), "");
    // Text and saved files declare UTF-8 when no encoding is set, so that a
    // signature computed over the text holds for the file.
    EXPECT_EQ(undeclared.ToText(true), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n  <b>x</b>\n</a>\n");
    // ToText(false) writes no indentation or line breaks between elements, but still ends the text
    // with a newline.
    EXPECT_EQ(undeclared.ToText(false), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a><b>x</b></a>\n");
}

TEST(Xml2Document, AFailedParseLeavesAnUnusableDocumentWithNeutralResults)
{
    TempDir dir;
    Xml2Document document;
    // After a failed parse the document has no root, and each operation below returns its failure
    // value instead of acting.
    EXPECT_FALSE(document.ParseText("<a><b></a>", false));
    EXPECT_FALSE(document.IsValid());
    EXPECT_FALSE(document.GetRoot().IsOk());
    // SaveFile returns -1 and creates no file; ToText gives empty text; the setters, Sign and
    // CheckSig return false.
    EXPECT_EQ(document.SaveFile(dir.File("out.xml")), -1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.xml")));
    EXPECT_TRUE(document.ToText(true).empty());
    EXPECT_FALSE(document.CreateNode("/a/b"));
    EXPECT_FALSE(document.SetNodeContent("/a/b", "x"));
    EXPECT_FALSE(document.Sign("pass", ""));
    EXPECT_FALSE(document.CheckSig("pass", ""));
    EXPECT_FALSE(document.ParseFile(dir.File("missing.xml"), false));
    // A later successful parse makes the same object usable again.
    ASSERT_TRUE(document.ParseText("<a/>", false));
    EXPECT_TRUE(document.IsValid());
}

TEST(Xml2Document, SaveFileReplacesTheFileAsAWholeOrNotAtAll)
{
    TempDir dir;
    dir.Write("doc.xml", "original");
    Xml2Document document;
    document.SetRoot(Xml2Node::NewElement("config")).AddChild("a", "1");
    const int written = document.SaveFile(dir.File("doc.xml"));
    // SaveFile's return equals the size of the written file, and the old content 'original' is
    // fully replaced.
    EXPECT_EQ(written, static_cast<int>(dir.Read("doc.xml").size()));
    EXPECT_TRUE(dir.Read("doc.xml").starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n  <a>1</a>"));
    // Saving into a folder that does not exist returns -1.
    EXPECT_EQ(document.SaveFile(dir.File("no-such-folder/doc.xml")), -1);
    // No temporary files are left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(Xml2Node, AttributesAreFoundByLocalNameAndJoinedNotReplaced)
{
    Xml2Document document;
    ASSERT_TRUE(document.ParseText(
        "<r xmlns:x=\"urn:x\" x:kind=\"prefixed\"><e/></r>", false));
    Xml2Node root = document.GetRoot();
    // GetAttribute matches by local name, so 'kind' finds x:kind; the second argument is returned
    // when the attribute is absent.
    EXPECT_EQ(root.GetAttribute("kind"), "prefixed");
    EXPECT_EQ(root.GetAttribute("missing", "fallback"), "fallback");
    EXPECT_TRUE(root.HasAttribute("kind"));
    Xml2Node element = root.FirstChild();
    EXPECT_TRUE(element.SetAttribute("a", "1"));
    // SetAttribute adds another attribute rather than replacing, so setting 'a' twice leaves two
    // 'a' attributes in the output.
    EXPECT_TRUE(element.SetAttribute("a", "2"));
    // The third argument is a namespace prefix; 'x' is declared on the root, while an undeclared
    // prefix makes SetAttribute return false and add nothing.
    EXPECT_TRUE(element.SetAttribute("b", "3", "x"));
    EXPECT_FALSE(element.SetAttribute("c", "4", "nosuchprefix"));
    EXPECT_TRUE(document.ToText(false).Contains("<e a=\"1\" a=\"2\" x:b=\"3\"/>"));
}

TEST(Xml2Node, NavigationKindsAndContent)
{
    Xml2Document document;
    ASSERT_TRUE(document.ParseText("<r><a>one<b>two</b></a><c/></r>", false));
    Xml2Node a = document.GetRoot().FirstChild();
    EXPECT_EQ(a.GetName(), "a");
    // GetContent joins the text of all descendants, 'one' plus 'two'; ChildCount counts the text
    // node as well as the element.
    EXPECT_EQ(a.GetContent(), "onetwo");
    EXPECT_EQ(a.ChildCount(), 2);
    EXPECT_TRUE(a.FirstChild().IsText());
    EXPECT_TRUE(a.FirstChild().NextSibling().IsElement());
    EXPECT_EQ(a.NextSibling().GetName(), "c");
    EXPECT_FALSE(a.NextSibling().NextSibling().IsOk());
    EXPECT_EQ(a.Parent(), document.GetRoot());
    EXPECT_FALSE(document.GetRoot().Parent().IsOk());
    a.SetName("renamed");
    // SetContent replaces all of a's children with plain text, so b disappears from the output.
    a.SetContent("plain");
    EXPECT_TRUE(document.ToText(false).EndsWith("?>\n<r><renamed>plain</renamed><c/></r>\n"));
}

TEST(Xml2Node, CDataAndTextChildren)
{
    Xml2Document document;
    Xml2Node root = document.SetRoot(Xml2Node::NewElement("r"));
    // AddCData writes its text inside CDATA without escaping; with the second argument true,
    // non-ASCII text becomes a character reference, é becoming &#233;.
    root.AddChild("d").AddCData("a<b&c", false);
    root.AddChild("e").AddCData(wxString(L"\u00E9"), true);
    // AddText escapes '<' as &lt; in the output.
    root.AddChild("t").AddText("x<y");
    const wxString text = document.ToText(false);
    EXPECT_TRUE(text.Contains("<d><![CDATA[a<b&c]]></d>")) << text;
    EXPECT_TRUE(text.Contains("<e><![CDATA[&#233;]]></e>")) << text;
    EXPECT_TRUE(text.Contains("<t>x&lt;y</t>")) << text;
}

TEST(Xml2Node, AddCopyPutsTheCopyIntoTheTargetNamespace)
{
    Xml2Document source;
    ASSERT_TRUE(source.ParseText("<report xmlns=\"urn:other\"><page><item a=\"1\">v</item></page></report>", false));
    Xml2Document target;
    target.SetRoot(Xml2Node::NewElement("results"));
    ASSERT_TRUE(target.SetSchemaLocation("Results.xsd"));
    Xml2Node info = target.GetRoot().AddChild("sysinfo");
    // AddCopy deep-copies the source root under sysinfo and moves the copy into the target's
    // namespace, so the prefixed query below finds it and urn:other never appears in the target's
    // text.
    ASSERT_TRUE(info.AddCopy(source.GetRoot()).IsOk());
    const Xml2Node item = target.FindNode("/results/sysinfo/report/page/item");
    ASSERT_TRUE(item.IsOk()) << target.ToText(true);
    EXPECT_EQ(item.GetAttribute("a"), "1");
    EXPECT_FALSE(target.ToText(false).Contains("urn:other"));
}

TEST(Xml2Node, UnlinkedAndDetachedNodesOutliveTheirDocument)
{
    // A node from NewElement belongs to no document and keeps its own children.
    Xml2Node detached = Xml2Node::NewElement("alone");
    detached.AddChild("child", "x");
    Xml2Node unlinked;
    {
        Xml2Document document;
        ASSERT_TRUE(document.ParseText("<r><a><b>text</b></a></r>", false));
        unlinked = document.FindNode("/r/a");
        // Unlink removes a from r, so r ends with no children; the unlinked subtree, including its
        // text, outlives the document destroyed at the closing brace.
        unlinked.Unlink();
        EXPECT_EQ(document.GetRoot().ChildCount(), 0);
    }
    EXPECT_EQ(unlinked.GetContent(), "text");
    EXPECT_EQ(detached.GetContent(), "x");
}

TEST(Xml2Node, LiteralTextComesBackExactlyThroughDecoding)
{
    TempDir dir;
    // FromUTF8 builds the first text from explicit UTF-8 bytes; the others already look like
    // references, which DecodeXmlText must not turn into other text.
    const wxString texts[] = {wxString::FromUTF8("R&D \xC3\xBC \xE6\x9D\xB1\xE4\xBA\xAC"), "AT&amp;T", "&#233;", "plain"};
    Xml2Document document;
    Xml2Node root = document.SetRoot(Xml2Node::NewElement("config"));
    for (const wxString& text : texts) {
        Xml2Node child = root.AddLiteralChild("value", text);
        // Unlike SetAttribute, SetLiteralAttribute replaces an existing attribute, so each child
        // keeps one copy attribute holding the text.
        ASSERT_TRUE(child.SetLiteralAttribute("copy", "old"));
        ASSERT_TRUE(child.SetLiteralAttribute("copy", text));  // replaces
    }
    ASSERT_GT(document.SaveFile(dir.File("doc.xml")), 0);
    Xml2Document reread;
    ASSERT_TRUE(reread.ParseFile(dir.File("doc.xml"), false));
    const Xml2NodeList values = reread.SelectNodes("/config/value");
    ASSERT_EQ(values.size(), std::size(texts));
    for (size_t i = 0; i < values.size(); ++i) {
        // Content and attribute written literally come back as the exact original after decoding,
        // even across a save and reparse.
        EXPECT_EQ(DecodeXmlText(values[i].GetContent()), texts[i]);
        EXPECT_EQ(DecodeXmlText(values[i].GetAttribute("copy")), texts[i]);
    }
    // Text widened from bytes that are not valid UTF-8 passes through DecodeXmlText unchanged.
    EXPECT_EQ(DecodeXmlText(WidenAnsi("\xFF\xFE not UTF-8")), WidenAnsi("\xFF\xFE not UTF-8"));
}
