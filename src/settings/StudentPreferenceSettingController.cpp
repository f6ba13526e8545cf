/*
 * Asks the student for grade, textbook edition, starting level and goal on four pages, sends the
 * answers to the service and then stores them locally. The pages hold the answers in progress:
 * readLocalPreference fills them from the stored preference, the row handlers change them, and
 * completeBtnTouched reads them for the request. getPreferenceViewArray has to run before
 * readLocalPreference, which uses the pages without testing them. The service's answer leads
 * either to a goal-finished message in place of the goal question or to
 * actionsAfterSettingPreference, which saves the picks and returns to the root screen.
 */
#include "src/settings/StudentPreferenceSettingController.h"

#include <cmath>

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "net/HttpRequest.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/settings/PreferenceManager.h"
#include "src/settings/PreferenceSettingCell.h"
#include "src/settings/PreferenceSettingInfoView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace {

// Turns an empty string into none, so the request treats a blank answer like one that was never
// given.
std::optional<std::string> presentPreferenceText(const std::optional<std::string>& text) {
    return text && !text->empty() ? text : std::nullopt;
}

// The answer of a single-choice row read again from its option list; none outside the list.
std::optional<std::string> preferenceRowValue(const char* list, std::size_t row) {
    const base::Value rows = PreferenceManager::getPreferenceObjectsFromPath(list);
    // Valid rows run from 0 to count - 1: with four options, row 3 is read and row 4 gives none.
    // The row handlers then keep the earlier selection.
    if (row >= rows.count()) return std::nullopt;
    const base::Value value = rows.at(row).get("value");
    return value.isNilOrNull() ? std::nullopt : std::optional(value.stringValue());
}

}  // namespace

// The communicator is created on the first completed submit, hence the test. It was given this
// controller as its delegate and is cleared before the controller goes away.
StudentPreferenceSettingController::~StudentPreferenceSettingController() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

ui::InterfaceOrientationMask StudentPreferenceSettingController::supportedInterfaceOrientations()
    const {
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

// The list file is read again on each call; getValueInfoByText_filePath is the same lookup in the
// other direction.
std::optional<std::string> StudentPreferenceSettingController::getTextInfoByValue_filePath(
    const std::optional<std::string>& value, const std::string& filePath) {
    return textForValue(readJSONFileByName(filePath), value);
}

std::optional<std::string> StudentPreferenceSettingController::getValueInfoByText_filePath(
    const std::optional<std::string>& text, const std::string& filePath) {
    return valueForText(readJSONFileByName(filePath), text);
}

void StudentPreferenceSettingController::getPreferenceViewArray() {
    gradeView_ = makePage("请选择你的年级", "1");
    gradeView_->setDataSource(PreferenceManager::getPreferenceObjectsFromPath(kGradeList));
    bookView_ = makePage("请选择你的教材版本", "2");
    // No options are set here, because the textbooks depend on the grade: readLocalPreference
    // picks them from materialsDict_ once the stored grade is known.
    bookView_->setIsDependOnOthers(true);
    difficultyView_ = makePage("请选择你的起点", "3");
    difficultyView_->setDataSource(
        PreferenceManager::getPreferenceObjectsFromPath(kDifficultyList));
    goalView_ = makePage("请设定你的目标", "4");
    goalView_->setDataSource(PreferenceManager::getPreferenceObjectsFromPath(kGoalList));
    // The pages belong to this controller and keep these handlers, so a strong capture would form
    // a cycle and neither side would be freed.
    std::weak_ptr<StudentPreferenceSettingController> weak =
        sharedAs<StudentPreferenceSettingController>();
    difficultyView_->setDidSelectCell([weak](const ui::IndexPath& ip) {
        if (auto self = weak.lock()) self->dealDifficlutyTableSelected(ip);
    });
    goalView_->setDidSelectCell([weak](const ui::IndexPath& ip) {
        if (auto self = weak.lock()) self->dealGoalTableSelected(ip);
    });
    // The array keeps the order of the questions, and grade, difficulty and goal already have
    // their options when their subviews are loaded.
    for (const auto& page : {gradeView_, bookView_, difficultyView_, goalView_}) {
        page->loadSubViews();
        preferenceViewArray_.push_back(page);
    }
}

void StudentPreferenceSettingController::readLocalPreference() {
    const auto& student = CurrentStudent::currentUser();
    const auto preference = student ? student->preference() : nullptr;
    if (!preference) return;
    difficultyView_->setSelectedItemString(preference->difficulty());
    gradeView_->setSelectedItemString(preference->grade());
    goalView_->setSelectedItemString(preference->target());
    bookView_->setSelectedDisplayItemString(preference->publication());
    // The stored publication is the display text, so the matching value is looked up in
    // bookEditionArray_. The page carries both forms, and both are sent on submit.
    bookView_->setSelectedItemString(valueForText(bookEditionArray_, preference->publication()));
    // The grade's textbooks, by the last grade row of the stored value.
    std::optional<std::string> gradeText;
    const auto& grade = preference->grade();
    for (const base::Value& row : gradeView_->dataSource().items())
        if (grade && !row.get("value").isNilOrNull() && row.get("value").stringValue() == *grade)
            gradeText = row.get("text").stringValue();
    // materialsDict_ is keyed by the grade's text, not its stored value, which is why the text was
    // searched for first. An unknown grade or an entry that is not an array leaves the book page
    // with an empty list.
    const base::Value books = gradeText ? materialsDict_.get(*gradeText) : base::Value();
    bookView_->setDataSource(books.isArray() ? books : base::Value());
    // Reloading comes last, so the tables are drawn with the selections and the book list set
    // above.
    for (const auto& page : preferenceViewArray_) page->reloadTableView();
}

void StudentPreferenceSettingController::initAllViews() {
    PreferenceSettingController::initAllViews();
    // Without a way back the screen gets no back button, and the rest of the method is skipped.
    if (!canBack_) return;
    auto image = gfx::Image::imageNamed(
        PLECommonTools::getImageNameByDeviceBasedOnPad("preference_setting_back"));
    if (image) image = image->withScale(2);
    double x = 0;
    double y = 19;
    if (DeviceTools::is4p7InchPhone()) y = 22.287;
    if (DeviceTools::is5p5InchPhone()) {
        x = 19.3;
        y = 34.3;
    }
    // This test runs after the phone-size checks and replaces both offsets. A phone that got y =
    // 34.3 above ends at y = 19 if its mode rounds to 1125 by 2001.
    const gfx::Size mode = ui::Screen::mainScreen().currentModeSize();
    if (std::lround(mode.width) == 1125 && std::lround(mode.height) == 2001) {
        x = 19.3;
        y = 19;
    }
    // If the image cannot be loaded, the button still gets a 44 by 44 area to touch.
    const gfx::Size size = image ? image->size() : gfx::Size{44, 44};
    backButton_ = ui::Button::create(gfx::Rect{x, y, size.width, size.height});
    backButton_->setImage_forState(image, ui::ControlState::Normal);
    std::weak_ptr<StudentPreferenceSettingController> weak =
        sharedAs<StudentPreferenceSettingController>();
    backButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->goBack();
        },
        ui::ControlEvent::TouchUpInside);
    view()->addSubview(backButton_);
}

void StudentPreferenceSettingController::dealDifficlutyTableSelected(
    const ui::IndexPath& indexPath) {
    // The cast gives null if there is no cell of this class for the row. The check mark is then
    // skipped, but the answer below is still recorded.
    if (auto cell = std::dynamic_pointer_cast<PreferenceSettingCell>(
            difficultyView_->tableView()->cellForRowAtIndexPath(indexPath)))
        cell->showAccessoryView();
    if (auto value = preferenceRowValue(kDifficultyList, indexPath.row))
        difficultyView_->setSelectedItemString(value);
    updateScrollViewContentView(difficultyView_);
    scrollForward();
}

void StudentPreferenceSettingController::dealGoalTableSelected(const ui::IndexPath& indexPath) {
    updateScrollViewContentView(goalView_);
    if (auto cell = std::dynamic_pointer_cast<PreferenceSettingCell>(
            goalView_->tableView()->cellForRowAtIndexPath(indexPath)))
        cell->showAccessoryView();
    if (auto value = preferenceRowValue(kGoalList, indexPath.row))
        goalView_->setSelectedItemString(value);
    // Picking a goal is what enables the complete button here; the difficulty handler moves on to
    // the next page instead.
    if (completBtn_) completBtn_->setEnabled(true);
}

void StudentPreferenceSettingController::completeBtnTouched() {
    // Nothing is sent until the check passes. The communicator is created once and reused when the
    // student submits again.
    if (!checkCanUploadAndShowUnselectedView()) return;
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(std::static_pointer_cast<ServerCommunicatorDelegate>(
                                                   sharedAs<StudentPreferenceSettingController>()),
                                               view());
    // Fills in the missing half of the textbook answer: the value from the display text, or the
    // text from the value. If both are present, neither is touched.
    if (bookView_->selectedDisplayItemString() && !bookView_->selectedItemString())
        bookView_->setSelectedItemString(
            valueForText(bookEditionArray_, bookView_->selectedDisplayItemString()));
    else if (!bookView_->selectedDisplayItemString())
        bookView_->setSelectedDisplayItemString(
            textForValue(bookEditionArray_, bookView_->selectedItemString()));
    // The goal is sent as a number, with -1 standing for no usable answer. "30" gives 30, while
    // "30x" stops at the x and stays -1. The empty test is needed because strtoll leaves end at
    // the terminator for "", which would otherwise pass as 0.
    std::int64_t goal = -1;
    if (const auto& target = goalView_->selectedItemString()) {
        char* end = nullptr;
        const long long n = std::strtoll(target->c_str(), &end, 10);
        if (!target->empty() && end && *end == '\0') goal = n;
    }
    serverCommunicator_
        ->postStudentPreferenceSettingWithGrade_publication_publicationValue_difficulty_goal(
            presentPreferenceText(gradeView_->selectedItemString()),
            presentPreferenceText(bookView_->selectedDisplayItemString()),
            presentPreferenceText(bookView_->selectedItemString()),
            presentPreferenceText(difficultyView_->selectedItemString()), goal);
}

void StudentPreferenceSettingController::handleRequestCompletion(net::HttpRequest& request) {
    clearCachedBookShelfInfo();
    const base::JsonResult parsed = base::Json::parse(request.responseString());
    const base::Value goal = parsed.ok() ? parsed.value.get("goal") : base::Value();
    // A goal message ends this branch without actionsAfterSettingPreference, so the message stays
    // on screen and the picks are not yet written to the preference.
    if (goal.isDictionary() && goal.get("goal_complete_msg").isString()) {
        showGoalFinished(goal.get("goal_complete_msg").string());
        base::NotificationCenter::defaultCenter().post(kMsgGoalHasFinished);
    } else {
        if (goal.isDictionary()) {
            const auto& student = CurrentStudent::currentUser();
            // The steps below are set through preference(), so a student without one gets an empty
            // one first.
            if (student && !student->preference())
                student->setPreference(std::make_shared<UserPreference>());
            if (student) {
                const base::Value current = goal.get("current_step");
                const base::Value target = goal.get("goal_step");
                student->preference()->setCurrentStep(
                    current.isNilOrNull() ? std::nullopt : std::optional(current.stringValue()));
                student->preference()->setTargetStep(
                    target.isNilOrNull() ? std::nullopt : std::optional(target.stringValue()));
            }
        }
        // The bar comes back with the screen it returns to; a wizard that stays open keeps
        // the whole screen.
        if (canBack_)
            if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
        actionsAfterSettingPreference();
    }
    // The cached course lists are gone after every answer: the catalog reloads them, whether or
    // not the answers were stored.
    base::NotificationCenter::defaultCenter().post(notify::kMsgPrefereceSetComplete);
    recordCommonPreferenceSettingSuccess();
}

void StudentPreferenceSettingController::handleRequestFail(net::HttpRequest&) {
    UIAlertView_Blocks::showMsgBox_title_completion(kFailureText, "", nullptr);
}

void StudentPreferenceSettingController::showGoalFinished(const std::string& message) {
    // The label is made once and reused; later messages change its text and show it again.
    if (!goalFinishLabel_) {
        goalFinishLabel_ = ui::Label::create(gfx::Rect{0, 0, view()->bounds().width() - 80, 50});
        goalFinishLabel_->setFont(gfx::Font::systemFont(26));
        goalFinishLabel_->setTextColor(gfx::Color::black());
        goalFinishLabel_->setNumberOfLines(0);
        goalFinishLabel_->setTextAlignment(gfx::TextAlignment::Center);
    }
    goalFinishLabel_->setText(message);
    goalFinishLabel_->setHidden(false);
    if (goalView_) {
        const gfx::Rect title = goalView_->titleLabel()->frame();
        gfx::Rect frame = goalFinishLabel_->frame();
        // Centres the label on the title. With a view 320 wide the label is 240 by 50, so a title
        // centred at (160, 100) puts its origin at (40, 75).
        frame.origin = {title.midX() - frame.width() / 2, title.midY() - frame.height() / 2};
        goalFinishLabel_->setFrame(frame);
        goalView_->addSubview(goalFinishLabel_);
        // The message stands in the question's place.
        goalView_->titleLabel()->setHidden(true);
    }
}

// Undoes showGoalFinished, then copies the picks into the student's preference and saves it.
// Returns true after a successful save; with no student or a failed save it shows the failure text
// and returns false, without leaving the screen or posting.
bool StudentPreferenceSettingController::actionsAfterSettingPreference() {
    if (goalFinishLabel_) goalFinishLabel_->setHidden(true);
    if (goalView_) goalView_->titleLabel()->setHidden(false);
    const auto& student = CurrentStudent::currentUser();
    if (!student) {
        UIAlertView_Blocks::showMsgBox_title_completion(kFailureText, "", nullptr);
        return false;
    }
    if (!student->preference()) student->setPreference(std::make_shared<UserPreference>());
    const auto& preference = student->preference();
    // A page without an answer is passed over, so the stored value for that question survives.
    if (auto v = gradeView_->selectedItemString()) preference->setGrade(v);
    if (auto v = bookView_->selectedDisplayItemString()) preference->setPublication(v);
    if (auto v = bookView_->selectedItemString()) preference->setPublicationValue(v);
    if (auto v = difficultyView_->selectedItemString()) preference->setDifficulty(v);
    if (auto v = goalView_->selectedItemString()) preference->setTarget(v);
    if (!preference->savePreference()) {
        UIAlertView_Blocks::showMsgBox_title_completion(kFailureText, "", nullptr);
        return false;
    }
    // The pop to the root is started before the notification goes out, so observers run after the
    // return has begun.
    if (auto home = StudentGlobal::sharedInstance().homeNavigationController())
        home->popToRootViewControllerAnimated(true);
    base::NotificationCenter::defaultCenter().post(kMsgDidPostCoursePreferenceSuccessed);
    return true;
}
