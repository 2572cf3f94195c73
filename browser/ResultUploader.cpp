/*
 * Runs the two-step results upload and turns each way it can end into an UploadOutcome. Submit
 * checks connectivity and reads the file with CR LF pairs collapsed. It then resolves the host
 * setting and opens one connection for the announcement. Only when that answer carries the success
 * marker and a non-empty token does it open a second connection for the URL-encoded file. The
 * request builders, FindBetween and StatusText are static and keep no state, so they can be
 * exercised without a network. Outcomes in the error-log and standard-output channels are written
 * here before returning; message-box and notice outcomes are left for the window to show.
 */
#include "ResultUploader.h"

#include "AnsiCodePage.h"
#include "InternetProbe.h"
#include "UploadConnection.h"

#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Plain substring markers, searched in the raw answer bytes with the HTTP header included; no XML
// parsing takes place, so the first occurrence anywhere in the answer counts.
constexpr const char* kSuccessMarker = "status=\"ok\"";
constexpr const char* kTokenOpen = "<token>";
constexpr const char* kTokenClose = "</token>";
constexpr const char* kStatusOpen = "<statusmsg>";
constexpr const char* kStatusClose = "</statusmsg>";

} // namespace

UploadOutcome ResultUploader::Submit(const wxString& fileName) const
{
    // The probe comes first, so an offline machine gets its own message before the file is read or
    // any name is looked up.
    if (!InternetProbe::IsConnected())
        return Outcome(UploadOutcome::Kind::NoInternet, UploadOutcome::Channel::MessageBox, kNoInternetText);

    std::string content;
    // The size announced later is the length of this text after CR LF pairs are collapsed, not the
    // size on disk nor the encoded length sent in the second request.
    if (!ReadAsText(fileName, content))
        return Outcome(UploadOutcome::Kind::FileUnreadable, UploadOutcome::Channel::MessageBox, kFileUnreadableText);

    Server server;
    // An unusable host setting is logged here with the first-stage host text, so it reaches the
    // error-log channel just as a failed first lookup would.
    if (!ConfiguredServer(server)) {
        wxLogError("%s", kFirstHostNotFoundText);
        return Outcome(UploadOutcome::Kind::HostNotFound, UploadOutcome::Channel::ErrorLog, kFirstHostNotFoundText);
    }

    UploadOutcome outcome;
    std::string token;
    {
        // The block scopes the announcement connection, so its destructor closes it before the
        // file connection is opened; only the token is carried out of the block.
        UploadConnection connection;
        if (!Open(server, Stage::Announce, connection, outcome))
            return outcome;
        wxLogVerbose("%s: announcing %zu bytes to %s:%u", "ResultUploader::Submit", content.size(), server.host,
                     static_cast<unsigned>(server.port));
        if (!connection.SendAll(AnnounceRequest(server.hostHeader, ConfiguredApiKey(), content.size())))
            return SendFailed();
        const std::string response = connection.ReceiveResponse(kResponseLimit);
        // Without the success marker the server's status message becomes a Refused outcome; an
        // empty answer or one without status markers is turned by FromAnswer into NoAnswer or
        // NoStatusMessage instead.
        if (response.find(kSuccessMarker) == std::string::npos)
            return FromAnswer(response, UploadOutcome::Kind::Refused);
        // An empty token between the markers counts as missing, so the second request is never
        // sent without a token.
        if (!FindBetween(response, kTokenOpen, kTokenClose, token) || token.empty()) {
            wxLogWarning("%s: the upload server sent no token", "ResultUploader::Submit");
            return Outcome(UploadOutcome::Kind::NoToken, UploadOutcome::Channel::Notice, kNoTokenText);
        }
    }

    UploadConnection connection;
    if (!Open(server, Stage::File, connection, outcome))
        return outcome;
    // Encoding at most triples the size: every byte except the four unreserved marks becomes three
    // characters, so 1000 bytes of letters become 3000.
    const std::string encoded = UrlEncode(content);
    wxLogVerbose("%s: sending %zu encoded bytes", "ResultUploader::Submit", encoded.size());
    if (!connection.SendAll(FileRequest(server.hostHeader, token, encoded)))
        return SendFailed();
    const std::string response = connection.ReceiveResponse(kResponseLimit);
    connection.Close();
    return FromAnswer(response, UploadOutcome::Kind::Finished);
}

// Letters and digits are escaped as well, so "a-1" becomes "%61-%31"; reserving three bytes per
// input byte covers the worst case, so the string does not grow while encoding.
std::string ResultUploader::UrlEncode(std::string_view bytes)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += c;
            continue;
        }
        // The cast keeps bytes above 0x7F from being negative, so both hex digits index 0 to 15;
        // the byte 0xE9 gives "%e9".
        const auto byte = static_cast<unsigned char>(c);
        encoded += '%';
        encoded += kHexDigits[byte >> 4];
        encoded += kHexDigits[byte & 0x0F];
    }
    return encoded;
}

bool ResultUploader::ReadAsText(const wxString& fileName, std::string& content)
{
    content.clear();
    std::ifstream in(NativeFileName(fileName), std::ios::binary);
    if (!in) {
        wxLogError("%s: cannot open \"%s\"", "ResultUploader::ReadAsText", fileName);
        return false;
    }
    // The file is read in binary mode, so the loop below is the only line-ending conversion
    // applied.
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only an unrecoverable stream error counts as a read failure; an empty file yields empty
    // content and true.
    if (in.bad()) {
        wxLogError("%s: cannot read \"%s\"", "ResultUploader::ReadAsText", fileName);
        return false;
    }
    content.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Only a CR directly followed by LF is dropped; a lone CR or a CR as the last byte is
        // kept, so "a\r\nb\r" becomes "a\nb\r".
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        content += raw[i];
    }
    return true;
}

std::string ResultUploader::AnnounceRequest(std::string_view hostHeader, std::string_view apiKey,
                                            std::size_t fileSize)
{
    // The key goes into the body as it stands; with a file size of 1234 the body reads
    // api_key=<key>&filesize=1234.
    const std::string body = std::string("api_key=").append(apiKey) + "&" + "filesize" + "=" +
                             std::to_string(fileSize);
    // Content-Length counts only the body after the blank line and is taken from the finished body
    // string, so the two always agree.
    return std::string("POST ") + kRequestPath + " HTTP/1.1\r\n" +
           "Content-Type: application/x-www-form-urlencoded\r\n" + "Host: " + std::string(hostHeader) + "\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n" + "\r\n" + body;
}

std::string ResultUploader::FileRequest(std::string_view hostHeader, std::string_view token,
                                        std::string_view encodedFile)
{
    // The length is summed from the parts instead of measured: 6 for "token=", the token, 1 for
    // "&", 5 for "file=" and the encoded file; a 10-byte token and 300 encoded bytes give 322.
    const std::size_t length = std::string_view("token=").size() + token.size() + 1 +
                               std::string_view("file=").size() + encodedFile.size();
    // The blank before CR LF on the content type line is what the server
    // has always received from this request.
    return std::string("POST ") + kRequestPath + " HTTP/1.1\r\n" +
           "Content-Type: application/x-www-form-urlencoded \r\n" + "Host: " + std::string(hostHeader) + "\r\n" +
           "Content-Length: " + std::to_string(length) + "\r\n" + "\r\n" + "token=" + std::string(token) + "&" +
           "file=" + std::string(encodedFile);
}

bool ResultUploader::FindBetween(std::string_view text, std::string_view open, std::string_view close,
                                 std::string& between)
{
    // Cleared first, so a false return never leaves an earlier value behind.
    between.clear();
    const std::size_t start = text.find(open);
    if (start == std::string_view::npos)
        return false;
    const std::size_t from = start + open.size();
    // The close marker is searched only after the open one, so an earlier close marker is ignored;
    // in "</a><a>x</a>" with "<a>" and "</a>" the result is "x".
    const std::size_t end = text.find(close, from);
    if (end == std::string_view::npos)
        return false;
    between.assign(text.substr(from, end - from));
    return true;
}

wxString ResultUploader::StatusText(const std::string& bytes)
{
    // Empty input returns at once, so each empty result below means a failed conversion rather
    // than empty input.
    if (bytes.empty())
        return wxString();
    // A failed wx conversion yields an empty string, which moves on to the next conversion in
    // turn.
    wxString text(bytes.data(), wxConvLibc, bytes.size());
    if (text.empty())
        text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty())
        text = WidenAnsi(bytes);
    return text;
}

bool ResultUploader::ConfiguredServer(Server& server)
{
    wxString setting;
    // An unset variable, or one holding only blanks, falls back to the default host.
    if (!wxGetEnv(kHostSetting, &setting) || wxString(setting).Trim().Trim(false).empty())
        setting = kDefaultHost;
    wxString host;
    unsigned short port = kDefaultPort;
    if (!InternetProbe::SplitHostPort(setting, kDefaultPort, host, port)) {
        wxLogVerbose("%s: the setting %s is not a host with an optional port: \"%s\"",
                     "ResultUploader::ConfiguredServer", kHostSetting, setting);
        return false;
    }
    server.host = host.ToStdString();
    server.port = port;
    // The port belongs in the Host line only when it is not the default one.
    server.hostHeader = port == kDefaultPort ? server.host : server.host + ":" + std::to_string(port);
    return true;
}

std::string ResultUploader::ConfiguredApiKey()
{
    wxString key;
    // An unset or empty variable gives the built-in key.
    if (!wxGetEnv(kApiKeySetting, &key) || key.empty())
        return kDefaultApiKey;
    return NarrowAnsi(key);
}

bool ResultUploader::Open(const Server& server, Stage stage, UploadConnection& connection,
                          UploadOutcome& outcome) const
{
    // The stage only picks between the first and second texts, so the message tells whether the
    // announcement or the file connection failed.
    const bool first = stage == Stage::Announce;
    sockaddr_in address{};
    std::string reason;
    // The name is looked up again for each stage. A lookup failure is logged here and goes to the
    // error-log channel, while a refused connection becomes a message box left for the window.
    if (!UploadConnection::LookUp(server.host, server.port, address, reason)) {
        const char* text = first ? kFirstHostNotFoundText : kSecondHostNotFoundText;
        wxLogVerbose("%s: looking up %s: %s", "ResultUploader::Open", server.host, reason);
        wxLogError("%s", text);
        outcome = Outcome(UploadOutcome::Kind::HostNotFound, UploadOutcome::Channel::ErrorLog, text);
        return false;
    }
    if (!connection.Connect(address)) {
        wxLogVerbose("%s: cannot connect to %s:%u", "ResultUploader::Open", server.host,
                     static_cast<unsigned>(server.port));
        outcome = Outcome(UploadOutcome::Kind::ConnectFailed, UploadOutcome::Channel::MessageBox,
                          first ? kFirstConnectFailedText : kSecondConnectFailedText);
        return false;
    }
    return true;
}

UploadOutcome ResultUploader::Outcome(UploadOutcome::Kind kind, UploadOutcome::Channel channel, const wxString& text)
{
    UploadOutcome outcome;
    outcome.kind = kind;
    outcome.channel = channel;
    outcome.text = text;
    return outcome;
}

UploadOutcome ResultUploader::SendFailed()
{
    // The text is written and flushed here, matching the StandardOutput channel in the outcome,
    // which the window does not show.
    std::fputs(kSendFailedText, stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    return Outcome(UploadOutcome::Kind::SendFailed, UploadOutcome::Channel::StandardOutput, kSendFailedText);
}

UploadOutcome ResultUploader::FromAnswer(const std::string& response, UploadOutcome::Kind kind)
{
    if (response.empty()) {
        wxLogWarning("%s: the upload server sent no answer", "ResultUploader::FromAnswer");
        return Outcome(UploadOutcome::Kind::NoAnswer, UploadOutcome::Channel::Notice, kNoAnswerText);
    }
    std::string message;
    if (!FindBetween(response, kStatusOpen, kStatusClose, message)) {
        wxLogWarning("%s: the upload server's answer holds no status message", "ResultUploader::FromAnswer");
        return Outcome(UploadOutcome::Kind::NoStatusMessage, UploadOutcome::Channel::Notice, kNoStatusMessageText);
    }
    // The status text passes through StatusText, so a message in the locale's encoding, in UTF-8
    // or in neither still yields something to show.
    return Outcome(kind, UploadOutcome::Channel::Notice, StatusText(message));
}
