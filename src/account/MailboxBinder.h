#pragma once
// MailboxBinder: binds an e-mail address to an account whose login name is not one. It asks for
// the address in an alert with a text field, sends it as a profile change and reports through
// didBindSucceed or didBindFailed. Its owner (an account or settings page) keeps it as long as
// the page lives and shows its own message on failure.
//
// Only an answer that accepts the address counts as bound: a JSON object without an "error".
// A refusal, an answer that is no JSON object, or a failed request runs didBindFailed and saves
// nothing, so the saved address is always one the server holds.

#include <functional>
#include <memory>
#include <string>

#include "src/net/ServerCommunicatorDelegate.h"

class ServerCommunicator;

class MailboxBinder : public ServerCommunicatorDelegate,
                      public std::enable_shared_from_this<MailboxBinder> {
  public:
    static std::shared_ptr<MailboxBinder> create() {
        return std::shared_ptr<MailboxBinder>(new MailboxBinder());
    }
    ~MailboxBinder() override;
    MailboxBinder(const MailboxBinder&) = delete;
    MailboxBinder& operator=(const MailboxBinder&) = delete;

    // The login name is no e-mail address and the login was not a social one.
    static bool canShowBindMailbox();
    // The alert "绑定邮箱" with its field; "确认" with an address binds it, with other text shows
    // a message box and sends nothing.
    void showBindMailboxPanel();
    // Sends the address with a new client, the key window as its loading view.
    void askForBindMailbox(const std::string& mailbox);

    const std::string& mailbox() const { return mailbox_; }
    const std::shared_ptr<ServerCommunicator>& serverCommunicator() const { return communicator_; }
    const std::function<void()>& didBindSucceed() const { return didBindSucceed_; }
    void setDidBindSucceed(std::function<void()> block) { didBindSucceed_ = std::move(block); }
    const std::function<void()>& didBindFailed() const { return didBindFailed_; }
    void setDidBindFailed(std::function<void()> block) { didBindFailed_ = std::move(block); }

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    static constexpr const char* kInvalidMailboxMessage = "输入的不是合法的邮件地址，请重试。";

  private:
    MailboxBinder() = default;
    void reportFailure();

    std::shared_ptr<ServerCommunicator> communicator_;
    std::string mailbox_;
    std::function<void()> didBindSucceed_;
    std::function<void()> didBindFailed_;
};
