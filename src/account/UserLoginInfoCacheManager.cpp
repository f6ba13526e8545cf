/*
 * Keeps the names and passwords of earlier logins in one encrypted file, newest first, and offers
 * them as a drop-down list on a login screen. Saving a login or forgetting a password reads the
 * whole list from disk, changes it and seals it again under the device key. The drop-down works on
 * its own copy, taken when it is opened; deleting a row or clearing the list changes that copy and
 * writes it back. The screen hears of each choice through the callback it passed when opening the
 * list, and of opening and closing through notifications.
 */
#include "src/account/UserLoginInfoCacheManager.h"

#include <sys/stat.h>

#include <algorithm>

#include "base/Crypto.h"
#include "base/FileManager.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/PropertyList.h"
#include "base/Strings.h"
#include "base/TestReset.h"
#include "gfx/Font.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/DeviceStorageKey.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/net/ResourceTools.h"
#include "src/storage/LoginHistoryPaths.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace {

// The sealed form: magic, IV, then cipher text and tag. The magic tells it from the earlier,
// unauthenticated form; the associated data binds the seal to this kind of file.
constexpr std::string_view kSealedNamesMagic = "LIC1";
// Sealing and opening must pass the same bytes here. Changing this text would make the files
// already written fail their tag check.
constexpr std::string_view kSealedNamesAad = "userLoginInfoCache.plist";

// The slot is allocated once and never freed, so no destructor runs on it at exit. A reset empties
// the pointer inside, and the next request for the shared manager fills it again.
std::shared_ptr<UserLoginInfoCacheManager>& cacheManagerSlot() {
    static auto* manager = new std::shared_ptr<UserLoginInfoCacheManager>();
    return *manager;
}

const base::TestResetRegistration userLoginInfoCacheReset(
    "UserLoginInfoCacheManager", base::ResetLayer::App,
    [] { UserLoginInfoCacheManager::resetForTesting(); });

// The entries as stored: one-pair dictionaries whose value is a string. Anything else in a file
// that decrypted (never written by this app) is left out rather than shown.
base::Value listFromText(std::string_view text) {
    // A nil result means the text is not a list at all, while an empty array means a list without
    // usable entries; getUserInfosFromLocal relies on the difference. A dictionary with two pairs,
    // or one whose value is a number, is dropped and its neighbours stay.
    const base::PropertyListResult parsed = base::PropertyList::parseOpenStep(text);
    if (!parsed.ok() || !parsed.value.isArray()) return {};
    base::Value list = base::Value::array();
    for (const base::Value& entry : parsed.value.items()) {
        if (entry.isDictionary() && entry.count() == 1 && entry.entries().front().second.isString())
            list.append(entry);
    }
    return list;
}

std::optional<std::string> openSealed(const base::Bytes& file) {
    // The length is tested first because the comparison and the pointer arithmetic below read
    // without further checks. The magic fills bytes 0 to 3, the IV starts at offset 4 and the
    // cipher text right after it; the shortest file accepted holds an empty text and its tag.
    if (file.size() <
            kSealedNamesMagic.size() + base::crypto::kGcmIvSize + base::crypto::kGcmTagSize ||
        !std::equal(kSealedNamesMagic.begin(), kSealedNamesMagic.end(), file.begin()))
        return std::nullopt;
    const auto key = DeviceStorageKey::deviceKey();
    if (!key) return std::nullopt;
    const std::uint8_t* iv = file.data() + kSealedNamesMagic.size();
    const std::uint8_t* sealed = iv + base::crypto::kGcmIvSize;
    const auto plain = base::crypto::aes256GcmDecrypt(
        {sealed, static_cast<std::size_t>(file.data() + file.size() - sealed)}, *key,
        {iv, base::crypto::kGcmIvSize}, kSealedNamesAad);
    if (!plain) return std::nullopt;
    return std::string(plain->begin(), plain->end());
}

// The user name is the key of an entry's single pair and the password is its value. An entry
// without pairs gives an empty name.
std::string entryName(const base::Value& entry) {
    const auto& pairs = entry.entries();
    return pairs.empty() ? std::string() : pairs.front().first;
}

}  // namespace

std::shared_ptr<UserLoginInfoCacheManager>
UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager() {
    if (!cacheManagerSlot()) cacheManagerSlot() = std::make_shared<UserLoginInfoCacheManager>();
    return cacheManagerSlot();
}

void UserLoginInfoCacheManager::resetForTesting() {
    // The view goes first: its parent holds it too and would keep showing it after the manager is
    // gone.
    if (cacheManagerSlot() && cacheManagerSlot()->listView_)
        cacheManagerSlot()->listView_->removeFromSuperview();
    cacheManagerSlot().reset();
}

std::optional<std::string> UserLoginInfoCacheManager::getOldUserCacheFilePath() {
    return PathTools::getDocumentDirectoryPathDataBasePath(kFileName);
}

namespace {
// Answers from the two static path methods on each call and stores nothing, so a change in the
// storage directory shows at the next question.
class SavedLoginHistoryPaths final : public LoginHistoryPaths {
  public:
    std::optional<std::string> oldLoginHistoryPath() override {
        return UserLoginInfoCacheManager::getOldUserCacheFilePath();
    }
    std::optional<std::string> loginHistoryPath() override {
        return UserLoginInfoCacheManager::getUserCacheFilePath();
    }
};
}  // namespace

void UserLoginInfoCacheManager::registerLoginHistoryPaths() {
    LoginHistoryPaths::install(std::make_shared<SavedLoginHistoryPaths>());
}

// The file sits in the host's storage directory. Without such a directory there is no path:
// reading then gives no entries and saving returns false.
std::optional<std::string> UserLoginInfoCacheManager::getUserCacheFilePath() {
    const auto host = PathTools::getHostStorageInfoPath();
    if (!host) return std::nullopt;
    return base::joinPath({*host, kFileName});
}

// --- The saved list ---

base::Value UserLoginInfoCacheManager::getUserInfosFromLocal() {
    const auto path = getUserCacheFilePath();
    if (!path || !base::FileManager::exists(*path)) return {};
    const auto file = base::FileManager::readFile(*path);
    if (!file) return {};
    if (const auto text = openSealed(*file)) return listFromText(*text);

    // The earlier form: readable with the stored-string transform. It is rewritten sealed at once,
    // so the unauthenticated copy does not stay on the disk.
    const auto legacyText = ResourceTools::getDecrytedStringByData(*file);
    if (!legacyText) {
        base::logWarning() << "UserLoginInfoCacheManager: the saved names cannot be read";
        return {};
    }
    // Text that is not a list ends here, before the rewrite, so the file on disk stays as it was.
    // If the rewrite itself fails, the names are still returned and the next read tries again.
    base::Value list = listFromText(*legacyText);
    if (list.isNil()) return {};
    if (!saveFinalDataToLocal(list))
        base::logWarning() << "UserLoginInfoCacheManager: could not rewrite the saved names";
    return list;
}

// Each call reads and decrypts the file, so keep the result rather than asking repeatedly.
bool UserLoginInfoCacheManager::isExistHistory() {
    return getUserInfosFromLocal().count() > 0;
}

// The first entry is the latest login, because saving inserts at the front. With nothing saved the
// result is nil.
base::Value UserLoginInfoCacheManager::getLastUserInfo() {
    const base::Value list = getUserInfosFromLocal();
    return list.count() > 0 ? list.at(0) : base::Value();
}

void UserLoginInfoCacheManager::saveUserNameToLocal_andPassWord(const std::string& name,
                                                                const std::string& password) {
    base::Value list = getUserInfosFromLocal();
    if (!list.isArray()) list = base::Value::array();
    // A returning name is taken out first, so it moves to the front with its new password instead
    // of appearing twice. The comparison is exact: "Ann" and "ann" are separate entries here.
    for (std::size_t i = 0; i < list.count(); ++i) {
        if (entryName(list.at(i)) == name) {
            list.removeAt(i);
            break;
        }
    }
    // Makes room before the insert. Were the limit 5, five other names would lose the oldest and
    // end at five again; if the name was among those five, only four remain by now and nobody is
    // dropped.
    if (list.count() > kMaxEntries - 1) list.removeAt(list.count() - 1);
    list.insert(0, base::Value::dictionary({{name, password}}));
    saveFinalDataToLocal(list);
}

// Ignores case and does not stop at the first match, so "Ann" and "ann" both lose their passwords.
// The file is written only if some password was really there to remove.
void UserLoginInfoCacheManager::forgetPasswordOf(const std::string& name) {
    base::Value list = getUserInfosFromLocal();
    if (!list.isArray()) return;
    const std::string wanted = base::lowercased(name);
    bool changed = false;
    for (std::size_t i = 0; i < list.count(); ++i) {
        const std::string saved = entryName(list.at(i));
        if (base::lowercased(saved) != wanted || list.at(i).get(saved).stringValue().empty())
            continue;
        // The name stays in its place and spelling with an empty password, so the drop-down can
        // still offer it.
        list.setAt(i, base::Value::dictionary({{saved, std::string()}}));
        changed = true;
    }
    if (changed && !saveFinalDataToLocal(list))
        base::logWarning() << "UserLoginInfoCacheManager: could not forget the saved password";
}

// Must run while the current user name is still set; without one it does nothing.
void UserLoginInfoCacheManager::forgetCurrentUsersPassword() {
    if (const auto& name = CommonGlobal::sharedInstance().currentUsername())
        sharedUserLoginInfoCacheManager()->forgetPasswordOf(*name);
}

// Replaces the whole file with the given list. Every failure before the write returns false with
// the old file untouched, including a missing device key: the list is never stored unsealed.
bool UserLoginInfoCacheManager::saveFinalDataToLocal(const base::Value& list) {
    const auto path = getUserCacheFilePath();
    if (!path) return false;
    std::string error;
    const std::string text = base::PropertyList::writeOpenStep(list, &error);
    if (!error.empty()) return false;
    const auto key = DeviceStorageKey::deviceKey();
    if (!key) return false;
    // Each save needs a fresh IV. Using one twice with the same key breaks both the secrecy and
    // the authentication of GCM.
    const base::Bytes iv = base::crypto::randomBytes(base::crypto::kGcmIvSize);
    const auto sealed = base::crypto::aes256GcmEncrypt(text, *key, iv, kSealedNamesAad);
    if (!sealed) return false;
    // The order of magic, IV and sealed bytes must match the offsets openSealed works with.
    base::Bytes file(kSealedNamesMagic.begin(), kSealedNamesMagic.end());
    file.insert(file.end(), iv.begin(), iv.end());
    file.insert(file.end(), sealed->begin(), sealed->end());
    if (!PLECommonTools::saveData_toFile(file, *path)) {
        base::logWarning() << "UserLoginInfoCacheManager: could not write the saved names";
        return false;
    }
    // Sealed already; owner-only as well, like every other secret at rest.
    ::chmod(path->c_str(), 0600);
    return true;
}

// --- The drop-down list ---

double UserLoginInfoCacheManager::rowHeight() {
    return DeviceTools::isPad() ? 45 : 35;
}

double UserLoginInfoCacheManager::maxListHeight() {
    return DeviceTools::isPad() ? 150 : 92.232;
}

// The height follows the rows up to a cap, beyond which the list scrolls. On a phone two rows take
// 70 points, while three would take 105 and are held at 92.232; on a pad three rows take 135 and
// four are held at 150.
double UserLoginInfoCacheManager::listHeightForRows(std::size_t rows) {
    return std::min(static_cast<double>(rows) * rowHeight(), maxListHeight());
}

double UserLoginInfoCacheManager::cellFontSize() {
    if (DeviceTools::isPad()) return 22;
    if (DeviceTools::is4p7InchPhone()) return 18.768;
    if (DeviceTools::is5p5InchPhone()) return 20.704;
    return 16;
}

std::size_t UserLoginInfoCacheManager::entryCount() const {
    return userInfoArray_.count();
}

void UserLoginInfoCacheManager::createUserListViewWithFrame_showInView_withCallback(
    const gfx::Rect& frame, const std::shared_ptr<ui::View>& parent, SelectionCallback callback) {
    didSelectedUserName_ = std::move(callback);
    const base::Value saved = getUserInfosFromLocal();
    userInfoArray_ = saved.isArray() ? saved.copy() : base::Value::array();
    // With a list already open, only the callback and the rows are replaced; the new frame and
    // parent are ignored and no notification is posted.
    if (listView_) {
        listView_->reloadData();
        return;
    }
    if (!parent) return;
    // The extra row is the one that clears everything, so one saved name gives two rows. This
    // count must agree with tableView_numberOfRowsInSection.
    const std::size_t rows = entryCount() == 0 ? 0 : entryCount() + 1;
    const double height = listHeightForRows(rows);
    listView_ = ui::TableView::create({frame.x(), frame.y(), frame.width(), height},
                                      ui::TableViewStyle::Plain);
    // This needs the manager to be owned by a shared pointer, as the one from
    // sharedUserLoginInfoCacheManager is.
    const auto self = shared_from_this();
    listView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    listView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    listView_->setBackgroundColor(gfx::Color::clear());
    listView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    parent->addSubview(listView_);
    // The list is created at full height to know its frame, then closed to zero so that the
    // animation can unroll it. The block holds the view itself, not the member, which may be
    // cleared meanwhile.
    gfx::Rect closed = listView_->frame();
    closed.size.height = 0;
    listView_->setFrame(closed);
    const std::shared_ptr<ui::TableView> list = listView_;
    ui::View::animate(kAnimationDuration, [list, height] {
        gfx::Rect open = list->frame();
        open.size.height = height;
        list->setFrame(open);
    });
    base::NotificationCenter::defaultCenter().post(notify::kMsgLoginListDidShow);
}

// A second call finds no list and does nothing, so the hide notification is posted once for each
// list shown.
void UserLoginInfoCacheManager::removeUserListViewFromSuperView() {
    if (!listView_) return;
    base::NotificationCenter::defaultCenter().post(notify::kMsgLoginListDidHide);
    // Forgotten at once, so a list opened while this one shrinks is a new one and stays.
    const std::shared_ptr<ui::TableView> list = std::move(listView_);
    listView_ = nullptr;
    ui::View::animate(
        kAnimationDuration,
        [list] {
            gfx::Rect closed = list->frame();
            closed.size.height = 0;
            list->setFrame(closed);
        },
        [list](bool) { list->removeFromSuperview(); });
}

void UserLoginInfoCacheManager::notifySelection(const base::Value& entry) {
    // A copy: the screen's callback may open the list again and replace the stored one.
    const SelectionCallback callback = didSelectedUserName_;
    if (callback) callback(entry);
}

std::size_t UserLoginInfoCacheManager::tableView_numberOfRowsInSection(ui::TableView&,
                                                                       std::size_t) {
    return entryCount() == 0 ? 0 : entryCount() + 1;
}

std::shared_ptr<ui::TableViewCell> UserLoginInfoCacheManager::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setBackgroundColor(gfx::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const auto& label = cell->textLabel();
    label->setTextColor(gfx::Color(0.796, 0.796, 0.796));
    label->setFont(PLECommonTools::isTeacherVersion()
                       ? gfx::Font::systemFont(cellFontSize())
                       : gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"),
                                   cellFontSize()));
    // Row indexes below the entry count are names; the one index equal to it is the clearing row.
    // With three names, rows 0 to 2 are names and row 3 clears.
    label->setText(indexPath.row < entryCount() ? entryName(userInfoArray_.at(indexPath.row))
                                                : std::string(kClearAllText));
    return cell;
}

std::optional<double> UserLoginInfoCacheManager::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return rowHeight();
}

void UserLoginInfoCacheManager::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    if (indexPath.row < entryCount()) {
        notifySelection(userInfoArray_.at(indexPath.row));
        return;
    }
    // The array is emptied before the reload, so the table asks for zero rows. The file is saved
    // before the callback, because a screen that opens the list again from there reads the names
    // back from disk. The nil entry tells it that no name is left.
    userInfoArray_ = base::Value::array();
    tableView.reloadData();
    saveFinalDataToLocal(userInfoArray_);
    notifySelection(base::Value());
}

std::optional<bool> UserLoginInfoCacheManager::tableView_canEditRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // The clearing row cannot be swiped away.
    return indexPath.row < entryCount();
}

void UserLoginInfoCacheManager::tableView_commitEditingStyle_forRowAtIndexPath(
    ui::TableView& tableView, ui::TableViewCellEditingStyle style, const ui::IndexPath& indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete || indexPath.row >= entryCount()) return;
    userInfoArray_.removeAt(indexPath.row);
    saveFinalDataToLocal(userInfoArray_);
    // With three names there are four rows, and deleting one leaves three, which fits a single-row
    // animation. Deleting the last name takes the clearing row along, from two rows to none, so
    // the table is reloaded instead.
    if (entryCount() > 0) {
        tableView.deleteRowsAtIndexPaths_withRowAnimation({indexPath},
                                                          ui::TableViewRowAnimation::Fade);
    } else {
        tableView.reloadData();
    }
    // After a deletion the screen receives the entry now at the front, whichever row was removed,
    // or nil when none remains.
    notifySelection(entryCount() > 0 ? userInfoArray_.at(0) : base::Value());
}
