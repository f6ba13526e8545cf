#pragma once
// SettingDetailViewController: the page of one settings menu entry. On tablets one detail screen
// lives beside the menu and switches pages when the menu posts a page name; on phones each menu
// choice pushes a new one made for its page.
//
// The general page clears the downloaded resources and opens the rating page.
//
// The account page lists the avatar, the two profile editors (password, nickname), the teacher
// certification, the current login name and the logout row. Logging out asks first; on "确定" the
// device is unbound from the user, the logout type becomes "logout" and "MsgLogout" is posted,
// which the home screen answers by showing the login screen.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class UserAvatarManager;
namespace ui {
class ImageView;
}

class SettingDetailViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
  public:
    enum TableType : std::int64_t { kMyAccount = 0, kTeachSetting = 1, kCommonSetting = 2 };

    // A tablet's detail screen: it waits for the menu's page names.
    static std::shared_ptr<SettingDetailViewController> create() {
        return ui::ViewController::make<SettingDetailViewController>(std::nullopt);
    }
    // A phone's detail screen for one page.
    static std::shared_ptr<SettingDetailViewController> initWithContentType(
        const std::string& page) {
        return ui::ViewController::make<SettingDetailViewController>(page);
    }
    explicit SettingDetailViewController(std::optional<std::string> contentType);
    ~SettingDetailViewController() override;
    std::string className() const override { return "SettingDetailViewController"; }

    void viewDidLoad() override;

    void showMyAccountSetting();
    void showPreferenceSetting();
    void showTeachSetting();
    void showCommonSetting();
    void contactUs();

    const std::optional<std::string>& contentType() const { return contentType_; }
    std::int64_t tableType() const { return tableType_; }
    const std::shared_ptr<ui::TableView>& settingTable() const { return settingTable_; }

    std::size_t numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

    // Asks "你确认要退出登录吗？"; "确定" logs out.
    void confirmLogout();
    // Asks first; "确定" removes the downloaded resources and makes the catalogs and course data
    // be fetched anew ("删除成功", or "清除失败" when the folder could not be removed).
    void confirmClearCache();

  protected:
    void setUp() override;

  private:
    void showPage(const std::string& page);
    void clearPage();
    void clearCache();
    void setPageTitle(const std::string& title);
    void makeTable(std::int64_t tableType);
    void pushEditor(const std::shared_ptr<ui::ViewController>& editor);
    std::shared_ptr<ui::TableViewCell> accountCell(const ui::IndexPath& indexPath);

    std::optional<std::string> contentType_;
    std::int64_t tableType_ = -1;
    std::shared_ptr<ui::TableView> settingTable_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<UserAvatarManager> avatarManager_;
    std::vector<base::ObserverToken> observers_;
};
