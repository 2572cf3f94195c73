/*
 * Tests signing in Xml2Document. Sign places a signature element as the last child of the signed
 * node, hashes the indented serialisation while that element holds a placeholder made from the
 * derived key, and then stores the digest. CheckSig repeats the computation wherever the element
 * stands and compares the result. The tests fix what the digest covers: the declaration only when
 * the root is signed, element order and text content. They also fix what it ignores, namely
 * indentation and anything outside a signed node. Finally they cover failures from empty or wrong
 * pass phrases, missing paths, and missing or empty signature elements.
 */
#include "AnsiCodePage.h"
#include "CryptoHelpers.h"
#include "Xml2Document.h"

#include "LogCapture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The pass phrase has 32 characters, of which only the first 16 count for the key, and the last
// pass-phrase check below relies on that.
constexpr char kPass[] = "0123456789abcdefghijklmnopqrstuv";

// Gives the text the signature element holds while the digest is computed, which is the hex of the
// derived key. It dereferences the key, so it needs a non-empty pass phrase.
wxString Placeholder(const wxString& passPhrase)
{
    const auto key = DeriveKey(passPhrase);
    return HexEncode(key->data(), key->size());
}

// As the library hands text out: UTF-8 bytes widened one by one.
wxString ResultsText()
{
    return WidenAnsi("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<results><project>Outside</project><data><version>1.5.1.47</version>"
           "<score id=\"OP\">1000</score><note>caf\xC3\xA9</note></data></results>");
}

} // namespace

TEST(Signature, DigestCoversTheIndentedSerialisationWithThePlaceholder)
{
    Xml2Document document;
    // The encoding makes the serialisation start with the UTF-8 declaration that the expected text
    // includes.
    document.SetEncoding("UTF-8");
    Xml2Node root = document.SetRoot(Xml2Node::NewElement("config"));
    root.AddChild("a", "text");
    ASSERT_TRUE(document.Sign(kPass, ""));
    // The expected text uses two-space indentation, with a newline after the declaration and after
    // the closing root tag. The signature comes after the existing child a.
    const wxString expectedText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n  <a>text</a>\n  <signature>"
                                  + Placeholder(kPass) + "</signature>\n</config>\n";
    EXPECT_EQ(document.GetNodeContent("/config/signature"), Sha1Hex(expectedText));

    ASSERT_TRUE(document.ParseText(ResultsText(), false));
    ASSERT_TRUE(document.Sign(kPass, "/results/data"));
    // Below the root only the node is covered, without declaration; the
    // stored bytes of "é" hash as two widened characters.
    const wxString expectedNode = wxString("<data>\n  <version>1.5.1.47</version>\n  <score id=\"OP\">1000</score>\n"
                                           "  <note>caf") + wxString(L"\u00C3\u00A9") + "</note>\n  <signature>"
                                  + Placeholder(kPass) + "</signature>\n</data>";
    EXPECT_EQ(document.GetNodeContent("/results/data/signature"), Sha1Hex(expectedNode));
}

TEST(Signature, HoldsAfterSaveReadAndReindentingButNotAfterAnyTextChange)
{
    TempDir dir;
    Xml2Document document;
    ASSERT_TRUE(document.ParseText(ResultsText(), false));
    ASSERT_TRUE(document.Sign(kPass, ""));
    ASSERT_GT(document.SaveFile(dir.File("signed.xml")), 0);

    Xml2Document reread;
    ASSERT_TRUE(reread.ParseFile(dir.File("signed.xml"), false));
    EXPECT_TRUE(reread.CheckSig(kPass, ""));

    // xmllint reformats the file with its own indentation, and sed then adds a tab and a space to
    // every line after the first. Only the white space between elements changes, and the next
    // assertion makes sure the file really differs.
    const std::string command = "xmllint --format --noblanks " + dir.File("signed.xml") + " | sed '2,$s/^/\t /' > "
                                + dir.File("reindented.xml");
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_NE(dir.Read("reindented.xml"), dir.Read("signed.xml"));
    ASSERT_TRUE(reread.ParseFile(dir.File("reindented.xml"), false));
    EXPECT_TRUE(reread.CheckSig(kPass, ""));

    const std::string original = dir.Read("signed.xml");
    // Flipping the low bit of each value's second character changes one byte, for example
    // "Outside" becomes "Otside" and "OP" becomes "NP". Each such text change must break the
    // signature.
    for (const char* text : {"Outside", "1.5.1.47", "1000", "\"OP\""}) {
        std::string changed = original;
        const size_t at = changed.find(text);
        ASSERT_NE(at, std::string::npos);
        changed[at + 1] ^= 1;
        ASSERT_TRUE(reread.ParseText(WidenAnsi(changed), false)) << text;
        EXPECT_FALSE(reread.CheckSig(kPass, "")) << "changed " << text;
    }
}

TEST(Signature, ANodeSignatureIgnoresEverythingOutsideTheNode)
{
    Xml2Document document;
    ASSERT_TRUE(document.ParseText(ResultsText(), false));
    ASSERT_TRUE(document.Sign(kPass, "/results/data"));
    // The signature element must end up as the last child of the signed node, which is checked
    // through the underlying libxml2 node.
    EXPECT_EQ(document.FindNode("/results/data").Handle()->last, document.FindNode("/results/data/signature").Handle());
    // An edit outside the signed node leaves its signature valid, while an edit inside it breaks
    // the signature.
    document.SetNodeContent("/results/project", "Changed outside");
    EXPECT_TRUE(document.CheckSig(kPass, "/results/data"));
    document.SetNodeContent("/results/data/version", "1.5.1.48");
    EXPECT_FALSE(document.CheckSig(kPass, "/results/data"));
}

TEST(Signature, AFileWithoutDeclarationVerifiesAfterSigningAndSaving)
{
    TempDir dir;
    Xml2Document document;
    // The source has no declaration, yet the saved file must still verify once it is read back.
    ASSERT_TRUE(document.ParseText("<config><a>1</a></config>", false));
    ASSERT_TRUE(document.Sign(kPass, ""));
    ASSERT_GT(document.SaveFile(dir.File("a.xml")), 0);
    Xml2Document reread;
    ASSERT_TRUE(reread.ParseFile(dir.File("a.xml"), false));
    EXPECT_TRUE(reread.CheckSig(kPass, ""));
}

TEST(Signature, ASignatureNotInLastPlaceStillHoldsAndSigningMovesIt)
{
    Xml2Document document;
    ASSERT_TRUE(document.ParseText("<r><a>1</a><b>2</b></r>", false));
    ASSERT_TRUE(document.Sign(kPass, ""));
    const wxString digest = document.GetNodeContent("/r/signature");
    // Moving the signature changes what its digest covers.
    Xml2Document moved;
    ASSERT_TRUE(moved.ParseText("<r><signature>" + digest + "</signature><a>1</a><b>2</b></r>", false));
    EXPECT_FALSE(moved.CheckSig(kPass, "")) << "the digest covers the order of elements";

    Xml2Document first;
    // Signing a document whose signature element comes first moves that element to the end.
    ASSERT_TRUE(first.ParseText("<r><signature>x</signature><a>1</a><b>2</b></r>", false));
    ASSERT_TRUE(first.Sign(kPass, ""));
    EXPECT_EQ(first.GetRoot().FirstChild().GetName(), "a");
    EXPECT_EQ(wxString(reinterpret_cast<const char*>(first.GetRoot().Handle()->last->name)), "signature");
    // CheckSig must not move the element back or alter the serialised text in any way.
    const wxString before = first.ToText(true);
    EXPECT_TRUE(first.CheckSig(kPass, ""));
    EXPECT_EQ(first.ToText(true), before) << "checking leaves the document as it was";
}

TEST(Signature, CheckingWorksWhereverTheSignatureStands)
{
    // A signature computed with the element in the middle verifies there.
    Xml2Document document;
    // Builds a valid signature in the middle by hand: the placeholder goes in first, then the
    // digest of the whole indented text replaces it.
    ASSERT_TRUE(document.ParseText("<r><a>1</a><signature>" + Placeholder(kPass) + "</signature><b>2</b></r>", false));
    const wxString digest = Sha1Hex(document.ToText(true));
    document.FindNode("/r/signature").SetContent(digest);
    EXPECT_TRUE(document.CheckSig(kPass, ""));
    EXPECT_EQ(document.GetRoot().FirstChild().NextSibling().GetName(), "signature");
}

TEST(Signature, ADuplicateSignatureElementDoesNotBreakSigning)
{
    Xml2Document document;
    // There are two old signature elements here, and signing must leave exactly one.
    ASSERT_TRUE(document.ParseText("<r><signature>old</signature><a>1</a><signature>older</signature></r>", false));
    ASSERT_TRUE(document.Sign(kPass, ""));
    EXPECT_EQ(document.SelectNodes("/r/signature").size(), 1u);
    EXPECT_TRUE(document.CheckSig(kPass, ""));
}

TEST(Signature, PassPhrasesAndMissingPieces)
{
    Xml2Document document;
    ASSERT_TRUE(document.ParseText(ResultsText(), false));
    EXPECT_FALSE(document.Sign("", ""));
    ASSERT_TRUE(document.Sign(kPass, ""));
    // An empty pass phrase never verifies, just as it cannot sign.
    EXPECT_FALSE(document.CheckSig("", ""));
    EXPECT_FALSE(document.CheckSig("another pass phrase, other bytes", ""));
    // Only the first N bytes of the UTF-16LE form count: 16 characters here.
    EXPECT_TRUE(document.CheckSig("0123456789abcdefXXXXXXXXXXXXXXXX", ""));

    LogCapture log;
    // A path that matches nothing makes Sign fail and logs an error naming that path.
    EXPECT_FALSE(document.Sign(kPass, "/results/nothing"));
    EXPECT_TRUE(log.Has(wxLOG_Error, "Xml2Document::Sign() Cannot find path /results/nothing"));
    EXPECT_FALSE(document.CheckSig(kPass, "/results/nothing"));
    EXPECT_FALSE(document.CheckSig(kPass, "/results/data")) << "data has no signature element";
    // An empty signature element never verifies.
    ASSERT_TRUE(document.ParseText("<r><signature/></r>", false));
    EXPECT_FALSE(document.CheckSig(kPass, ""));
}
