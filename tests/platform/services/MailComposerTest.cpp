// The mail screen: whether the device can send comes from the deployment settings, a sent mail is
// kept in the outbox exactly as prepared, and the delegate hears each ending once.

#include <gtest/gtest.h>

#include "base/Settings.h"
#include "services/MailComposeViewController.h"
#include "testing/TestWorld.h"

namespace {

using services::MailComposeResult;
using services::MailComposeViewController;

// Runs the mail screen through its whole life for each row of a table: settings are loaded, a
// screen is filled in and finished, then both the delegate and the outbox are checked. This
// listener is the delegate end of that path and appends each call to two parallel lists, so a
// repeated or missing call shows up as a wrong length. The screen's outbox is shared by all the
// cases, so each one has to start by resetting it.
class MailListener : public services::MailComposeViewControllerDelegate {
  public:
    void mailComposeController_didFinishWithResult_error(MailComposeViewController&,
                                                         MailComposeResult result,
                                                         const std::string& error) override {
        results.push_back(result);
        errors.push_back(error);
    }
    std::vector<MailComposeResult> results;
    std::vector<std::string> errors;
};

class MailComposerTest : public TestWorld {};

TEST_F(MailComposerTest, SendsIntoTheOutboxOnlyWhereTheSettingsAllow) {
    struct Case {
        const char* name;
        base::Value setting;  // "mail.canSendMail"; nil: absent
        MailComposeResult pressed;
        MailComposeResult heard;
        std::size_t kept;
    };
    // `pressed` is what the user chose and `heard` what the delegate must be told. They differ
    // where mail is not allowed: Sent is pressed, Failed is heard and nothing is kept.
    const Case cases[] = {
        {"no setting", base::Value(), MailComposeResult::Sent, MailComposeResult::Failed, 0},
        {"not allowed", base::Value(false), MailComposeResult::Sent, MailComposeResult::Failed, 0},
        {"allowed, sent", base::Value(true), MailComposeResult::Sent, MailComposeResult::Sent, 1},
        {"allowed, cancelled", base::Value(true), MailComposeResult::Cancelled,
         MailComposeResult::Cancelled, 0},
    };
    for (const auto& c : cases) {
        // Without this the mail kept by "allowed, sent" would still be there for "allowed,
        // cancelled", which expects 0.
        MailComposeViewController::resetForTesting();
        // For the nil row the whole "mail" dictionary is left out, not just the key inside it.
        base::Settings::reloadForTesting(
            c.setting.isNil()
                ? base::Value()
                : base::Value::dictionary(
                      {{"mail", base::Value::dictionary({{"canSendMail", c.setting}})}}));
        auto listener = std::make_shared<MailListener>();
        auto mail = MailComposeViewController::create();
        mail->setMailComposeDelegate(listener);
        mail->setSubject("Report");
        mail->setToRecipients({"a@example.test", "b@example.test"});
        mail->setMessageBody_isHTML("see attachment", false);
        mail->addAttachmentData_mimeType_fileName({1, 2, 3}, "image/jpg", "x.jpg");
        mail->finishWithResult(c.pressed);
        // The second press is deliberate: the listener must still hold exactly one result, and the
        // outbox at most one mail.
        mail->finishWithResult(c.pressed);
        EXPECT_EQ(listener->results, std::vector<MailComposeResult>{c.heard}) << c.name;
        // Compares two truths: an error text must be there for Failed and must be empty otherwise.
        EXPECT_EQ(listener->errors.front().empty(), c.heard != MailComposeResult::Failed) << c.name;
        const auto& outbox = MailComposeViewController::sentMails();
        // Has to be an ASSERT, because the checks below index outbox[0].
        ASSERT_EQ(outbox.size(), c.kept) << c.name;
        if (c.kept) {
            EXPECT_EQ(outbox[0].subject, "Report");
            EXPECT_EQ(outbox[0].toRecipients,
                      (std::vector<std::string>{"a@example.test", "b@example.test"}));
            EXPECT_EQ(outbox[0].body, "see attachment");
            ASSERT_EQ(outbox[0].attachments.size(), 1u);
            EXPECT_EQ(outbox[0].attachments[0].data, (std::vector<std::uint8_t>{1, 2, 3}));
            EXPECT_EQ(outbox[0].attachments[0].fileName, "x.jpg");
        }
    }
}

}  // namespace
