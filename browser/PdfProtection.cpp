/*
 * Makes a project's owner password and encrypts a PDF with qpdf. OwnerPasswordFor encrypts the
 * project name with the key texts and turns the cipher bytes into Base64 text. Protect reads the
 * plain PDF from memory and writes it back to memory with revision 4 encryption and an empty user
 * password. Any qpdf exception becomes a logged false.
 */
#include "PdfProtection.h"

#include <Base64.h>
#include <CryptoHelpers.h>
#include <KeyText.h>

#include <wx/log.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

std::optional<std::string> PdfProtection::OwnerPasswordFor(const wxString& projectName)
{
    const std::optional<Bytes> cipher =
        EncryptText(projectName, GetKeyText(kWorkloadKeyText), GetKeyText(kWorkloadIvText));
    if (!cipher) {
        wxLogError("%s: cannot derive the document's owner password", "PdfProtection::OwnerPasswordFor");
        return std::nullopt;
    }
    // Base64 turns the raw cipher bytes, which may include zero bytes, into printable text that
    // Protect can safely pass on through c_str().
    return Base64Encode(std::string_view(reinterpret_cast<const char*>(cipher->data()), cipher->size()));
}

bool PdfProtection::Protect(const std::string& plain, const std::string& ownerPassword, std::string& protectedPdf)
{
    try {
        QPDF document;
        // With warnings suppressed, only an exception stops the call; problems qpdf can recover
        // from are not reported.
        document.setSuppressWarnings(true);
        // "report" is only the description qpdf uses for this buffer in its messages.
        document.processMemoryFile("report", plain.data(), plain.size());

        QPDFWriter writer(document);
        writer.setOutputMemory();
        // The empty first argument is the user password, so the document opens without one; the
        // owner password is needed for the changes these flags refuse.
        writer.setR4EncryptionParametersInsecure(
            "", ownerPassword.c_str(),
            false,            // accessibility
            true,             // extract (copy)
            false,            // assemble
            false,            // annotate and form
            false,            // form filling
            false,            // other modifications
            qpdf_r3p_full,    // printing
            true,             // encrypt metadata
            true);            // AES
        writer.write();
        // getBuffer passes ownership of the buffer to the caller, and unique_ptr frees it on every
        // path after this line.
        std::unique_ptr<Buffer> buffer(writer.getBuffer());
        protectedPdf.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
        return true;
    } catch (const std::exception& error) {
        wxLogError("%s: cannot protect the document: %s", "PdfProtection::Protect", error.what());
        return false;
    }
}
