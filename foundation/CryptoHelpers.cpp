/*
 * Implements the SHA-1 key derivation, hashing and AES-CFB helpers. Text enters as UTF-16LE bytes.
 * KeyInput takes all of those bytes or the first half, Derive stretches them over 200 SHA-1
 * rounds, and DeriveKeyAndIv splits 32 derived bytes into key and IV for DecryptFile and
 * EncryptText. Temporary copies of key material and plaintext are wiped with explicit_bzero before
 * release, and FilePtr closes files on every return path.
 */
#include "CryptoHelpers.h"

#include "AnsiCodePage.h"
#include "AtomicFile.h"

#include <cryptopp/aes.h>
#include <cryptopp/modes.h>
#include <cryptopp/secblock.h>
#include <cryptopp/sha.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kDerivationRounds = 200;
constexpr size_t kDigestSize = CryptoPP::SHA1::DIGESTSIZE;

// Derives `length` bytes from the input; see DeriveKey.
CryptoPP::SecByteBlock Derive(const std::uint8_t* input, size_t inputLength, size_t length)
{
    // Rounded up to whole 20-byte digests: length 16 gives 20, and length 32 gives 40, filled by
    // two blocks at offsets 0 and 20.
    const size_t bufferLength = (length + kDigestSize - 1) / kDigestSize * kDigestSize;
    CryptoPP::SecByteBlock buffer(bufferLength);
    CryptoPP::SecByteBlock previous(bufferLength);
    CryptoPP::SHA1 sha;
    for (size_t offset = 0; offset < length; offset += kDigestSize) {
        // Each block is prefixed by its byte offset as two big-endian bytes, not by its index. The
        // block at offset 20 hashes {0, 20} first, so blocks over the same input differ.
        const std::uint8_t counter[2] = {static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(offset & 255)};
        sha.Update(counter, sizeof counter);
        sha.Update(input, inputLength);
        sha.Final(buffer.data() + offset);
    }
    // Round 0 is the loop above. The other 199 rounds rehash the whole previous buffer block by
    // block with the same offset prefix, including bytes beyond length.
    for (int round = 1; round < kDerivationRounds; ++round) {
        // The copy is needed because buffer is overwritten block by block while every block hashes
        // all of the previous round.
        previous = buffer;
        for (size_t offset = 0; offset < bufferLength; offset += kDigestSize) {
            const std::uint8_t counter[2] = {static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(offset & 255)};
            sha.Update(counter, sizeof counter);
            sha.Update(previous.data(), bufferLength);
            sha.Final(buffer.data() + offset);
        }
    }
    // Only the first length bytes are returned; for length 16, the last 4 bytes of the 20-byte
    // buffer are dropped.
    buffer.resize(length);
    return buffer;
}

// The bytes of a text that feed the derivation, in the given form.
CryptoPP::SecByteBlock KeyInput(const wxString& text, KeyTextBytes form)
{
    std::string utf16 = Utf16LeBytes(text);
    // For text with no character above U+FFFF, half the size equals the character count. "abc"
    // encodes to six bytes, and FirstN keeps three: 'a', 0, 'b'.
    const size_t used = form == KeyTextBytes::Whole ? utf16.size() : utf16.size() / 2;
    CryptoPP::SecByteBlock input(reinterpret_cast<const std::uint8_t*>(utf16.data()), used);
    // The full encoded copy is wiped; only the selected bytes survive, in the SecByteBlock.
    explicit_bzero(utf16.data(), utf16.size());
    return input;
}

wxString DigestToHex(CryptoPP::SHA1& sha)
{
    std::uint8_t digest[kDigestSize];
    sha.Final(digest);
    return HexEncode(digest, sizeof digest);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenForReading(const wxString& fileName)
{
    return FilePtr(std::fopen(NativeFileName(fileName).c_str(), "rb"));
}

} // namespace

std::string Utf16LeBytes(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length() * 2);
    auto put = [&bytes](std::uint32_t unit) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
    };
    for (wxUniChar c : text) {
        std::uint32_t code = c.GetValue();
        // Code points above U+FFFF become a surrogate pair. U+1F600 minus 0x10000 is 0xF600,
        // giving 0xD83D and then 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            put(0xD800 + (code >> 10));
            put(0xDC00 + (code & 0x3FF));
        } else {
            put(code);
        }
    }
    return bytes;
}

wxString HexEncode(const std::uint8_t* data, size_t length)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        // High nibble first: byte 0xA7 gives "a" then "7".
        hex.push_back(kDigits[data[i] >> 4]);
        hex.push_back(kDigits[data[i] & 0x0F]);
    }
    return wxString::FromAscii(hex.c_str());
}

wxString HexEncode(const Bytes& data)
{
    return HexEncode(data.data(), data.size());
}

std::optional<Key128> DeriveKey(const wxString& text)
{
    if (text.empty())
        return std::nullopt;
    const CryptoPP::SecByteBlock input = KeyInput(text, KeyTextBytes::FirstN);
    const CryptoPP::SecByteBlock derived = Derive(input.data(), input.size(), 16);
    Key128 key{};
    std::copy(derived.begin(), derived.end(), key.begin());
    return key;
}

std::optional<KeyAndIv> DeriveKeyAndIv(const wxString& text1, const wxString& text2, KeyTextBytes form)
{
    if (text1.empty() || text2.empty())
        return std::nullopt;
    CryptoPP::SecByteBlock input = KeyInput(text1, form);
    // The inputs are concatenated with text1 first, so swapping the two texts gives a different
    // key and IV.
    input += KeyInput(text2, form);
    const CryptoPP::SecByteBlock derived = Derive(input.data(), input.size(), 32);
    KeyAndIv result;
    // Bytes 0 to 15 form the key and bytes 16 to 31 the IV.
    std::copy(derived.begin(), derived.begin() + 16, result.key.begin());
    std::copy(derived.begin() + 16, derived.end(), result.iv.begin());
    return result;
}

wxString Sha1Hex(const wxString& text)
{
    const std::string bytes = Utf16LeBytes(text);
    CryptoPP::SHA1 sha;
    sha.Update(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return DigestToHex(sha);
}

wxString Sha1HexOfAnsi(std::string_view bytes)
{
    // Each byte widens to one character below 256, i.e. to the pair (byte, 0).
    CryptoPP::SHA1 sha;
    std::uint8_t wide[8192];
    while (!bytes.empty()) {
        // Each input byte takes two slots, so a piece holds at most 4096 input bytes. 10000 bytes
        // go in pieces of 4096, 4096 and 1808.
        const size_t piece = std::min(bytes.size(), sizeof wide / 2);
        for (size_t i = 0; i < piece; ++i) {
            wide[2 * i] = static_cast<std::uint8_t>(bytes[i]);
            wide[2 * i + 1] = 0;
        }
        sha.Update(wide, 2 * piece);
        bytes.remove_prefix(piece);
    }
    return DigestToHex(sha);
}

std::optional<wxString> Sha1FileHex(const wxString& fileName)
{
    const FilePtr file = OpenForReading(fileName);
    if (!file)
        return std::nullopt;
    CryptoPP::SHA1 sha;
    std::uint8_t piece[65536];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, file.get())) > 0)
        sha.Update(piece, n);
    // fread returns 0 both at end of file and on error; ferror tells them apart, and a read error
    // gives no digest.
    if (std::ferror(file.get()))
        return std::nullopt;
    return DigestToHex(sha);
}

bool DecryptFile(const wxString& source, const wxString& destination,
                 const wxString& keyText, const wxString& ivText)
{
    const std::optional<KeyAndIv> keys = DeriveKeyAndIv(keyText, ivText, KeyTextBytes::FirstN);
    if (!keys)
        return false;
    const FilePtr input = OpenForReading(source);
    if (!input)
        return false;
    // Decrypted bytes go to an AtomicFile; the destination is replaced only by the Commit at the
    // end, after the whole input has been read without error.
    AtomicFile output(destination);
    if (!output.IsOpen())
        return false;
    CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption cipher(keys->key.data(), keys->key.size(), keys->iv.data());
    std::uint8_t piece[65536];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, input.get())) > 0) {
        // Decrypts in place. The CFB cipher keeps its feedback state between calls, so 64 KiB
        // pieces give the same bytes as one pass over the whole file.
        cipher.ProcessData(piece, piece, n);
        if (!output.Write(std::string_view(reinterpret_cast<const char*>(piece), n)))
            return false;
    }
    // Wipes the last plaintext piece left in the stack buffer.
    explicit_bzero(piece, sizeof piece);
    return !std::ferror(input.get()) && output.Commit();
}

std::optional<Bytes> EncryptText(const wxString& text, const wxString& keyText, const wxString& ivText)
{
    // Whole form, unlike DecryptFile's FirstN, so the same two texts give a different key here
    // than there.
    const std::optional<KeyAndIv> keys = DeriveKeyAndIv(keyText, ivText, KeyTextBytes::Whole);
    if (!keys)
        return std::nullopt;
    std::string plain = Utf16LeBytes(text);
    // CFB needs no padding, so the output has one byte per input byte.
    Bytes encrypted(plain.size());
    CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption cipher(keys->key.data(), keys->key.size(), keys->iv.data());
    cipher.ProcessData(encrypted.data(), reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size());
    explicit_bzero(plain.data(), plain.size());
    return encrypted;
}
