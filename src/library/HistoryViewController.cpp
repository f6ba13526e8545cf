/*
 * Shows the saved reading history as a table and turns a tap on a row into a return to that
 * course. No copy of the list is kept: the table callbacks read the manager's list through
 * currentHistoryList on each call, so a change to that list needs a reloadData before the rows
 * match it. A tap tells the owner first, then hands the entry to the shared state objects, and
 * enters the course last. Clearing takes two steps: clear asks, clearAction does the work.
 */
#include "src/library/HistoryViewController.h"

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/state/HistoryInfo.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/library/HistoryManager.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

namespace {

const HistoryManager::HistoryList& currentHistoryList() {
    // Static because the function returns a reference: the empty list must outlive the call.
    // Callers can then treat a manager without a list like one with no entries.
    static const HistoryManager::HistoryList none;
    const auto& list = HistoryManager::sharedInstance().historyList();
    return list ? *list : none;
}

}  // namespace

void HistoryViewController::loadView() {
    tableView_ =
        ui::TableView::create(ui::Screen::mainScreen().bounds(), ui::TableViewStyle::Plain);
    // The screen's size is only a starting value; the flexible mask lets the table follow its
    // container, such as the 300 by 440 popover.
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    setView(tableView_);
}

void HistoryViewController::viewDidLoad() {
    setTitle("历史记录");
    // The first row starts below the navigation bar instead of under it.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    // Another screen may have changed the file since the list was last read.
    HistoryManager::sharedInstance().initHistoryList();
    const auto self = sharedAs<HistoryViewController>();
    // The button's action holds the controller weakly: the controller's own navigation item holds
    // the button, so a strong capture would form a cycle and keep the screen alive.
    std::weak_ptr<HistoryViewController> weakSelf = self;
    if (DeviceTools::isPhone()) {
        navigationItem()->setLeftBarButtonItem(
            PLECommonTools::createWhiteBackButtonItemWithTitle_target_action(
                std::string("返回"), [weakSelf](ui::Control&) {
                    auto self = weakSelf.lock();
                    if (self && self->navigationController())
                        self->navigationController()->popViewControllerAnimated(true);
                }));
        PLECommonTools::addWhiteTitle_inViewController(std::nullopt, self);
    } else if (std::strtod(ui::DeviceProfile::current().systemVersion().c_str(), nullptr) >= 9) {
        // strtod reads just the leading number, so "9.3.5" counts as 9.3. Comparing numbers also
        // puts "10.1" after "9", which comparing the texts would not.
        setPreferredContentSize({300, 440});
    }
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->reloadData();
}

void HistoryViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // An empty history gets no clear button. The check runs on each appearance, after viewDidLoad
    // has read the list.
    if (currentHistoryList().empty()) return;
    const bool phone = DeviceTools::isPhone();
    auto button = ui::Button::create(phone ? gfx::Rect{0, 0, 44, 44} : gfx::Rect{0, 0, 60, 40});
    button->setTitle_forState("清空", ui::ControlState::Normal);
    button->setTitleColor_forState(phone ? gfx::Color::white() : gfx::Color::fromRGB255(50, 50, 50),
                                   ui::ControlState::Normal);
    std::weak_ptr<HistoryViewController> weakSelf = sharedAs<HistoryViewController>();
    button->addAction(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->clear();
        },
        ui::ControlEvent::TouchUpInside);
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(button));
}

std::size_t HistoryViewController::tableView_numberOfRowsInSection(ui::TableView&, std::size_t) {
    return currentHistoryList().size();
}

std::string HistoryViewController::rowText(const std::string& categoryName,
                                           std::int64_t pageIndex) {
    // pageIndex counts from zero, so a course "Poems" at index 4 reads "Poems-5".
    return categoryName + "-" + std::to_string(pageIndex + 1);
}

double HistoryViewController::cellFontSize() {
    if (DeviceTools::is4InchPhone() || DeviceTools::is5p5InchPhone()) return 17;
    if (DeviceTools::is4p7InchPhone()) return 17.029614;
    return 14.518;
}

std::shared_ptr<ui::TableViewCell> HistoryViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    // Dequeuing gives nothing until a cell is free for reuse; the settings below are applied to
    // new and reused cells alike.
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->textLabel()->setFont(gfx::Font::systemFont(cellFontSize()));
    const auto& list = currentHistoryList();
    if (indexPath.row < list.size()) {
        const HistoryInfo& info = *list[indexPath.row];
        cell->textLabel()->setText(rowText(info.categoryName, info.pageIndex));
    }
    return cell;
}

void HistoryViewController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                              const ui::IndexPath& indexPath) {
    const auto& list = currentHistoryList();
    if (indexPath.row >= list.size()) return;
    // Held here: the owner's callback usually closes this screen (its last owner may let go of it)
    // and the list may change under it.
    const auto keepAlive = sharedAs<HistoryViewController>();
    const std::shared_ptr<HistoryInfo> info = list[indexPath.row];
    if (didSelectOneHistory_) didSelectOneHistory_();
    HistoryManager& history = HistoryManager::sharedInstance();
    // These steps run after the owner's callback and before the course is entered, so entering
    // starts from the chosen entry and not from what the callback left behind.
    history.setCurrentSelectedHistoryInfo(info);
    TeacherCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(info->catalogId);
    TeacherGlobal::sharedInstance().initByHistoryInfo(*info);
    history.enterCourseFromHistory(info);
}

ui::InterfaceOrientationMask HistoryViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Landscape;
}

void HistoryViewController::clear() {
    std::weak_ptr<HistoryViewController> weakSelf = sharedAs<HistoryViewController>();
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            "提示", "你确定要清除吗？", std::string("取消"), {"确定"},
            [weakSelf](long) {
                // The button index is ignored because there is only one button besides cancel.
                // Cancelling has no handler and leaves the history alone.
                if (auto self = weakSelf.lock()) self->clearAction();
            },
            nullptr);
}

// Expects a loaded view, because tableView_ is set in loadView. The history is cleared before the
// reload, which asks for the row count again, and the owner is told last, once both are done.
void HistoryViewController::clearAction() {
    navigationItem()->setRightBarButtonItem(nullptr);
    HistoryManager::sharedInstance().clear();
    tableView_->reloadData();
    if (didClear_) didClear_();
}
