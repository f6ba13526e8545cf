#pragma once
// AccountInfoGetter: asks the service who the current user is ("/user/me") after every login and
// at every start with a saved login, and spreads the answer over the app: profile values into the
// saved identity, the current User into the teacher global state, the cloud event and log queue
// settings into the user defaults (the usage-statistics sender reads them), the chat account into
// the user record and the analytics profile into the collector state. An answer may carry a task
// for the client; "NEED_RE_LOGIN" unbinds the device and logs the user out.
//
// Held by its owner through a shared pointer (create()); one request at a time through its one
// communicator, which is cleared when the getter goes away. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "src/account/AccountInfoGetterDelegate.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/AlertView.h"

class ServerCommunicator;
class User;
namespace ui {
class View;
}

class AccountInfoGetter : public ServerCommunicatorDelegate,
                          public ui::AlertViewDelegate,
                          public std::enable_shared_from_this<AccountInfoGetter> {
  public:
    static std::shared_ptr<AccountInfoGetter> createWithHudContainer(
        std::shared_ptr<ui::View> hudContainerView);
    ~AccountInfoGetter() override;

    // The request client is the installed EditionCommunicators' (none: the base client, which
    // serves the account request in both editions).
    static void resetForTesting();

    // The application-wide user-defaults keys of the four cloud-queue settings.
    static constexpr const char* kCloudEventQueueName = "CloudEventQueueName";
    static constexpr const char* kCloudEventQueueUrl = "CloudEventQueueUrl";
    static constexpr const char* kCloudLogQueueName = "CloudLogQueueName";
    static constexpr const char* kCloudLogQueueUrl = "CloudLogQueueUrl";
    static constexpr const char* kNeedReLogin = "NEED_RE_LOGIN";

    std::shared_ptr<AccountInfoGetterDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AccountInfoGetterDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<ui::View> hudContainerView() const { return hudContainerView_.lock(); }
    const std::shared_ptr<ServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }
    const std::optional<std::string>& clientTaskKey() const { return clientTaskKey_; }

    // Sends the account-information request.
    virtual void getAccountInfo();
    // Nothing here; the student getter fills it.
    virtual void getAchievement() {}

    // The steps of an answer, callable by the student getter.
    void saveProfileInfo(const base::Value& answer);
    void saveCollectionProfileInfo(const base::Value& answer);
    static void saveQueueInfo(const base::Value& queue);
    static void setEaseMobInfo_toUser(const base::Value& answer, User& user);
    void checkClientTasksWithReturnInfo(const base::Value& answer);
    void goToCompleteTask();

    // ServerCommunicatorDelegate
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }
    // ui::AlertViewDelegate
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  protected:
    explicit AccountInfoGetter(std::shared_ptr<ui::View> hudContainerView);

  private:
    std::weak_ptr<ui::View> hudContainerView_;
    std::shared_ptr<ServerCommunicator> serverCommunicator_;
    std::optional<std::string> clientTaskKey_;
    std::weak_ptr<AccountInfoGetterDelegate> delegate_;
    std::shared_ptr<ui::AlertView> taskAlert_;
};
