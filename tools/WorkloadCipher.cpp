/*
 * Encrypts a whole file in memory. It derives the key and IV from the two texts, reads the source
 * in binary mode, and runs AES in CFB mode over the bytes in place. The result goes out through
 * AtomicFile::WriteWhole. The function returns false at the first step that fails, before anything
 * is written.
 */
#include "WorkloadCipher.h"

#include "AnsiCodePage.h"
#include "AtomicFile.h"
#include "CryptoHelpers.h"

#include <cryptopp/aes.h>
#include <cryptopp/modes.h>

#include <fstream>
#include <iterator>

bool EncryptFile(const wxString& source, const wxString& destination,
                 const wxString& keyText, const wxString& ivText)
{
    const std::optional<KeyAndIv> keys = DeriveKeyAndIv(keyText, ivText, KeyTextBytes::FirstN);
    if (!keys)
        return false;
    std::ifstream input(NativeFileName(source), std::ios::binary);
    if (!input)
        return false;
    // The whole file is held in one string; in CFB mode the output is as long as the input, so the
    // encryption can overwrite the same buffer.
    std::string content((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    if (input.bad())
        return false;
    CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption cipher(keys->key.data(), keys->key.size(), keys->iv.data());
    auto* bytes = reinterpret_cast<CryptoPP::byte*>(content.data());
    cipher.ProcessData(bytes, bytes, content.size());
    return AtomicFile::WriteWhole(destination, content);
}
