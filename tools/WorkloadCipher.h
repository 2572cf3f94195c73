#pragma once

#include <wx/string.h>

// The encryption direction of the workload-file cipher, which only the
// installation builder needs: the programs themselves only decrypt.
// AES-128 in CFB mode with full-block feedback, key and IV derived from the
// two workload key texts exactly as DecryptFile derives them.
bool EncryptFile(const wxString& source, const wxString& destination,
                 const wxString& keyText, const wxString& ivText);
