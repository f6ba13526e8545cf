#pragma once
// MyAccountViewController: the student's account page, pushed by the "Me" tab in the grouped
// table style. Three sections: the avatar (enlarge with a tap on it, change with a tap on the
// row); the nickname, the legal name and, unless the login was a QQ or WeChat one, the password,
// the login name and the e-mail binding (only while the binder offers it); and the log-out row.
// The page reads every value it shows from the saved identity whenever the table reloads; the
// editors and the binder save before they ask for the reload. It makes no requests itself.
//
// Log-out: after "确定" in the confirmation, the device is unbound from the user, the stack
// returns to its root, the logout type becomes "logout" and "Unauthorized" is posted, which the
// student home answers by logging the user out.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Geometry.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class MailboxBinder;
class UserAvatarManager;
namespace ui {
class ImageView;
}

class MyAccountViewController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "Cell";
    static constexpr double kAvatarSide = 65;
    static constexpr double kAvatarRowHeight = 88;
    static constexpr double kRowHeight = 44;
    static constexpr double kHeaderHeight = 35;
    static constexpr const char* kBindSucceededMessage = "绑定成功";
    static constexpr const char* kBindFailedMessage =
        "绑定失败，有可能该邮箱已经被绑定过或者请检查您的网络是否正常。";

    explicit MyAccountViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    static std::shared_ptr<MyAccountViewController> initWithStyle(ui::TableViewStyle style) {
        return ui::ViewController::make<MyAccountViewController>(style);
    }
    ~MyAccountViewController() override;
    std::string className() const override { return "MyAccountViewController"; }

    static void resetForTesting();

    // --- Actions ---
    void showBigAvatar();
    gfx::Rect getAvatarFrame() const;
    void createCustomActionView();
    void logout();
    void unbindUserAndDevice();
    void resetLogoutType();

    // The rows of section 1 on this login ("修改昵称", "真实姓名", "修改密码", "个人账号",
    // "绑定邮箱"), in order.
    static std::size_t accountRowCount();

    // --- What tests and the owner look at ---
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<MailboxBinder>& mailboxBinder() const { return mailboxBinder_; }
    const std::shared_ptr<UserAvatarManager>& avatarManager() const { return avatarManager_; }

    // --- View life and table ---
    void loadView() override;
    void viewDidLoad() override;
    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, std::size_t) override {
        return kHeaderHeight;
    }
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath& indexPath) override {
        return indexPath.section == 0 ? kAvatarRowHeight : kRowHeight;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

  protected:
    void setUp() override;

  private:
    std::shared_ptr<ui::TableViewCell> avatarCell();
    void pushEditor(std::int64_t type);

    ui::TableViewStyle style_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<MailboxBinder> mailboxBinder_;
    std::shared_ptr<UserAvatarManager> avatarManager_;
};
