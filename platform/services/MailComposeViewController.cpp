/*
 * Shows a prepared mail and, when the user sends it, hands it to the mail server or keeps it as
 * files in the outbox folder. finishWithResult() chooses the route and tells the delegate at once,
 * while deliver() talks to the server on a worker thread and returns to the main queue for the
 * outcome. A mail the server refuses is written to a numbered folder, which sendOutboxMails()
 * later reads back and removes once the mail is taken. The list behind sentMails(), the delivery
 * count and the pass flag are shared by the whole process.
 */
#include "services/MailComposeViewController.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/Log.h"
#include "base/OutsideWork.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/TestReset.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "services/MailSender.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace services {

namespace {
std::vector<MailMessage>& outbox() {
    static std::vector<MailMessage> mails;
    return mails;
}

// A sent mail as files: "message.txt" (recipients, subject, body) and each attachment under its
// own name, in a numbered folder of the outbox. An attachment name that is not a plain file
// name is written as "attachment-<n>".
bool writeToOutboxFolder(const MailMessage& mail) {
    const std::string folder = MailComposeViewController::outboxFolderPath();
    // Takes the lowest number not in use: with folders 1 and 2 there, the mail goes to 3.
    std::size_t number = 1;
    while (base::FileManager::exists(folder + "/" + std::to_string(number))) ++number;
    const std::string dir = folder + "/" + std::to_string(number);
    std::string text = "To: ";
    // The recipients are joined with ", ", which readFromOutboxFolder() splits on again; the
    // header keys and the "(type)" form below must match it too.
    for (std::size_t i = 0; i < mail.toRecipients.size(); ++i)
        text += (i ? ", " : "") + mail.toRecipients[i];
    text += "\nSubject: " + mail.subject +
            "\nContent-Type: " + (mail.isHTML ? "text/html" : "text/plain") + "; charset=utf-8\n";
    for (std::size_t i = 0; i < mail.attachments.size(); ++i) {
        const auto& attachment = mail.attachments[i];
        const std::string name = base::isSafePathSegment(attachment.fileName)
                                     ? attachment.fileName
                                     : "attachment-" + std::to_string(i + 1);
        text += "Attachment: " + name + " (" + attachment.mimeType + ")\n";
        if (!base::FileManager::writeFileAtomically(dir + "/" + name, attachment.data))
            return false;
    }
    text += "\n" + mail.body;
    // Written last, because its presence marks the folder as complete: when an attachment fails,
    // the folder has no "message.txt" and an outbox pass skips it.
    return base::FileManager::writeFileAtomically(dir + "/message.txt", std::string_view(text));
}
// A mail of the outbox folder read back: nullopt when "message.txt" is missing or names an
// attachment that is not there (a folder being written, or one a person changed).
std::optional<MailMessage> readFromOutboxFolder(const std::string& dir) {
    const auto text = base::FileManager::readText(dir + "/message.txt");
    if (!text) return std::nullopt;
    MailMessage mail;
    std::size_t at = 0;
    while (at < text->size()) {
        // A last line without a line break ends at the end of the text. `at` then lands one past
        // it, which is why the body is taken only after a range check.
        const std::size_t end = std::min(text->find('\n', at), text->size());
        const std::string line = text->substr(at, end - at);
        at = end + 1;
        if (line.empty()) break;  // the body follows
        // Gives the rest of the line after the key, or nullopt for another key: "Subject: Hi"
        // gives "Hi". Lines with an unknown key are passed over.
        auto value = [&](std::string_view key) -> std::optional<std::string> {
            if (!line.starts_with(key)) return std::nullopt;
            return line.substr(key.size());
        };
        if (auto to = value("To: ")) {
            std::size_t from = 0;
            // For "a, b" the first round takes "a" and moves to 3, the second takes "b" and moves
            // to 6, past the size of 4. Empty entries are dropped, so a mail without recipients
            // reads back with none.
            while (from <= to->size()) {
                const std::size_t comma = std::min(to->find(", ", from), to->size());
                if (comma > from) mail.toRecipients.push_back(to->substr(from, comma - from));
                from = comma + 2;
            }
        } else if (auto subject = value("Subject: ")) {
            mail.subject = *subject;
        } else if (auto type = value("Content-Type: ")) {
            mail.isHTML = type->starts_with("text/html");
        } else if (auto attachment = value("Attachment: ")) {
            // "<name> (<type>)"; the name is a plain file name of this folder.
            const std::size_t open = attachment->rfind(" (");
            if (open == std::string::npos || !attachment->ends_with(")")) return std::nullopt;
            const std::string name = attachment->substr(0, open);
            // Such a name turns down the whole mail, so no file outside the folder is attached,
            // nor the description itself.
            if (!base::isSafePathSegment(name) || name == "message.txt") return std::nullopt;
            auto data = base::FileManager::readFile(dir + "/" + name);
            if (!data) return std::nullopt;
            mail.attachments.push_back({std::move(*data),
                                        attachment->substr(open + 2, attachment->size() - open - 3),
                                        name});
        }
    }
    // Everything after the first empty line is the body, with its own empty lines and line breaks
    // unchanged.
    if (at < text->size()) mail.body = text->substr(at);
    return mail;
}

// Counts single deliveries and outbox passes alike. Each raises it before its work is queued and
// lowers it in its last main-queue task.
std::atomic<std::size_t> underway{0};
// Held from the start of a pass to its end, so two passes never send the same folder twice at
// once.
std::atomic<bool> outboxPassRunning{false};

// Hands the mail to the mail server on a worker thread; a mail the server does not take is kept
// in the outbox folder.
void deliver(const SmtpSettings& server, const MailMessage& mail) {
    ++underway;
    auto token = base::OutsideWork::begin();
    // Server and mail are captured as copies, since the screen may be gone before the worker runs.
    // The token travels through both tasks, so it lives until the outcome is handled.
    base::DispatchQueue::global().async([server, mail, token] {
        auto error = MailSender::send(server, mail);
        // Back on the main queue because outbox folders are written and listed there; a pass
        // therefore never lists a half-written one.
        base::DispatchQueue::main().async([mail, error, token] {
            if (error) {
                const bool kept = writeToOutboxFolder(mail);
                base::logWarning()
                    << "MailComposeViewController: the mail server did not take a "
                       "mail ("
                    << *error << ")"
                    << (kept ? "; it is kept in the outbox" : "; the outbox cannot be written");
            }
            // The server is there now: what waited for it goes too (counted before this
            // delivery ends, so the count never passes through nought between the two).
            if (!error) MailComposeViewController::sendOutboxMails();
            --underway;
        });
    });
}
}  // namespace

std::size_t MailComposeViewController::deliveriesUnderway() {
    return underway;
}

bool MailComposeViewController::sendOutboxMails() {
    const auto server = SmtpSettings::fromSettings();
    // Without a server the flag is not touched. exchange() returns the former value, so true means
    // that another pass is running.
    if (!server || outboxPassRunning.exchange(true)) return false;
    // The folders complete now (mails are written on this thread), oldest first.
    std::vector<std::string> folders;
    const std::string outboxPath = outboxFolderPath();
    // An outbox folder that cannot be listed, for example because no mail was ever kept, counts as
    // empty.
    for (const auto& name :
         base::FileManager::contentsOfDirectory(outboxPath).value_or(std::vector<std::string>{})) {
        // At most nine digits: 999999999 fits even a 32-bit unsigned long, so std::stoul below
        // cannot overflow or meet other text.
        if (name.empty() || name.size() > 9 ||
            name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (base::FileManager::exists(outboxPath + "/" + name + "/message.txt"))
            folders.push_back(name);
    }
    // Compared as numbers: as text, "10" would come before "2".
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        return std::stoul(a) < std::stoul(b);
    });
    if (folders.empty()) {
        // This way out starts no worker, so the flag must be given back here or no later pass
        // could run.
        outboxPassRunning = false;
        return false;
    }
    ++underway;
    auto token = base::OutsideWork::begin();
    // The pass works through the folders listed above; a mail kept meanwhile waits for the next
    // one.
    base::DispatchQueue::global().async([server = *server, outboxPath, folders, token] {
        std::size_t sent = 0, left = 0;
        for (const auto& name : folders) {
            const std::string dir = outboxPath + "/" + name;
            const auto mail = readFromOutboxFolder(dir);
            // An unreadable mail is treated like a refused one: it is logged, its folder stays,
            // and the pass goes on to the next.
            const auto error =
                mail ? MailSender::send(server, *mail) : std::optional<std::string>("unreadable");
            // The folder is removed only after the server took the mail, so an interrupted pass
            // does not lose it.
            if (!error && base::FileManager::remove(dir)) {
                ++sent;
            } else {
                ++left;
                base::logWarning() << "MailComposeViewController: a mail of the outbox (" << name
                                   << ") is still waiting: " << error.value_or("");
            }
        }
        base::DispatchQueue::main().async([sent, left, token] {
            if (sent)
                base::logInfo() << "MailComposeViewController: " << sent
                                << " mail(s) of the outbox sent, " << left << " waiting";
            // Flag and count are released only now, on the main queue. The pass sends directly and
            // not through deliver(), so it does not set off another pass.
            outboxPassRunning = false;
            --underway;
        });
    });
    // True says only that a pass has started, not that a mail was sent.
    return true;
}

std::string MailComposeViewController::outboxFolderPath() {
    return base::Sandbox::libraryPath() + "/Outbox";
}

static const base::TestResetRegistration mailOutboxReset(
    "MailComposeViewController", base::ResetLayer::Services,
    [] { MailComposeViewController::resetForTesting(); });

bool MailComposeViewController::canSendMail() {
    return SmtpSettings::fromSettings() ||
           base::Settings::get("mail").get("canSendMail").boolValue();
}

const std::vector<MailMessage>& MailComposeViewController::sentMails() {
    return outbox();
}

void MailComposeViewController::resetForTesting() {
    // Clears only the list in memory; outbox folders and deliveries underway are left as they are.
    outbox().clear();
}

void MailComposeViewController::addAttachmentData_mimeType_fileName(std::vector<std::uint8_t> data,
                                                                    const std::string& mimeType,
                                                                    const std::string& fileName) {
    message_.attachments.push_back({std::move(data), mimeType, fileName});
}

void MailComposeViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    const double width = root->bounds().width();
    // The buttons belong to this controller's view, so a strong reference in their actions would
    // be a cycle that keeps the screen alive for good.
    std::weak_ptr<MailComposeViewController> weak = sharedAs<MailComposeViewController>();
    auto addButton = [&](const char* title, double x, MailComposeResult result) {
        auto button = ui::Button::create(gfx::Rect{x, 20, 80, 44});
        button->setTitle_forState(std::string(title), ui::ControlState::Normal);
        button->setTitleColor_forState(gfx::Color::fromRGB255(0, 122, 255),
                                       ui::ControlState::Normal);
        button->addAction(
            [weak, result](ui::Control&) {
                if (auto self = weak.lock()) self->finishWithResult(result);
            },
            ui::ControlEvent::TouchUpInside);
        root->addSubview(button);
    };
    addButton("取消", 10, MailComposeResult::Cancelled);
    // Mirrors the left button: at a width of 320 it spans 230 to 310, leaving the same margin of
    // 10.
    addButton("发送", width - 90, MailComposeResult::Sent);
    // The buttons end at 64, so the text starts 10 below them; taking 94 off the height leaves 20
    // free at the bottom.
    summary_ = ui::Label::create(gfx::Rect{20, 74, width - 40, root->bounds().height() - 94});
    summary_->setFont(gfx::Font::systemFont(17));
    summary_->setNumberOfLines(0);
    root->addSubview(summary_);
    refresh();
}

void MailComposeViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Lets the same controller be presented again: without this a second presentation could not be
    // ended.
    finished_ = false;
    // The setters change only the message, so changes made since the view was loaded reach the
    // label here.
    refresh();
}

void MailComposeViewController::refresh() {
    // The label exists only once the view is loaded.
    if (!summary_) return;
    std::string recipients;
    for (const auto& to : message_.toRecipients)
        recipients += (recipients.empty() ? "" : ", ") + to;
    std::string text =
        "收件人: " + recipients + "\n主题: " + message_.subject + "\n\n" + message_.body;
    for (const auto& attachment : message_.attachments) text += "\n[" + attachment.fileName + "]";
    summary_->setText(text);
    // As tall as its text, so the mail reads from the top under the buttons.
    gfx::Rect frame = summary_->frame();
    // Measured after the text is set and at the label's present width, so only the height changes.
    frame.size.height = summary_->sizeThatFits({frame.width(), 0}).height;
    summary_->setFrame(frame);
}

void MailComposeViewController::finishWithResult(MailComposeResult result) {
    // A second tap, or a call from inside the delegate, is ignored until the screen appears again.
    if (finished_) return;
    finished_ = true;
    std::string error;
    if (result == MailComposeResult::Sent) {
        if (auto server = SmtpSettings::fromSettings()) {
            // Listed as sent before the server has answered. A later refusal goes to the log and
            // the outbox folder; the delegate is not told.
            outbox().push_back(message_);
            deliver(*server, message_);
        } else if (canSendMail() && writeToOutboxFolder(message_)) {
            outbox().push_back(message_);
        } else if (canSendMail()) {
            result = MailComposeResult::Failed;
            error = "the outbox cannot be written";
        } else {
            result = MailComposeResult::Failed;
            error = "no mail account";
        }
    }
    // The delegate may drop the last reference while dismissing the screen; this one keeps the
    // controller valid until the call returns.
    const auto keepAlive = sharedAs<MailComposeViewController>();
    if (auto d = mailComposeDelegate())
        d->mailComposeController_didFinishWithResult_error(*this, result, error);
}

}  // namespace services
