#pragma once
// UserLoginInfoCacheManager: the last ten login names with their passwords, per server, and the
// drop-down list under a login screen's name field that offers them. One manager for the process;
// main thread.
//
// The list is an array of one-pair dictionaries {name: password}, newest first, names compared
// exactly (case kept). It lives in "userLoginInfoCache.plist" in the server host's folder, so each
// server has its own. The file's content is the list as old-style property-list text, sealed with
// AES-256-GCM under the device key (DeviceStorageKey): "LIC1", a random 12-byte IV per write, then
// the cipher text and its tag. A file of the earlier form (the same text through the stored-string
// transform, ResourceTools) is read once and rewritten sealed. A missing, damaged or foreign file
// reads as no list. Passwords never reach the log.
//
// The manager is the data source and delegate of the list it shows. A choice reaches the current
// screen's callback with the chosen entry, or nil when the list was cleared or its last entry
// deleted (the screen then empties its fields and hides its list button).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Value.h"
#include "gfx/Geometry.h"
#include "ui/TableView.h"

namespace ui {
class View;
}

class UserLoginInfoCacheManager : public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public std::enable_shared_from_this<UserLoginInfoCacheManager> {
  public:
    using SelectionCallback = std::function<void(const base::Value& entry)>;

    static constexpr std::size_t kMaxEntries = 10;
    static constexpr const char* kFileName = "userLoginInfoCache.plist";
    static constexpr const char* kCellIdentifier = "userNameCellId";
    static constexpr const char* kClearAllText = "清除全部历史记录";
    static constexpr double kAnimationDuration = 0.5;

    static std::shared_ptr<UserLoginInfoCacheManager> sharedUserLoginInfoCacheManager();
    static void resetForTesting();

    // The current server's file; nullopt while no usable server host is saved.
    static std::optional<std::string> getUserCacheFilePath();
    // Where earlier versions kept the file: directly in Documents (read by the migration only).
    static std::optional<std::string> getOldUserCacheFilePath();
    // Installs these two places as the store migration's LoginHistoryPaths (at launch).
    static void registerLoginHistoryPaths();

    // Records a successful login: the name moves to the front with this password; the oldest of
    // eleven is dropped.
    void saveUserNameToLocal_andPassWord(const std::string& name, const std::string& password);
    // The saved list; nil when there is none (no file, unreadable, not a list).
    base::Value getUserInfosFromLocal();
    bool isExistHistory();
    // The newest entry, or nil.
    base::Value getLastUserInfo();
    // An explicit logout ends the saved password of the account that leaves: its entry keeps the
    // name (matched without regard to case, as the identity keeps it in lower case) with an empty
    // password, so the next person at the device cannot log in as him with one tap.
    void forgetPasswordOf(const std::string& name);
    // The same for the account logged in now; nothing when there is none.
    static void forgetCurrentUsersPassword();
    // Writes the list sealed, replacing the file; false (the earlier file kept) when it cannot.
    bool saveFinalDataToLocal(const base::Value& list);

    // Opens the list at the frame's origin and width under `parent`; its height follows the rows.
    // With a list open already, only the callback and the entries change.
    void createUserListViewWithFrame_showInView_withCallback(
        const gfx::Rect& frame, const std::shared_ptr<ui::View>& parent,
        SelectionCallback callback);
    void removeUserListViewFromSuperView();

    const SelectionCallback& didSelectedUserName() const { return didSelectedUserName_; }
    // The open list; nullptr while closed.
    std::shared_ptr<ui::TableView> listView() const { return listView_; }
    // The entries the open list shows.
    const base::Value& userInfoArray() const { return userInfoArray_; }

    // Row height and the most the list grows to on this device.
    static double rowHeight();
    static double maxListHeight();
    static double listHeightForRows(std::size_t rows);
    static double cellFontSize();

    // --- Table ---
    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;
    std::optional<bool> tableView_canEditRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) override;
    void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& tableView,
                                                        ui::TableViewCellEditingStyle style,
                                                        const ui::IndexPath& indexPath) override;
    bool respondsToCommitEditingStyle() const override { return true; }

  private:
    std::size_t entryCount() const;
    void notifySelection(const base::Value& entry);

    SelectionCallback didSelectedUserName_;
    std::shared_ptr<ui::TableView> listView_;
    base::Value userInfoArray_ = base::Value::array();
};
