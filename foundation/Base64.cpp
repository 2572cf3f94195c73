/*
 * Base64 encoding and a strict decoder built on Crypto++. IsWellFormed checks the text's length,
 * alphabet and padding, so only text of the shape the header describes reaches the decoder; empty
 * text passes and decodes to an empty string.
 */
#include "Base64.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>

namespace {

bool IsAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool IsWellFormed(std::string_view text)
{
    if (text.size() % 4 != 0)
        return false;
    size_t padding = 0;
    // At most two trailing "=" count as padding. A third, or one in the middle, fails the alphabet
    // check. Example: "QQ==" → padding 2.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    for (size_t i = 0; i < text.size() - padding; ++i) {
        if (!IsAlphabet(text[i]))
            return false;
    }
    return true;
}

} // namespace

std::string Base64Encode(std::string_view bytes)
{
    std::string encoded;
    // The false argument turns off line breaks; the StringSource is pumped in full during
    // construction.
    CryptoPP::StringSource source(reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size(), true,
                                  new CryptoPP::Base64Encoder(new CryptoPP::StringSink(encoded), false));
    return encoded;
}

std::optional<std::string> Base64DecodeStrict(std::string_view text)
{
    if (!IsWellFormed(text))
        return std::nullopt;
    std::string decoded;
    CryptoPP::StringSource source(reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size(), true,
                                  new CryptoPP::Base64Decoder(new CryptoPP::StringSink(decoded)));
    return decoded;
}
