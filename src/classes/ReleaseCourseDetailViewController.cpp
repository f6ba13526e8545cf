/*
 * Shows the members of a class and flips their choice directly on the receiver objects shared with
 * the cache, so there is no separate save step. viewDidLoad finds or requests the members, then
 * builds the table through ReleaseCourseCreator. A tap on a row and a tap on its check button both
 * end in toggle, which redraws the row and has the class's resulting state reported to the
 * delegate. The receiver, popover size and style are read in viewDidLoad, so they have to be set
 * before the view loads.
 */
#include "src/classes/ReleaseCourseDetailViewController.h"

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

// The creator and the view hold the table too, so it may outlive this screen and must not go on
// calling it. tableView_ is null if the view never loaded.
ReleaseCourseDetailViewController::~ReleaseCourseDetailViewController() {
    if (tableView_) tableView_->setDelegate({});
}

void ReleaseCourseDetailViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
    // Data first: the members come from the receivers cache, or are loaded and all chosen.
    const std::string rid = currentReciever_ ? currentReciever_->rid : std::string();
    // A cached list that is empty still counts as found, so a class known to have no members is
    // not requested again.
    if (auto cached = ReleaseCourseManager::cachedMembersOf(rid)) {
        recieversList_ = *cached;
    } else if (currentReciever_) {
        // Kept in a member because the reply can arrive after viewDidLoad returns; a local manager
        // would be destroyed by then and its communicator cleared.
        manager_ = std::make_shared<ReleaseCourseManager>();
        manager_->setDelegate(sharedAs<ReleaseCourseDetailViewController>());
        manager_->getStudentsByClassId_SetState(rid, 1);
    }

    view()->setBackgroundColor(gfx::Color::white());
    const bool pad = DeviceTools::isPad();
    const gfx::Rect frame = ReleaseCourseCreator::fitScreen_popContentSize_blackStyle(
        *this, popContentSize_, isBlackStyle_);
    const gfx::Color tint = !pad && isBlackStyle_ ? gfx::Color::white() : gfx::Color::black();
    auto title = ui::Label::create(gfx::Rect{0, 0, 200, 44});
    title->setText(currentReciever_ ? currentReciever_->name : std::string());
    title->setFont(gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), 17));
    title->setTextColor(isBlackStyle_ ? gfx::Color::white() : gfx::Color::black());
    title->setTextAlignment(gfx::TextAlignment::Center);
    navigationItem()->setTitleView(title);
    // The button belongs to this screen's own navigation item, so a strong capture would form a
    // cycle and keep the screen alive.
    std::weak_ptr<ReleaseCourseDetailViewController> weakSelf =
        sharedAs<ReleaseCourseDetailViewController>();
    navigationItem()->setLeftBarButtonItem(
        PLECommonTools::createBackButtonItemWithTitle_color_target_action(
            std::nullopt, tint, [weakSelf](ui::Control&) {
                if (auto self = weakSelf.lock()) self->popSelf();
            }));

    creator_ = ReleaseCourseCreator::create();
    creator_->setDelegate(sharedAs<ReleaseCourseDetailViewController>());
    // While a load is under way the list is still empty here; didGetStudentsListByClassSuccessed
    // fills the table later.
    tableView_ = creator_->createTableViewWithFrame_datas(frame, recieversList_);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(
        sharedAs<ReleaseCourseDetailViewController>()));
    view()->addSubview(tableView_);
}

ui::InterfaceOrientationMask ReleaseCourseDetailViewController::supportedInterfaceOrientations()
    const {
    return ui::OrientationMask::Landscape;
}

void ReleaseCourseDetailViewController::popSelf() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void ReleaseCourseDetailViewController::didGetStudentsListByClassSuccessed(
    const RecieverList& list) {
    recieversList_ = list;
    if (creator_) creator_->reloadTableViewWithData(recieversList_);
    // Opening a class for the first time chooses the class and all its members.
    if (auto d = delegate_.lock()) d->releaseCourseObjectStateChanged_reciever(1, currentReciever_);
}

void ReleaseCourseDetailViewController::didGetStudentsListFailed(const std::string& message) {
    UIAlertView_Blocks::showMsgBox_title_completion(message, "", nullptr);
}

// Changes the shared receiver, so the release screen's send, which reads the same objects from the
// cache, sees the new choice at once.
void ReleaseCourseDetailViewController::toggle(std::size_t row) {
    if (row >= recieversList_.size()) return;
    auto& reciever = *recieversList_[row];
    reciever.state = reciever.state == 0 ? 1 : 0;
    if (tableView_) {
        tableView_->reloadRowsAtIndexPaths_withRowAnimation({ui::IndexPath(0, row)},
                                                            ui::TableViewRowAnimation::None);
        tableView_->deselectRowAtIndexPath_animated(ui::IndexPath(0, row), true);
    }
    checkCurrentGroupSelectState();
}

// With members at 1, 0, 0, freeing the first leaves no 1 and reports 0; choosing the second
// instead still reports 1. An empty list reports 0.
void ReleaseCourseDetailViewController::checkCurrentGroupSelectState() {
    const bool any = std::any_of(recieversList_.begin(), recieversList_.end(),
                                 [](const auto& r) { return r->state == 1; });
    if (auto d = delegate_.lock())
        d->releaseCourseObjectStateChanged_reciever(any ? 1 : 0, currentReciever_);
}

void ReleaseCourseDetailViewController::tableView_didSelectRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    toggle(indexPath.row);
}

void ReleaseCourseDetailViewController::cellButtonClickedAt(const ui::IndexPath& indexPath) {
    toggle(indexPath.row);
}
