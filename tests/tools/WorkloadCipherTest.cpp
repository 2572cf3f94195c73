/*
 * Checks the workload cipher end to end. EncryptFile rewrites a file in place into cipher text of
 * the same length that matches a fixed reference, and DecryptFile restores the original from it.
 * An empty key or a missing source makes encryption fail without creating the output file.
 */
#include "CryptoHelpers.h"
#include "WorkloadCipher.h"

#include "TempDir.h"

#include <gtest/gtest.h>

TEST(WorkloadCipher, EncryptsWhatDecryptFileRestores)
{
    TempDir dir;
    const std::string plain = "The quick brown fox jumps over the lazy dog 0123456789!";
    dir.Write("input.txt", plain);
    // Source and destination are the same path, so the plain text is overwritten by the cipher
    // text.
    ASSERT_TRUE(EncryptFile(dir.File("input.txt"), dir.File("input.txt"), "firstkeytext", "secondtext"));
    // Reference cipher text from an independent AES-128-CFB implementation.
    const std::string encrypted = dir.Read("input.txt");
    // The cipher adds no padding, so the cipher text is exactly as long as the plain text.
    ASSERT_EQ(encrypted.size(), plain.size());
    EXPECT_EQ(HexEncode(reinterpret_cast<const std::uint8_t*>(encrypted.data()), encrypted.size()),
              "258613c51e9691e8f401478b16472507c96dde14da4278d233e63342bdb7bb4b"
              "9a7b8f9049ea14fea23a539a1883be4b23061726bfa235");
    ASSERT_TRUE(DecryptFile(dir.File("input.txt"), dir.File("output.txt"), "firstkeytext", "secondtext"));
    EXPECT_EQ(dir.Read("output.txt"), plain);
}

TEST(WorkloadCipher, FailsWithoutKeysOrSource)
{
    TempDir dir;
    dir.Write("input.txt", "x");
    EXPECT_FALSE(EncryptFile(dir.File("input.txt"), dir.File("out"), "", "iv"));
    EXPECT_FALSE(EncryptFile(dir.File("missing"), dir.File("out"), "key", "iv"));
    // Neither failure may leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out")));
}
