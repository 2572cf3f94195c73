/*
 * Checks the crypto helpers against fixed reference outputs: hex encoding, UTF-16LE conversion,
 * key and IV derivation from key texts, SHA-1 digests of text and files, AES-128-CFB decryption of
 * a file, and encryption of text. The derivation tests fix the rule that by default only the first
 * N bytes of a key text's UTF-16LE form count, while KeyTextBytes::Whole and EncryptText use the
 * whole text. Each failing case, such as an empty key text, a missing file or an unwritable
 * destination, must give an empty or false result.
 */
#include "CryptoHelpers.h"

#include "TempDir.h"

#include <gtest/gtest.h>

// Expected values were computed with an independent implementation of the
// derivation (Python hashlib) and of AES-128-CFB (pyca/cryptography).

namespace {

// Turns each pair of hex digits into one byte. A trailing odd digit is ignored because the loop
// needs i + 1 in range, so "abc" gives the single byte 0xab.
std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

} // namespace

TEST(CryptoHelpers, HexEncodeIsLowerCaseHighNibbleFirst)
{
    const Bytes bytes = {0x00, 0x0f, 0xa5, 0xff};
    EXPECT_EQ(HexEncode(bytes), "000fa5ff");
}

TEST(CryptoHelpers, Utf16LeUsesSurrogatePairsBeyondTheBasicPlane)
{
    // U+00E9 is one unit, written E9 00. U+1F600 becomes the surrogates D83D and DE00, each
    // written low byte first, which makes eight bytes in all.
    EXPECT_EQ(Utf16LeBytes(wxString(L"A\u00E9\U0001F600")), std::string("A\0\xE9\0\x3D\xD8\x00\xDE", 8));
}

TEST(CryptoHelpers, DeriveKeyMatchesTheReferenceAndUsesOnlyTheFirstNBytes)
{
    EXPECT_EQ(HexEncode(DeriveKey("passphrase")->data(), 16), "1951209d2f0a2c12796549ea3502583b");
    EXPECT_EQ(HexEncode(DeriveKey(wxString(L"k\u00E9y"))->data(), 16), "efb932f087ede1c9c6163ec097a3b50e");
    // 32-character ASCII texts that agree in their first 16 characters give the same key.
    EXPECT_EQ(*DeriveKey("0123456789abcdefAAAAAAAAAAAAAAAA"), *DeriveKey("0123456789abcdefBBBBBBBBBBBBBBBB"));
    // Changing the 16th character does change the key, so the cut falls right after 16 characters,
    // that is 32 UTF-16LE bytes.
    EXPECT_NE(*DeriveKey("0123456789abcdeXAAAAAAAAAAAAAAAA"), *DeriveKey("0123456789abcdefAAAAAAAAAAAAAAAA"));
    // An empty key text gives no key at all rather than a key derived from nothing.
    EXPECT_FALSE(DeriveKey(""));
}

TEST(CryptoHelpers, DeriveKeyAndIvInBothForms)
{
    // Both texts are shorter than 16 characters, yet the default form and the Whole form give
    // different keys and IVs, so the two forms are not interchangeable even for short texts.
    const auto firstN = DeriveKeyAndIv("firstkeytext", "secondtext");
    ASSERT_TRUE(firstN);
    EXPECT_EQ(HexEncode(firstN->key.data(), 16), "057761cfa174a7c60c389dc6c6c31aee");
    EXPECT_EQ(HexEncode(firstN->iv.data(), 16), "1439bc3c2f2e68224bb93995cf0bae2d");
    const auto whole = DeriveKeyAndIv("firstkeytext", "secondtext", KeyTextBytes::Whole);
    ASSERT_TRUE(whole);
    EXPECT_EQ(HexEncode(whole->key.data(), 16), "92be0a26dbe4b49a9f0c926d01bf506a");
    EXPECT_EQ(HexEncode(whole->iv.data(), 16), "4566b54fea67f2c8349b6bc29309301f");
    // If either text is empty, the whole derivation fails.
    EXPECT_FALSE(DeriveKeyAndIv("", "x"));
    EXPECT_FALSE(DeriveKeyAndIv("x", ""));
}

TEST(CryptoHelpers, Sha1HexHashesUtf16LeAndAgreesWithTheAnsiShortcut)
{
    // Sha1Hex hashes the UTF-16LE bytes of the text, which is why "abc" here does not give the
    // well-known ASCII digest seen in the file test below.
    EXPECT_EQ(Sha1Hex("abc"), "9f04f41a848514162050e3d68c1a7abb441dc2b5");
    EXPECT_EQ(Sha1Hex(wxString(L"\u00E9\u4E2D\U0001F600")), "3a4d5a6bc05f05fe82d0abf7234ad4c8abff22a8");
    // Because 7 is odd, i * 7 wraps through all 256 byte values. Widening each byte to one UTF-16
    // unit, from 0 to 255, must hash the same as the ANSI shortcut does over all 20000 bytes.
    std::string bytes;
    for (int i = 0; i < 20000; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    std::wstring widened;
    for (unsigned char c : bytes)
        widened.push_back(c);
    EXPECT_EQ(Sha1HexOfAnsi(bytes), Sha1Hex(wxString(widened)));
}

TEST(CryptoHelpers, Sha1FileHexHashesTheBytesOrFails)
{
    TempDir dir;
    dir.Write("abc.txt", "abc");
    // A file is hashed as its raw bytes, so the three bytes "abc" give the standard SHA-1 of
    // "abc".
    EXPECT_EQ(*Sha1FileHex(dir.File("abc.txt")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_FALSE(Sha1FileHex(dir.File("missing.txt")));
}

TEST(CryptoHelpers, DecryptFileReversesAes128CfbOfAnOddLength)
{
    TempDir dir;
    // The ciphertext is 55 bytes (32 + 23), which is not a multiple of the 16-byte AES block. CFB
    // needs no padding, so the output matches the 55-character plaintext.
    dir.Write("input.enc", FromHex("258613c51e9691e8f401478b16472507c96dde14da4278d233e63342bdb7bb4b"
                                   "9a7b8f9049ea14fea23a539a1883be4b23061726bfa235"));
    // The destination starts out longer than the plaintext. This shows that it is truncated, not
    // partly overwritten.
    dir.Write("output.txt", "old content that is longer than the new one, and must go entirely");
    ASSERT_TRUE(DecryptFile(dir.File("input.enc"), dir.File("output.txt"), "firstkeytext", "secondtext"));
    EXPECT_EQ(dir.Read("output.txt"), "The quick brown fox jumps over the lazy dog 0123456789!");
}

TEST(CryptoHelpers, DecryptFileFailsWithoutTouchingTheDestination)
{
    TempDir dir;
    dir.Write("output.txt", "keep me");
    // There are three different failure causes: a missing input, an empty key text, and a
    // destination inside a missing folder. Each one must leave output.txt as it was.
    EXPECT_FALSE(DecryptFile(dir.File("missing.enc"), dir.File("output.txt"), "a", "b"));
    dir.Write("input.enc", "x");
    EXPECT_FALSE(DecryptFile(dir.File("input.enc"), dir.File("output.txt"), "", "b"));
    EXPECT_FALSE(DecryptFile(dir.File("input.enc"), dir.File("no-such-folder/out.txt"), "a", "b"));
    EXPECT_EQ(dir.Read("output.txt"), "keep me");
}

TEST(CryptoHelpers, EncryptTextUsesTheWholeTextsAndKeepsTheLength)
{
    const auto encrypted = EncryptText("Project X", "firstkeytext", "secondtext");
    ASSERT_TRUE(encrypted);
    // The result is 18 bytes for 9 characters. This fits encrypting the UTF-16LE form with no
    // padding.
    EXPECT_EQ(HexEncode(*encrypted), "d4e39d998c58e6e5d5a302904d0770d31ce5");
    EXPECT_FALSE(EncryptText("Project X", "", "secondtext"));
}
