#pragma once
// SettingDetailViewController: the page of one settings menu entry. On tablets one detail screen
// lives beside the menu and switches pages when the menu posts a page name; on phones each menu
// choice pushes a new one made for its page.
//
// The general page clears the downloaded resources and opens the rating page. The page settings
// bind the display settings the course pages read: auto pronounce, where words sit and, for a
// teacher with classes (not the test user), dropping words a class has learned often enough and
// how often that is. The course filter embeds the teacher's preference screen; the contact page
// embeds the about page.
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

class AboutUsViewController;
class TeacherPreferenceSettingController;
class UserAvatarManager;
namespace ui {
class Control;
class ImageView;
}  // namespace ui

class SettingDetailViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
  public:
    enum TableType : std::int64_t { kMyAccount = 0, kTeachSetting = 1, kCommonSetting = 2 };
    // Tags of the page settings' controls.
    static constexpr int kAutoPronounceTag = 1003;
    static constexpr int kAutoDeleteTag = 1004;
    static constexpr int kWordPositionTag = 1005;
    static constexpr const char* kRepeatWordCellIdentifier = "RepeatWordSettingCell";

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
    const std::shared_ptr<TeacherPreferenceSettingController>& preferenceVC() const {
        return preferenceVC_;
    }
    const std::shared_ptr<AboutUsViewController>& aboutUsVC() const { return aboutUsVC_; }

    std::size_t numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

    // The account page's avatar tapped: the picture grows from its place to a square as wide as
    // this screen's view, centred vertically; a tap takes it away.
    void showBigAvatar();
    const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<UserAvatarManager>& avatarManager() const { return avatarManager_; }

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
    // The account page's picture manager, made on first need and kept.
    const std::shared_ptr<UserAvatarManager>& accountAvatarManager();
    std::shared_ptr<ui::TableViewCell> teachSettingCell(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath);
    // Page settings: whether the auto-delete rows are offered (a teacher with classes).
    static bool offersAutoDelete();
    std::size_t teachSettingRowCount() const;
    void addSwitch(const std::shared_ptr<ui::TableViewCell>& cell, int tag, bool on);
    void switchChanged(ui::Control& control);
    void embed(const std::shared_ptr<ui::ViewController>& child, const gfx::Rect& frame);

    std::optional<std::string> contentType_;
    std::int64_t tableType_ = -1;
    std::shared_ptr<ui::TableView> settingTable_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<UserAvatarManager> avatarManager_;
    std::shared_ptr<TeacherPreferenceSettingController> preferenceVC_;
    std::shared_ptr<AboutUsViewController> aboutUsVC_;
    std::vector<base::ObserverToken> observers_;
};
