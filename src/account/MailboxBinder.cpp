/*
 * Asks for an e-mail address in an alert, sends it as a profile change and saves it locally once
 * the service accepts it. The address passes from the alert's block to askForBindMailbox, which
 * parks it in mailbox_; the completion handler saves that copy, since it takes nothing but the
 * verdict from the answer. Unusable answers and failed requests meet in reportFailure.
 */
#include "src/account/MailboxBinder.h"

#include "net/HttpRequest.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/account/EditionCommunicator.h"
#include "src/net/ServerCommunicator.h"
#include "ui/Application.h"
#include "ui/TextField.h"
#include "ui/Window.h"

MailboxBinder::~MailboxBinder() {
    if (communicator_) communicator_->clearEnvironment();
}

bool MailboxBinder::canShowBindMailbox() {
    return !StringTools::isValidateEmail(CommonGlobal::sharedInstance().currentUsername()) &&
           !CommonInfoPersistenceManager::getIsSnsLogin();
}

void MailboxBinder::showBindMailboxPanel() {
    std::weak_ptr<MailboxBinder> weakSelf = weak_from_this();
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_placeHolder_onDismissWithTextField_onCancel(
            "绑定邮箱", "", std::string("取消"), {"确认"}, std::string("请输入绑定邮箱"),
            [weakSelf](long, const std::shared_ptr<ui::TextField>& field) {
                // A missing field is read as empty text, so it passes through the same check as
                // typed input.
                const std::string text = field ? field->text() : std::string();
                if (!StringTools::isValidateEmail(text)) {
                    PLECommonTools::showMsgBox(kInvalidMailboxMessage);
                    return;
                }
                // The alert holds the binder weakly: if the owner has let go of it meanwhile, a
                // valid address is dropped without a request.
                if (auto binder = weakSelf.lock()) binder->askForBindMailbox(text);
            },
            [] {});
}

void MailboxBinder::askForBindMailbox(const std::string& mailbox) {
    // Must be set before the request goes out, because handleRequestCompletion saves this member.
    mailbox_ = mailbox;
    // A binding replaces whatever an earlier one still waits for.
    if (communicator_) communicator_->clearEnvironment();
    communicator_ = makeEditionServerCommunicator();
    communicator_->prepare_loadingInView(weak_from_this(),
                                         ui::Application::sharedApplication().keyWindow());
    communicator_->modifyProfile(base::Value::dictionary({{"email", mailbox}}));
}

void MailboxBinder::handleRequestCompletion(net::HttpRequest& request) {
    // A 2xx alone says nothing: the service refuses a taken or malformed address with a 2xx
    // whose object carries "error".
    const base::Value answer = ServerCommunicator::parseObjectFromRequest(request);
    if (!answer.isDictionary() || !answer.get("error").isNilOrNull()) {
        reportFailure();
        return;
    }
    CommonInfoPersistenceManager::saveBindMailBox(mailbox_);
    // The block may let go of the binder.
    const auto keep = shared_from_this();
    if (didBindSucceed_) didBindSucceed_();
}

void MailboxBinder::handleRequestFail(net::HttpRequest&) {
    reportFailure();
}

void MailboxBinder::reportFailure() {
    // Holds the binder until the block returns, as the block may drop the owner's last reference.
    const auto keep = shared_from_this();
    if (didBindFailed_) didBindFailed_();
}
