#pragma once
// services::MailMessage: one prepared mail (subject, recipients, body, attachments), as the mail
// screen keeps it and the mail sender sends it.

#include <cstdint>
#include <string>
#include <vector>

namespace services {

struct MailAttachment {
    std::vector<std::uint8_t> data;
    std::string mimeType;
    std::string fileName;
};

struct MailMessage {
    std::string subject;
    std::vector<std::string> toRecipients;
    std::string body;
    bool isHTML = false;
    std::vector<MailAttachment> attachments;
};

}  // namespace services
