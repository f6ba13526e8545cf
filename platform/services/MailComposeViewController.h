#pragma once
// services::MailComposeViewController: the screen on which the user reviews a prepared mail and
// sends or cancels it. Linux has no system mail account: a deployment that sends mail names its
// mail server in the settings ("mail.smtp", see MailSender.h), or says with "mail.canSendMail"
// that mail may be prepared without one. A sent mail is kept in a list of this process
// (sentMails()); with a mail server it then leaves over SMTP in the background, and it is
// written as files to the outbox folder (outboxFolderPath()) when there is no server or the
// server did not take it, so no mail is lost; sendOutboxMails() sends those later.
//
// The screen ends only through finishWithResult() (its "取消" and "发送" buttons, or a test):
// the delegate hears the result once and is responsible for dismissing the screen, as the
// presenting code expects of a system mail screen. As there, "sent" means the mail was handed
// on: delivery goes on after the screen has gone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/MailMessage.h"
#include "ui/ViewController.h"

namespace ui {
class Label;
}

namespace services {

enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class MailComposeViewController;

class MailComposeViewControllerDelegate {
  public:
    virtual ~MailComposeViewControllerDelegate() = default;
    virtual void mailComposeController_didFinishWithResult_error(
        MailComposeViewController& controller, MailComposeResult result,
        const std::string& error) = 0;
};

class MailComposeViewController : public ui::ViewController {
  public:
    static std::shared_ptr<MailComposeViewController> create() {
        return make<MailComposeViewController>();
    }
    std::string className() const override { return "MailComposeViewController"; }

    // Whether a mail server is set, or else the deployment setting "mail.canSendMail" (false
    // when absent).
    static bool canSendMail();
    // Where sent mails are written: <sandbox>/Library/Outbox/<n>/ holds "message.txt" and the
    // attachments.
    static std::string outboxFolderPath();
    // Mails sent in this process, oldest first (reset between tests).
    static const std::vector<MailMessage>& sentMails();
    // Mails still on their way to the mail server (a pass over the outbox counts as one).
    static std::size_t deliveriesUnderway();
    // Sends the mails waiting in the outbox folder through the mail server the settings name, in
    // the background, oldest first; each one the server takes leaves the folder, the others stay
    // for the next pass. Nothing without a server, with an empty outbox or while a pass runs
    // (false then). The app runs a pass at launch and on coming to the foreground, and one
    // follows every mail the server took.
    static bool sendOutboxMails();
    static void resetForTesting();

    void setSubject(const std::string& subject) { message_.subject = subject; }
    void setToRecipients(const std::vector<std::string>& recipients) {
        message_.toRecipients = recipients;
    }
    void setMessageBody_isHTML(const std::string& body, bool isHTML) {
        message_.body = body;
        message_.isHTML = isHTML;
    }
    void addAttachmentData_mimeType_fileName(std::vector<std::uint8_t> data,
                                             const std::string& mimeType,
                                             const std::string& fileName);
    void removeAllAttachments() { message_.attachments.clear(); }
    const MailMessage& message() const { return message_; }

    std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const {
        return delegate_.lock();
    }
    void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Ends the screen: a sent mail goes to the mail server or the outbox (Failed when this
    // device cannot send); the delegate hears the result. A screen ends once per presentation.
    void finishWithResult(MailComposeResult result);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

  private:
    void refresh();

    MailMessage message_;
    std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
    std::shared_ptr<ui::Label> summary_;
    bool finished_ = false;
};

}  // namespace services
