#pragma once
// services::MailSender: sends a mail through the mail server the settings name, over SMTP
// (libcurl). The settings "mail.smtp":
//   {"host": "smtp.school.example", "port": 587, "user": "teacher@school.example",
//    "password": "...", "tls": true, "from": "teacher@school.example"}
// "tls" (true when absent) asks for an encrypted connection with the server's certificate
// checked: implicit TLS on port 465, STARTTLS (required) on any other port. Without TLS only a
// server on this machine (loopback) is used. "port" defaults to 587 with TLS and 25 without;
// "from" defaults to "user". The password is used for the server's login only and never
// written anywhere.
//
// The message travels as MIME: the body as UTF-8 text (plain or HTML), each attachment in Base64
// with its name; non-ASCII subjects and names are encoded so no header can be broken into.

#include <optional>
#include <string>

#include "services/MailMessage.h"

namespace services {

struct SmtpSettings {
    std::string host;
    int port = 0;
    std::string user;
    std::string password;
    bool tls = true;
    std::string from;

    // The settings' "mail.smtp"; nullopt when it names no host.
    static std::optional<SmtpSettings> fromSettings();
};

class MailSender {
  public:
    // Whether an address can be used as a sender or recipient (an "@", no spaces, controls or
    // characters that end an address in a header).
    static bool isUsableAddress(const std::string& address);
    // The whole message as it is handed to the server (CRLF line ends). `date` is seconds since
    // 1970; `messageId` the unique part of its Message-ID.
    static std::string format(const MailMessage& mail, const std::string& from, double date,
                              const std::string& messageId);
    // Sends `mail`; blocks until the server has taken it or refused. Returns the error, or
    // nothing when the server took it. Any thread.
    static std::optional<std::string> send(const SmtpSettings& server, const MailMessage& mail);
};

}  // namespace services
