#include "services/MailComposeViewController.h"

#include <atomic>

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
    std::size_t number = 1;
    while (base::FileManager::exists(folder + "/" + std::to_string(number))) ++number;
    const std::string dir = folder + "/" + std::to_string(number);
    std::string text = "To: ";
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
    return base::FileManager::writeFileAtomically(dir + "/message.txt", std::string_view(text));
}
std::atomic<std::size_t> underway{0};

// Hands the mail to the mail server on a worker thread; a mail the server does not take is kept
// in the outbox folder.
void deliver(const SmtpSettings& server, const MailMessage& mail) {
    ++underway;
    auto token = base::OutsideWork::begin();
    base::DispatchQueue::global().async([server, mail, token] {
        auto error = MailSender::send(server, mail);
        base::DispatchQueue::main().async([mail, error, token] {
            if (error) {
                const bool kept = writeToOutboxFolder(mail);
                base::logWarning()
                    << "MailComposeViewController: the mail server did not take a "
                       "mail ("
                    << *error << ")"
                    << (kept ? "; it is kept in the outbox" : "; the outbox cannot be written");
            }
            --underway;
        });
    });
}
}  // namespace

std::size_t MailComposeViewController::deliveriesUnderway() {
    return underway;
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
    addButton("发送", width - 90, MailComposeResult::Sent);
    summary_ = ui::Label::create(gfx::Rect{20, 74, width - 40, root->bounds().height() - 94});
    summary_->setFont(gfx::Font::systemFont(17));
    summary_->setNumberOfLines(0);
    root->addSubview(summary_);
    refresh();
}

void MailComposeViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    finished_ = false;
    refresh();
}

void MailComposeViewController::refresh() {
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
    frame.size.height = summary_->sizeThatFits({frame.width(), 0}).height;
    summary_->setFrame(frame);
}

void MailComposeViewController::finishWithResult(MailComposeResult result) {
    if (finished_) return;
    finished_ = true;
    std::string error;
    if (result == MailComposeResult::Sent) {
        if (auto server = SmtpSettings::fromSettings()) {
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
    const auto keepAlive = sharedAs<MailComposeViewController>();
    if (auto d = mailComposeDelegate())
        d->mailComposeController_didFinishWithResult_error(*this, result, error);
}

}  // namespace services
