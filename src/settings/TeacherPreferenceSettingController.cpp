/*
 * Runs the teacher's preference wizard from stored answers to an accepted save. The pages have to
 * be built before the stored preference is read, because the reading fills them directly. The
 * level choice lives in selectedFlagArr_, from which the page's list of level values is derived,
 * so a tap changes the flag first and the list afterwards. Confirming sends the values held by the
 * pages, and the reply is compared with those same values before the cache is written and other
 * screens are told.
 */
#include "src/settings/TeacherPreferenceSettingController.h"

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "net/HttpRequest.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/settings/PreferenceManager.h"
#include "src/settings/PreferenceSettingCell.h"
#include "src/settings/PreferenceSettingInfoView.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"

// A communicator exists only once a confirmed set of answers has passed the check, hence the null
// test.
TeacherPreferenceSettingController::~TeacherPreferenceSettingController() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void TeacherPreferenceSettingController::viewDidLoad() {
    PreferenceSettingController::viewDidLoad();
    // A first-time set-up is not left without a preference.
    if (isFirstSetPreference_) navigationItem()->setHidesBackButton(true);
}

void TeacherPreferenceSettingController::initVariables() {
    // The cache manager is set here, before the stored preference is read; without it the read
    // finds nothing and the save is not archived.
    PreferenceSettingController::initVariables();
    selectedFlagArr_.clear();
    cacheManager_ = TeacherCourseInfoCacheManager::sharedInstance();
}

void TeacherPreferenceSettingController::getPreferenceViewArray() {
    gradeView_ = makePage("请选择您所教的年级", "1");
    gradeView_->setDataSource(PreferenceManager::getPreferenceObjectsFromPath(kGradeList));
    bookView_ = makePage("请选择您所用的教材", "2");
    // The textbook rows belong to the chosen grade, so this page gets no data source here;
    // readLocalPreference supplies the first one.
    bookView_->setIsDependOnOthers(true);
    levelView_ = makePage("请选择您学生的水平", "3");
    levelView_->setSubTitle("（可多选）");
    levelView_->setDataSource(PreferenceManager::getPreferenceObjectsFromPath(kLevelList));
    levelView_->setIsMutableChoice(true);
    std::weak_ptr<TeacherPreferenceSettingController> weak =
        sharedAs<TeacherPreferenceSettingController>();
    // The controller holds the page and the page holds this callback, so a strong pointer here
    // would keep both alive for good.
    levelView_->setDidSelectCell([weak](const ui::IndexPath& ip) {
        if (auto self = weak.lock()) self->dealLevelTableSelected(ip);
    });
    for (const auto& page : {gradeView_, bookView_, levelView_}) {
        page->loadSubViews();
        preferenceViewArray_.push_back(page);
    }
}

// Restores the pages from the cache. The flags are sized to the level rows before the early
// return, so taps work for a teacher with nothing stored.
void TeacherPreferenceSettingController::readLocalPreference() {
    const std::size_t levels = levelView_->dataSource().count();
    selectedFlagArr_.assign(levels, 0);
    const base::Value stored = cacheManager_ ? cacheManager_->getPreferenceInfo() : base::Value();
    if (!stored.isDictionary()) return;

    const base::Value grade = stored.get("selectedGradeStr");
    gradeView_->setSelectedItemString(grade.isNilOrNull() ? std::nullopt
                                                          : std::optional(grade.stringValue()));
    // No textbook is the empty value, shown as "不选教材"; the text itself is never the value.
    const base::Value material = stored.get("selectedMaterialStr");
    const std::string materialValue =
        material.isNilOrNull() ? std::string() : material.stringValue();
    bookView_->setSelectedItemString(materialValue);
    std::vector<std::string> chosen;
    for (const base::Value& level : stored.get("selectedLevels").items())
        if (!level.isNilOrNull()) chosen.push_back(level.stringValue());
    levelView_->selectedItemArray() = chosen;
    // Levels are stored as row numbers counted from 1, so "2" sets flag 1. Text that is not a
    // whole number, such as "2a", and numbers outside 1 to the row count are passed over, which
    // keeps the index inside the array. If more levels are stored than there are rows, no flag is
    // set.
    if (levels >= chosen.size()) {
        for (const std::string& level : chosen) {
            char* end = nullptr;
            const long n = std::strtol(level.c_str(), &end, 10);
            if (end && *end == '\0' && n >= 1 && static_cast<std::size_t>(n) <= levels)
                selectedFlagArr_[static_cast<std::size_t>(n - 1)] = 1;
        }
    }
    // A textbook found in the edition list shows its text. An empty value without an entry shows
    // the no-textbook text, and an unknown value shows nothing.
    const auto shown = textForValue(bookEditionArray_, materialValue);
    bookView_->setSelectedDisplayItemString(
        shown
            ? shown
            : (materialValue.empty() ? std::optional<std::string>(kNoMaterialText) : std::nullopt));
    // The textbook lists are keyed by the grade's display text, not its value, so the stored grade
    // is translated first. An unknown grade gives an empty list.
    const auto gradeText = textForValue(gradeView_->dataSource(), gradeView_->selectedItemString());
    const base::Value books = gradeText ? materialsDict_.get(*gradeText) : base::Value();
    bookView_->setDataSource(books.isArray() ? books : base::Value());
    bookView_->reloadTableView();
    levelView_->reloadTableView();
}

void TeacherPreferenceSettingController::dealLevelTableSelected(const ui::IndexPath& indexPath) {
    updateScrollViewContentView(levelView_);
    if (indexPath.row >= selectedFlagArr_.size()) return;
    int& flag = selectedFlagArr_[indexPath.row];
    flag = flag ? 0 : 1;
    // The page's chosen rows follow the flags, so a reloaded row keeps its mark.
    levelView_->selectedItemArray() = chosenLevels();
    // The row may have no cell on hand; the flag and the page's list are already updated, so
    // skipping the mark loses nothing.
    if (auto cell = std::dynamic_pointer_cast<PreferenceSettingCell>(
            levelView_->tableView()->cellForRowAtIndexPath(indexPath))) {
        if (flag)
            cell->showAccessoryView();
        else
            cell->hideAccessoryView();
    }
}

// Turns the flags into level values counted from 1: flags 1, 0, 1 give "1" and "3", in ascending
// order. Fewer flags than rows means they were not set up for this list, and nothing counts as
// chosen.
std::vector<std::string> TeacherPreferenceSettingController::chosenLevels() const {
    std::vector<std::string> levels;
    if (selectedFlagArr_.size() < levelView_->dataSource().count()) return levels;
    for (std::size_t i = 0; i < selectedFlagArr_.size(); ++i)
        if (selectedFlagArr_[i] == 1) levels.push_back(std::to_string(i + 1));
    return levels;
}

void TeacherPreferenceSettingController::completeBtnTouched() {
    // The list is rebuilt from the flags before the check, so what is checked, sent and later
    // compared with the reply is the same.
    levelView_->selectedItemArray() = chosenLevels();
    if (!checkCanUploadAndShowUnselectedView()) return;
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(std::static_pointer_cast<ServerCommunicatorDelegate>(
                                                   sharedAs<TeacherPreferenceSettingController>()),
                                               view());
    // No textbook goes as the empty value, so the service clears a textbook it kept.
    serverCommunicator_->postPreferenceSettingWithGrade_andMaterial_andLevels(
        gradeView_->selectedItemString(), bookView_->selectedItemString(),
        levelView_->selectedItemArray());
}

// The cached shelf is cleared whatever the reply says; the archive, the return to the root and the
// notification need a reply that passes each test below.
void TeacherPreferenceSettingController::handleRequestCompletion(net::HttpRequest& request) {
    clearCachedBookShelfInfo();
    const base::JsonResult parsed = base::Json::parse(request.responseString());
    if (!parsed.ok() || !parsed.value.isDictionary()) return;
    const base::Value& reply = parsed.value;
    const base::Value grade = reply.get("fit_grade");
    const base::Value material = reply.get("relation_material");
    const base::Value levels = reply.get("difficulties");
    // Only what the service stored as sent is kept.
    if (!grade.isString() || grade.string() != gradeView_->selectedItemString().value_or(""))
        return;
    // A missing textbook in the reply is read as the empty value, which passes and is archived as
    // such.
    const std::string materialText = material.isString() ? material.string() : std::string();
    if (!materialText.empty() && materialText != bookView_->selectedItemString().value_or(""))
        return;
    if (!levels.isArray()) return;
    std::vector<std::string> echoed;
    for (const base::Value& level : levels.items()) echoed.push_back(level.stringValue());
    // The comparison includes the order, so the reply has to list the levels ascending, as
    // chosenLevels built them.
    if (echoed != levelView_->selectedItemArray()) return;

    base::Value archived = base::Value::array();
    for (const std::string& level : echoed) archived.append(level);
    if (cacheManager_)
        cacheManager_->cachedPreferenceInfo(
            base::Value::dictionary({{"selectedGradeStr", grade.string()},
                                     {"selectedMaterialStr", materialText},
                                     {"selectedLevels", archived}}));
    // Only the full-screen wizard leaves by itself; an embedded one stays where it is. The archive
    // is written before the notification, so whoever reloads on it finds the new preference.
    if (fullScreenFlag_) {
        if (auto nav = navigationController()) {
            nav->setNavigationBarHidden(false);
            nav->popToRootViewControllerAnimated(true);
        }
    }
    base::NotificationCenter::defaultCenter().post(notify::kMsgPrefereceSetComplete);
    recordCommonPreferenceSettingSuccess();
}

void TeacherPreferenceSettingController::handleRequestFail(net::HttpRequest&) {
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            "设置失败", "连接服务器失败", std::string("确定"), {}, nullptr, nullptr);
}
