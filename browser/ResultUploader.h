#pragma once

#include "UploadOutcome.h"

#include <wx/string.h>

#include <cstddef>
#include <string>
#include <string_view>

// Submits a results file to the maker's result upload server in two HTTP
// POST requests on plain TCP connections: the first announces the upload
// with the API key and the file size and obtains a token, the second carries
// the token and the URL-encoded file. The exchange is blocking and knows
// nothing of windows: Submit returns what the window has to show.
//
// Settings: BENCHMARK_UPLOAD_HOST, "host" or "host:port" (port 80 unless
// given), and BENCHMARK_UPLOAD_API_KEY. The API key is never logged. Only the
// configured host is ever contacted; nothing in an answer can redirect it.
class ResultUploader {
public:
    static constexpr const char* kHostSetting = "BENCHMARK_UPLOAD_HOST";
    static constexpr const char* kApiKeySetting = "BENCHMARK_UPLOAD_API_KEY";
    static constexpr const char* kDefaultHost = "upload.velmora.com";
    static constexpr const char* kDefaultApiKey = "qz_7305";
    static constexpr unsigned short kDefaultPort = 80;
    static constexpr const char* kRequestPath = "/results/upload/upload.php";
    // Only this much of each answer is examined.
    static constexpr std::size_t kResponseLimit = 1000;

    // The texts of the outcomes.
    static constexpr const char* kNoInternetText = "Please connect to internet and retry.";
    static constexpr const char* kFirstHostNotFoundText = "Host not found";
    static constexpr const char* kSecondHostNotFoundText = "host not found";
    static constexpr const char* kFirstConnectFailedText = "Server connection failed.";
    static constexpr const char* kSecondConnectFailedText = "server connection failed.";
    static constexpr const char* kSendFailedText = "Error sending request.";
    static constexpr const char* kNoAnswerText = "The upload server did not answer.";
    static constexpr const char* kNoStatusMessageText = "The upload server's answer holds no status message.";
    static constexpr const char* kNoTokenText = "The upload server accepted the upload but sent no upload token.";
    static constexpr const char* kFileUnreadableText = "The results file could not be read.";

    // Probes the internet connection, announces the file, and sends it when
    // the server hands out a token.
    UploadOutcome Submit(const wxString& fileName) const;

    // Every byte as "%" and two lower-case hex digits, except "-", "_", "."
    // and "~", which stay as they are.
    static std::string UrlEncode(std::string_view bytes);
    // The file's bytes as a text-mode read delivers them: each CR LF pair
    // becomes a single LF.
    static bool ReadAsText(const wxString& fileName, std::string& content);
    // The two requests, byte for byte.
    static std::string AnnounceRequest(std::string_view hostHeader, std::string_view apiKey, std::size_t fileSize);
    static std::string FileRequest(std::string_view hostHeader, std::string_view token, std::string_view encodedFile);
    // The text between the first open marker and the next close marker.
    static bool FindBetween(std::string_view text, std::string_view open, std::string_view close,
                            std::string& between);
    // A status message as the window shows it: the locale's multibyte
    // conversion, else UTF-8, else one character per byte.
    static wxString StatusText(const std::string& bytes);

private:
    struct Server {
        std::string host;
        unsigned short port = kDefaultPort;
        std::string hostHeader;
    };
    enum class Stage { Announce, File };

    static bool ConfiguredServer(Server& server);
    static std::string ConfiguredApiKey();
    // Opens a connection for the stage or fills the outcome with the failure.
    bool Open(const Server& server, Stage stage, class UploadConnection& connection, UploadOutcome& outcome) const;
    static UploadOutcome Outcome(UploadOutcome::Kind kind, UploadOutcome::Channel channel, const wxString& text);
    static UploadOutcome SendFailed();
    static UploadOutcome FromAnswer(const std::string& response, UploadOutcome::Kind kind);
};
