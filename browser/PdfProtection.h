#pragma once

#include <wx/string.h>

#include <optional>
#include <string>

// Protects a PDF with AES-128 (security handler revision 4): it opens without
// a password, allows printing and copying text, and refuses every other change
// without the owner password.
class PdfProtection {
public:
    // The owner password of a project's documents: the project name encrypted
    // with the result browser's key texts, in Base64. Nothing when the key
    // texts cannot be used.
    static std::optional<std::string> OwnerPasswordFor(const wxString& projectName);

    // Encrypts the PDF in plain into protectedPdf; false (logged) when plain
    // is not a readable PDF or writing fails.
    static bool Protect(const std::string& plain, const std::string& ownerPassword, std::string& protectedPdf);
};
