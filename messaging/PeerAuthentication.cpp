/*
 * Reads the harness port and shared key from the environment and computes the values of the peer
 * handshake. NewNonce gives the server a random challenge. Answer turns a key and nonce into a
 * lowercase-hex HMAC-SHA256 that the controller sends back. Verify recomputes that answer on the
 * server side and compares it with the one received. Text is turned into UTF-8 bytes before
 * hashing, so both ends hash the same bytes for the same string.
 */
#include "PeerAuthentication.h"

#include "UserHarnessKey.h"

#include <cryptopp/hmac.h>
#include <cryptopp/misc.h>
#include <cryptopp/osrng.h>
#include <cryptopp/sha.h>

#include <wx/log.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>

namespace {

// Binds the answer to this protocol, so that it is useless anywhere else the
// same key might be used.
constexpr char kAnswerLabel[] = "Tarvik 2014 harness peer";

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

// Each byte becomes two lowercase digits, high nibble first, so 0xA5 gives "a5" and the text is
// twice as long as the data.
std::string Hex(const unsigned char* data, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 0x0F];
    }
    return text;
}

}  // namespace

unsigned short HarnessPort()
{
    wxString text;
    if (!wxGetEnv("BENCHMARK_HARNESS_PORT", &text) || text.empty())
        return PeerAuthentication::kDefaultPort;
    unsigned long port = 0;
    // Text that is not wholly a base-10 number is refused, and so are 0 and anything past 65535,
    // so "70000" falls back to the default with a warning.
    if (!text.ToULong(&port, 10) || port == 0 || port > 65535) {
        wxLogWarning("%s: BENCHMARK_HARNESS_PORT \"%s\" is not a port number, using %d", "HarnessPort",
                     text, static_cast<int>(PeerAuthentication::kDefaultPort));
        return PeerAuthentication::kDefaultPort;
    }
    return static_cast<unsigned short>(port);
}

namespace PeerAuthentication {

wxString HarnessKey()
{
    wxString key;
    if (wxGetEnv("BENCHMARK_HARNESS_KEY", &key) && !key.empty())
        return key;
    wxString file;
    if (wxGetEnv("BENCHMARK_HARNESS_KEY_FILE", &file) && !file.empty())
        return UserHarnessKey::ReadGiven(file.utf8_string());
    return UserHarnessKey::Get();
}

bool HarnessKeyIsShared()
{
    wxString key;
    return (wxGetEnv("BENCHMARK_HARNESS_KEY", &key) && !key.empty())
           || (wxGetEnv("BENCHMARK_HARNESS_KEY_FILE", &key) && !key.empty());
}

wxString NewNonce()
{
    unsigned char bytes[32];
    CryptoPP::AutoSeededRandomPool random;
    random.GenerateBlock(bytes, sizeof bytes);
    return wxString::FromAscii(Hex(bytes, sizeof bytes).c_str());
}

wxString Answer(const wxString& key, const wxString& nonce)
{
    const std::string keyBytes = Utf8(key);
    // The label and nonce are joined with a NUL byte and the key bytes key the HMAC, so the digest
    // depends on all three.
    const std::string message = std::string(kAnswerLabel) + '\0' + Utf8(nonce);
    CryptoPP::HMAC<CryptoPP::SHA256> hmac(reinterpret_cast<const CryptoPP::byte*>(keyBytes.data()),
                                          keyBytes.size());
    CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
    hmac.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(message.data()), message.size());
    return wxString::FromAscii(Hex(digest, sizeof digest).c_str());
}

bool Verify(const wxString& key, const wxString& nonce, const wxString& answer)
{
    const std::string expected = Utf8(Answer(key, nonce));
    const std::string given = Utf8(answer);
    // Differing lengths are rejected before the byte comparison, which needs equal-length buffers.
    // The expected text is always 64 hex digits, so an empty answer fails here.
    if (given.size() != expected.size())
        return false;
    return CryptoPP::VerifyBufsEqual(reinterpret_cast<const CryptoPP::byte*>(expected.data()),
                                     reinterpret_cast<const CryptoPP::byte*>(given.data()), expected.size());
}

bool IsLoopbackAddress(const wxString& address)
{
    return address.StartsWith("127.");
}

}  // namespace PeerAuthentication
