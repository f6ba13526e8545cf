#pragma once
// ModifyUserSingleInfoViewController: edits one text of the logged-in user's profile, the
// nickname (type 0) or the legal name (type 1), in a one-row grouped table. It shows the saved
// value, or fetches the profile once when nothing is saved; "完成" checks the text with the
// app's input check, sends it, saves the value the server accepted and hands it to
// userInfoModified before the form pops.
//
// Answers: the server names the accepted value under "nickname" or "real_name"; an answer
// without it changes nothing, a refusal with an "error" text shows that text, and the typed text
// stays in the field whenever the change did not go through.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

class ServerCommunicator;

class ModifyUserSingleInfoViewController : public ui::ViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate,
                                           public ServerCommunicatorDelegate {
  public:
    static constexpr std::int64_t kTypeNickname = 0;
    static constexpr std::int64_t kTypeRealName = 1;
    static constexpr std::int64_t kRequestFetch = 0;
    static constexpr std::int64_t kRequestChange = 1;
    static constexpr std::int64_t kLimitLength = 10;
    static constexpr const char* kCellIdentifier = "ModifyUserSingleInfoCell";

    explicit ModifyUserSingleInfoViewController(std::int64_t type);
    static std::shared_ptr<ModifyUserSingleInfoViewController> initWithModifyUserInfoType(
        std::int64_t type) {
        return ui::ViewController::make<ModifyUserSingleInfoViewController>(type);
    }
    ~ModifyUserSingleInfoViewController() override;
    std::string className() const override { return "ModifyUserSingleInfoViewController"; }

    // --- Properties ------------------------------------------------------------------------------
    std::int64_t type() const { return type_; }
    // "昵称" or "真实姓名", set when the view loads.
    const std::string& infoName() const { return infoName_; }
    std::int64_t requestType() const { return requestType_; }
    const std::shared_ptr<ui::TextField>& userInfoTextField() const { return field_; }
    const std::shared_ptr<ServerCommunicator>& serverCommunicator() const { return communicator_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // Gets the accepted value once the success message has gone, before the form pops.
    const std::function<void(const std::string&)>& userInfoModified() const {
        return userInfoModified_;
    }
    void setUserInfoModified(std::function<void(const std::string&)> block) {
        userInfoModified_ = std::move(block);
    }
    // The key of the accepted value in the server's answers.
    std::string answerKey() const;

    // --- Actions
    // ----------------------------------------------------------------------------------- Makes the
    // client and fetches the profile when no value is saved.
    void getModifyUserInfo();
    void done(ui::BarButtonItem* sender = nullptr);
    void popSelf();

    // --- View life and table -------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }

    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    std::optional<std::string> savedValue() const;
    void saveValue(const std::string& value) const;
    void showMessage(const std::string& text, std::function<void()> completion = {});
    void handleFetchAnswer(const base::Value& answer);
    void handleChangeAnswer(const base::Value& answer);
    void showSavedValueOrAskToSet();

    std::int64_t type_ = kTypeNickname;
    std::string infoName_;
    std::int64_t requestType_ = kRequestFetch;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::TextField> field_;
    std::shared_ptr<ServerCommunicator> communicator_;
    std::function<void(const std::string&)> userInfoModified_;
};
