#pragma once

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
using Key128 = std::array<std::uint8_t, 16>;

struct KeyAndIv {
    Key128 key{};
    Key128 iv{};
};

// Which bytes of a text's UTF-16LE form feed the key derivation: the runner and
// the server take as many bytes as the text has characters (half of the form),
// the result browser takes the whole form.
enum class KeyTextBytes { FirstN, Whole };

// The text as UTF-16LE bytes, two a code unit, no terminator.
std::string Utf16LeBytes(const wxString& text);

// Two lower-case hexadecimal digits per byte, high nibble first.
wxString HexEncode(const std::uint8_t* data, size_t length);
wxString HexEncode(const Bytes& data);

// SHA-1 based derivation, 200 rounds. DeriveKey fails on an empty text,
// DeriveKeyAndIv when either text is empty.
std::optional<Key128> DeriveKey(const wxString& text);
std::optional<KeyAndIv> DeriveKeyAndIv(const wxString& text1, const wxString& text2,
                                       KeyTextBytes form = KeyTextBytes::FirstN);

// SHA-1 over the text's UTF-16LE bytes, as 40 hexadecimal digits.
wxString Sha1Hex(const wxString& text);
// The same as Sha1Hex(WidenAnsi(bytes)), without building the wide text.
wxString Sha1HexOfAnsi(std::string_view bytes);
// SHA-1 over a file's bytes; nothing when the file cannot be read.
std::optional<wxString> Sha1FileHex(const wxString& fileName);

// AES-128, CFB mode with full-block feedback, key and IV from DeriveKeyAndIv
// (FirstN form). The destination is replaced as a whole once decryption is done.
bool DecryptFile(const wxString& source, const wxString& destination,
                 const wxString& keyText, const wxString& ivText);

// Encryption of the text's UTF-16LE bytes with the key and IV of the Whole form;
// the output is as long as the input.
std::optional<Bytes> EncryptText(const wxString& text, const wxString& keyText, const wxString& ivText);
