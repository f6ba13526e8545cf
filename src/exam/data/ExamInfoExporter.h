#pragma once
// ExamInfoExporter: mails the teacher's exam-item selections to the service's support: a zip
// archive of the selection store attached, the caller's text (a book's lessons) as the plain body
// and the book's name as the subject. The recipients are the deployment setting
// "mail.examExportRecipients" (else the support's "mail.questionBankReportRecipients"). The archive
// lives beside the store only while the mail screen is open; it is deleted whatever the mail's
// result.
//
// The archive holds one entry, "<user name>.realm" (a plain name even for odd user names), with
// the bytes of the current user's selection store; an entry of no bytes when there is none yet.
// Without a mail account on the device the teacher is told so and nothing is made.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/MailComposeViewController.h"

namespace ui {
class ViewController;
}

class ExamInfoExporter : public services::MailComposeViewControllerDelegate,
                         public std::enable_shared_from_this<ExamInfoExporter> {
  public:
    static constexpr const char* kNoMailAccountMessage =
        "无邮件帐户。请到“设置”－“邮件、通讯录、日历”中添加。";
    static constexpr const char* kNoMailAccountTitle = "无邮件账户";

    static std::shared_ptr<ExamInfoExporter> initWithPresentViewController(
        const std::shared_ptr<ui::ViewController>& presentVC);
    ~ExamInfoExporter() override;

    // Makes the archive and the mail and presents the mail screen. False when nothing was
    // presented (no mail account, or no screen to present from).
    bool makeMailByContent_bookName(const std::string& content, const std::string& bookName);

    // The recipients from the settings (empty entries left out).
    static std::vector<std::string> recipients();
    // The entry name: "<user>.realm", or "examCacheInfo.realm" for a missing or unsafe user name.
    static std::string entryName();
    // A zip archive of one entry; empty when it could not be made.
    static std::vector<std::uint8_t> zipOneEntry(const std::string& entryName,
                                                 const std::vector<std::uint8_t>& data);

    const std::shared_ptr<services::MailComposeViewController>& mc() const { return mc_; }
    const std::string& zipFilePath() const { return zipFilePath_; }

    void mailComposeController_didFinishWithResult_error(
        services::MailComposeViewController& controller, services::MailComposeResult result,
        const std::string& error) override;

  private:
    ExamInfoExporter() = default;

    std::weak_ptr<ui::ViewController> presentVC_;
    std::shared_ptr<services::MailComposeViewController> mc_;
    std::string zipFilePath_;
};
