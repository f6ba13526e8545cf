/*
 * Lets the user choose classes and students and sends the selected courses to them. initUI builds
 * the bar and table, then initDatas starts the load whose result refreshes that table. Choices
 * live in the state of shared receivers: students without a class sit in recieversList_, while
 * class members sit in the TeacherGlobal cache, and releaseCourse gathers from both. manager_ does
 * the loading and reports through the didGet methods; server_ does the sending and answers through
 * handleRequestCompletion and handleRequestFail.
 */
#include "src/classes/ReleaseCourseViewController.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TabBarController.h"

namespace {

void alert(const std::string& message) {
    UIAlertView_Blocks::showMsgBox_title_completion(message, "", nullptr);
}

std::shared_ptr<ui::Button> barTextButton(const std::string& text, const gfx::Color& color,
                                          ui::Control::Action action) {
    auto button = ui::Button::create({0, 0, 44, 30});
    button->setTitle_forState(text, ui::ControlState::Normal);
    button->setTitleColor_forState(color, ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::systemFont(14));
    button->addAction(std::move(action), ui::ControlEvent::TouchUpInside);
    return button;
}

}  // namespace

// server_ is null until the first release is sent, and tableView_ until the view loads, so both
// are checked.
ReleaseCourseViewController::~ReleaseCourseViewController() {
    if (tableView_) tableView_->setDelegate({});
    if (server_) server_->clearEnvironment();
}

// The order matters: initDatas places the loading animation in the view that initUI sizes, and the
// loaded list needs creator_ to reach the table.
void ReleaseCourseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    initUI();
    initDatas();
}

void ReleaseCourseViewController::initUI() {
    setEdgesForExtendedLayout(ui::RectEdges::None);
    setTitle(titleText_);
    view()->setBackgroundColor(gfx::Color::white());
    const gfx::Rect frame = ReleaseCourseCreator::fitScreen_popContentSize_blackStyle(
        *this, popContentSize_, isBlackStyle_);
    const gfx::Color tint = isBlackStyle_ ? gfx::Color::white() : gfx::Color::black();
    auto title = ui::Label::create(gfx::Rect{0, 0, 240, 44});
    title->setText(titleText_);
    title->setFont(gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), 17));
    title->setTextColor(tint);
    title->setTextAlignment(gfx::TextAlignment::Center);
    navigationItem()->setTitleView(title);

    std::weak_ptr<ReleaseCourseViewController> weakSelf = sharedAs<ReleaseCourseViewController>();
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(
        barTextButton("确定", tint, [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->releaseCourse();
        })));
    // Without a back title no left button is set here; viewWillAppear may still put a close button
    // in its place.
    if (!backTitle_.empty()) {
        navigationItem()->setLeftBarButtonItem(
            PLECommonTools::createBackButtonItemWithTitle_color_target_action(
                backTitle_, tint, [weakSelf](ui::Control&) {
                    if (auto self = weakSelf.lock()) self->popSelf();
                }));
    }

    creator_ = ReleaseCourseCreator::create();
    creator_->setDelegate(sharedAs<ReleaseCourseViewController>());
    tableView_ = creator_->createTableViewWithFrame_datas(frame, recieversList_);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    tableView_->setDelegate(
        std::static_pointer_cast<ui::TableViewDelegate>(sharedAs<ReleaseCourseViewController>()));
    view()->addSubview(tableView_);
}

// Dropping the cache also makes each class load its members again, so states left from an earlier
// opening cannot reach releaseCourse.
void ReleaseCourseViewController::initDatas() {
    // Every opening starts with nothing chosen.
    TeacherGlobal::sharedInstance().setReleaseCourseRecieverInfo(base::Value());
    manager_ = std::make_shared<ReleaseCourseManager>();
    manager_->setDelegate(sharedAs<ReleaseCourseViewController>());
    // Both the success and the failure callback hide this animation; a new way out of the load has
    // to do so too.
    ProgressWrapper::sharedProgressWrapper()->addloadingAnimation(view());
    manager_->getClassesAndNoClassStudentsList();
}

// On a phone, a presented screen gets a close button in place of any back button from initUI,
// since there it is dismissed rather than popped.
void ReleaseCourseViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (!DeviceTools::isPhone() || !isModal()) return;
    std::weak_ptr<ReleaseCourseViewController> weakSelf = sharedAs<ReleaseCourseViewController>();
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithCustomView(
        barTextButton("关闭", gfx::Color::black(), [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->dissmissSelf();
        })));
}

ui::InterfaceOrientationMask ReleaseCourseViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Landscape;
}

// The presentation may belong to a container, so a screen pushed inside a presented navigation or
// tab controller also counts as modal.
bool ReleaseCourseViewController::isModal() const {
    if (presentingViewController()) return true;
    if (auto nav = navigationController(); nav && nav->presentingViewController()) return true;
    if (auto tabs = tabBarController(); tabs && tabs->presentingViewController()) return true;
    return false;
}

void ReleaseCourseViewController::popSelf() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void ReleaseCourseViewController::dissmissSelf() {
    dismissViewControllerAnimated(true);
}

void ReleaseCourseViewController::didGetClassesAndNoClassStudentsListSuccessed(
    const RecieverList& list) {
    if (ProgressWrapper::exists()) ProgressWrapper::sharedProgressWrapper()->hide();
    recieversList_ = list;
    if (creator_) creator_->reloadTableViewWithData(recieversList_);
}

// Answers a class check made in toggle. The list can be ignored because the manager has already
// set and cached the members' states; what remains is to redraw the class's row.
void ReleaseCourseViewController::didGetStudentsListByClassSuccessed(const RecieverList&) {
    if (currentIndexPath_) redraw(currentIndexPath_->row);
}

void ReleaseCourseViewController::didGetStudentsListFailed(const std::string& message) {
    if (ProgressWrapper::exists()) ProgressWrapper::sharedProgressWrapper()->hide();
    alert(message);
}

void ReleaseCourseViewController::redraw(std::size_t row) {
    if (!tableView_ || row >= recieversList_.size()) return;
    tableView_->reloadRowsAtIndexPaths_withRowAnimation({ui::IndexPath(0, row)},
                                                        ui::TableViewRowAnimation::None);
}

// A student is finished once its own state flips. A class also passes its new state to its
// members: checking class 12 with members 5 and 6 sets both to 1 and caches them under "12", where
// releaseCourse finds them.
void ReleaseCourseViewController::toggle(std::size_t row) {
    if (row >= recieversList_.size()) return;
    auto& reciever = *recieversList_[row];
    reciever.state = reciever.state == 0 ? 1 : 0;
    if (!reciever.isGroup) {
        redraw(row);
        return;
    }
    // A class's check mark chooses or frees all its members.
    currentIndexPath_ = ui::IndexPath(0, row);
    // currentIndexPath_ has to be set before this call, because with cached members the success
    // callback runs inside it and redraws that row.
    manager_->getStudentsByClassId_SetState(reciever.rid, reciever.state);
}

void ReleaseCourseViewController::cellButtonClickedAt(const ui::IndexPath& indexPath) {
    toggle(indexPath.row);
}

// A tap on a student's row acts like its check button, but a tap on a class's row opens its
// members and leaves the choice alone.
void ReleaseCourseViewController::tableView_didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    if (indexPath.row >= recieversList_.size()) return;
    const auto reciever = recieversList_[indexPath.row];
    if (!reciever->isGroup) {
        reciever->state = reciever->state == 0 ? 1 : 0;
        redraw(indexPath.row);
        return;
    }
    // The member screen reads these settings when its view loads, so they are made before the
    // push. It gets the same receiver object that this list holds.
    auto detail = ReleaseCourseDetailViewController::create();
    detail->setIsBlackStyle(isBlackStyle_);
    detail->setPopContentSize(popContentSize_);
    detail->setCurrentReciever(reciever);
    detail->setDelegate(sharedAs<ReleaseCourseViewController>());
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

// Finds the class's row by rid and isGroup together, since a student may carry the same number as
// a class. The state is set directly rather than through toggle, which would push it onto every
// member and wipe out the single choices just made on the member screen.
void ReleaseCourseViewController::releaseCourseObjectStateChanged_reciever(
    std::int64_t state, const std::shared_ptr<ReleaseCourseReciever>& reciever) {
    if (!reciever) return;
    for (std::size_t row = 0; row < recieversList_.size(); ++row) {
        if (recieversList_[row]->rid != reciever->rid || !recieversList_[row]->isGroup) continue;
        recieversList_[row]->state = state;
        redraw(row);
        return;
    }
}

// Class ids are not sent; a class counts through its cached members. With members 5 (state 1) and
// 6 (state 0) and a chosen student 9 outside any class, ids becomes 5, 9.
void ReleaseCourseViewController::releaseCourse() {
    std::vector<std::string> ids;
    const base::Value& cache = TeacherGlobal::sharedInstance().releaseCourseRecieverInfo();
    for (const auto& entry : cache.entries()) {
        for (const base::Value& item : entry.second.items()) {
            auto member = item.objectAs<ReleaseCourseReciever>();
            if (member && member->state == 1) ids.push_back(member->rid);
        }
    }
    for (const auto& reciever : recieversList_)
        if (!reciever->isGroup && reciever->state == 1) ids.push_back(reciever->rid);
    // Kept for handleRequestCompletion, which reports these students to the data collector after
    // the send succeeds.
    recommendStudents_ = ids;
    // When both the lessons and the students are missing, the message about nobody being chosen
    // wins.
    if (categoryIds_.empty() || ids.empty()) {
        alert(ids.empty() ? kNobodyChosen : kNoLesson);
        return;
    }
    // Made on the first release and reused after that. It is a member because the request goes on
    // after this method returns.
    if (!server_) server_ = std::make_shared<TeacherServerCommunicator>();
    server_->prepare_loadingInView(sharedAs<ReleaseCourseViewController>(), view());
    server_->recommendCourses_toStudents(categoryIds_, ids);
}

void ReleaseCourseViewController::handleRequestCompletion(net::HttpRequest&) {
    // The title page closes its popover on the post below, which may drop this screen.
    const auto keepAlive = sharedAs<ReleaseCourseViewController>();
    base::Value students = base::Value::array();
    for (const auto& id : recommendStudents_) students.append(base::Value(id));
    // The collector may be absent; the success message and the posts below still follow.
    if (auto collector = PLEDataCollector::sharedInstance()) {
        if (isRecommendBook_) {
            collector->startTeacherRecommendBookWithStudents(students);
        } else {
            collector->startTeacherRecommendCourseWithStudents(students);
        }
    }
    alert(kSucceeded);
    // The posts come last because closing the popover can take this screen off display; from here
    // on only the center is used.
    auto& center = base::NotificationCenter::defaultCenter();
    center.post(notify::kMsgDismissCategoryView);
    center.post(notify::kMsgReleaseCourseSuccessed);
}

// The choices and the screen stay as they are, so the user can press the button again, which
// gathers the ids afresh.
void ReleaseCourseViewController::handleRequestFail(net::HttpRequest&) {
    alert(kFailed);
}
