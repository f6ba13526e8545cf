/*
 * Turns a prepared mail into one MIME text and hands it to an SMTP server through libcurl. The
 * server's details come from the settings. send() checks them and the addresses first, then has
 * format() build the whole message in memory, and curl pulls that text piece by piece through
 * readUpload(). The helpers before them each make one part of the message: header text, file name,
 * date or Base64 block. format() writes addresses as they stand, so they must have passed
 * isUsableAddress() before it is called.
 */
#include "services/MailSender.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "base/Crypto.h"
#include "base/Settings.h"
#include "base/Value.h"

namespace services {

namespace {

bool isLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "::1" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

bool isAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// A header value as it may stand in a header: ASCII without controls as it is, anything else as
// RFC 2047 encoded words of whole UTF-8 characters, folded onto lines of their own.
std::string headerText(const std::string& text) {
    bool plain = isAscii(text);
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) plain = false;
    // Plain text holding "=?" is encoded too, since a mail reader could take it for the start of
    // an encoded word.
    if (plain && text.find("=?") == std::string::npos) return text;
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        // 45 bytes become 60 Base64 characters, and with the 12 of "=?UTF-8?B?" and "?=" a word is
        // 72 long, within RFC 2047's limit of 75. For "a" followed by 15 three-byte characters (46
        // bytes), end starts at 45, inside the last character, and steps back to 43; the second
        // word then carries the remaining 3 bytes.
        std::size_t end = std::min(text.size(), at + 45);
        // Back to the start of a UTF-8 character.
        while (end < text.size() && end > at &&
               (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        // A run of 45 continuation bytes (not valid UTF-8) brings end back to at. Cutting at the
        // full length keeps the loop moving; without this it would never finish.
        if (end == at) end = std::min(text.size(), at + 45);
        // Readers drop the white space between two neighbouring encoded words, so the fold adds no
        // space to the decoded text.
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" +
               base::crypto::base64Encode(std::string_view(text).substr(at, end - at)) + "?=";
        at = end;
    }
    return out;
}

// A MIME token (the two halves of a content type).
bool isToken(const std::string& text) {
    if (text.empty()) return false;
    for (unsigned char c : text)
        if (!(std::isalnum(c) || std::strchr("!#$&^_.+-", c))) return false;
    return true;
}

// The type must be exactly two tokens around one slash. "image/png" is kept, while "text/plain;
// charset=utf-8" falls back to the general type because of its semicolon and space.
std::string contentTypeOf(const std::string& mimeType) {
    const auto slash = mimeType.find('/');
    if (slash != std::string::npos && isToken(mimeType.substr(0, slash)) &&
        isToken(mimeType.substr(slash + 1)))
        return mimeType;
    return "application/octet-stream";
}

// An attachment's name for its headers: the name without folders, quotes or controls, in the
// RFC 2231 form when it is not plain ASCII.
std::string fileNameParameters(const std::string& name, std::size_t number) {
    std::string clean;
    for (unsigned char c : name.substr(
             name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1))
        if (c >= 0x20 && c != 0x7f && c != '"') clean += static_cast<char>(c);
    // A name with nothing usable left is numbered by its place in the mail, from 1, so the second
    // attachment becomes "attachment-2".
    if (clean.empty() || clean == "." || clean == "..")
        clean = "attachment-" + std::to_string(number);
    // Quotes were dropped above, so the name cannot end the quoted string early.
    if (isAscii(clean)) return "filename=\"" + clean + "\"";
    // Each byte outside the allowed set becomes a percent sign and two hex digits, high half
    // first: "é" is the bytes C3 A9 in UTF-8 and gives "%C3%A9".
    std::string encoded;
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : clean) {
        if (std::isalnum(c) || std::strchr("!#$&+-.^_`|~", c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return "filename*=UTF-8''" + encoded;
}

// gmtime_r fills a local struct, so threads do not share a result, and it gives UTC, which the
// fixed "+0000" relies on. The names come from the tables, not the locale. 0 gives "Thu, 01 Jan
// 1970 00:00:00 +0000"; fractions of a second are cut off.
std::string rfc5322Date(double seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[utc.tm_wday],
                  utc.tm_mday, months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
    return text;
}

std::string base64Lines(base::crypto::ByteView data) {
    std::string text = base::crypto::base64Encode(data, {true, 76});
    // The next boundary must begin on a line of its own, so text that does not end in a line break
    // gets one. Empty data stays empty, as the blank line after the part's headers already ends in
    // one.
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    return text;
}

struct Upload {
    std::string text;
    std::size_t at = 0;
};

// curl calls this until it returns 0, which marks the end of the message. A 20000-byte text read
// through a 16384-byte buffer gives 16384, then 3616, then 0.
std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* data) {
    auto* upload = static_cast<Upload*>(data);
    const std::size_t n = std::min(size * count, upload->text.size() - upload->at);
    std::memcpy(buffer, upload->text.data() + upload->at, n);
    upload->at += n;
    return n;
}

}  // namespace

std::optional<SmtpSettings> SmtpSettings::fromSettings() {
    const base::Value smtp = base::Settings::get("mail").get("smtp");
    SmtpSettings s;
    s.host = smtp.get("host").stringValue();
    if (s.host.empty()) return std::nullopt;
    // Must be read before the port, whose default depends on it.
    s.tls = smtp.get("tls").isNil() ? true : smtp.get("tls").boolValue();
    s.port = static_cast<int>(smtp.get("port").intValue());
    if (s.port <= 0 || s.port > 65535) s.port = s.tls ? 587 : 25;
    s.user = smtp.get("user").stringValue();
    s.password = smtp.get("password").stringValue();
    s.from = smtp.get("from").stringValue();
    if (s.from.empty()) s.from = s.user;
    return s;
}

// Needs exactly one "@" with something on both sides: "a@b" passes; "@b", "a@" and "a@b@c" do not.
bool MailSender::isUsableAddress(const std::string& address) {
    const auto at = address.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= address.size() ||
        address.find('@', at + 1) != std::string::npos || address.size() > 254)
        return false;
    // Addresses go unescaped into the headers and between angle brackets. Line breaks fall under
    // the control range here, so an address cannot start a header of its own.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f || std::strchr("<>,;:\"()[]\\", c)) return false;
    return true;
}

std::string MailSender::format(const MailMessage& mail, const std::string& from, double date,
                               const std::string& messageId) {
    // Standard Base64 has no "-" or "_", so the delimiter cannot turn up inside an encoded part.
    const std::string boundary = "=_pelinor_" + messageId;
    std::string to;
    for (const auto& address : mail.toRecipients) to += (to.empty() ? "" : ",\r\n ") + address;
    // The Message-ID takes its domain from behind the sender's "@". The empty line at the end
    // closes the headers.
    std::string text = "Date: " + rfc5322Date(date) + "\r\nFrom: " + from + "\r\nTo: " + to +
                       "\r\nSubject: " + headerText(mail.subject) + "\r\nMessage-ID: <" +
                       messageId + "@" + from.substr(from.find('@') + 1) +
                       ">\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"" +
                       boundary + "\"\r\n\r\n";
    text += "--" + boundary + "\r\nContent-Type: " + (mail.isHTML ? "text/html" : "text/plain") +
            "; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64Lines(mail.body);
    for (std::size_t i = 0; i < mail.attachments.size(); ++i) {
        const auto& attachment = mail.attachments[i];
        const std::string names = fileNameParameters(attachment.fileName, i + 1);
        text += "--" + boundary + "\r\nContent-Type: " + contentTypeOf(attachment.mimeType) +
                "\r\nContent-Disposition: attachment; " + names +
                "\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64Lines(attachment.data);
    }
    // The trailing "--" marks the last boundary. A mail without attachments is still multipart,
    // with the body as its single part.
    text += "--" + boundary + "--\r\n";
    return text;
}

std::optional<std::string> MailSender::send(const SmtpSettings& server, const MailMessage& mail) {
    // Refused before any connection is made, so neither login nor mail goes unencrypted to a host
    // that fails the loopback test.
    if (!server.tls && !isLoopbackHost(server.host))
        return "a mail server other than this machine needs TLS";
    if (!isUsableAddress(server.from)) return "no usable sender address";
    if (mail.toRecipients.empty()) return "no recipient";
    // One unusable recipient stops the whole mail; nothing is sent to the others.
    for (const auto& to : mail.toRecipients)
        if (!isUsableAddress(to)) return "a recipient address is not usable";
    // The host is pasted into the URL, where a "/", "@" or "?" would change its meaning. Colons
    // and brackets are let through for IPv6 forms such as "[::1]".
    for (unsigned char c : server.host)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']'))
            return "the mail server's host name is not usable";

    // A function-local static is initialised once, even when several threads send at the same
    // time.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return "the mail library cannot start";
    const bool implicitTls = server.tls && server.port == 465;
    const std::string url = std::string(implicitTls ? "smtps://" : "smtp://") + server.host + ":" +
                            std::to_string(server.port);
    Upload upload{format(mail, server.from, static_cast<double>(std::time(nullptr)),
                         base::crypto::uuidString()),
                  0};
    curl_slist* recipients = nullptr;
    for (const auto& to : mail.toRecipients)
        recipients = curl_slist_append(recipients, ("<" + to + ">").c_str());
    // curl does not copy the recipient list, so it has to live until the transfer is over; this
    // frees it on return.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> keep(recipients,
                                                                     curl_slist_free_all);
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps curl from using signals for its timeouts, which matters as send() may run on any
    // thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 300L);
    if (server.tls) {
        // With this level curl fails when the server offers no TLS, where a weaker one could go on
        // unencrypted.
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    }
    if (!server.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, server.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, server.password.c_str());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + server.from + ">").c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    char detail[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    const CURLcode result = curl_easy_perform(c);
    if (result == CURLE_OK) return std::nullopt;
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    // curl's detailed text is preferred; the general one for the result code stands in when the
    // buffer stayed empty.
    std::string error = detail[0] ? detail : curl_easy_strerror(result);
    if (code > 0) error += " (server answered " + std::to_string(code) + ")";
    return error;
}

}  // namespace services
