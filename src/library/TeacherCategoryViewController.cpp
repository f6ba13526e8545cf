/*
 * Shows one level of a book's lessons as a table, with badges for lessons to fetch, a checkmark on
 * the current one, and adding, renaming and deleting through host callbacks. create filters the
 * list and measures the titles before any view exists; the table is made at the first appearance.
 * Choosing a lesson records it in TeacherGlobal and then hands an info dictionary to
 * didSelectCategory_ or posts kCategoryIsSelected. A lesson with sub-lessons is passed through
 * TeacherGlobal's parent entry to showSubCategory, which pushes another list of this class. Row
 * numbers include additionalRowCount_ leading rows, which lessonAtRow subtracts.
 */
#include "src/library/TeacherCategoryViewController.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "gfx/TextLayout.h"
#include "src/Common/state/CategoryInfo.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/classes/ReleaseCourseViewController.h"
#include "src/library/HistoryManager.h"
#include "src/library/SummaryViewController.h"
#include "src/storage/Book.h"
#include "src/storage/StorageIds.h"
#include "src/storage/TeacherGlobal_Stores.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/storage/UserCommonStorageManager.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"

namespace teacher_category {
namespace {

// Serves only to measure row heights; the labels take their size from cellFontSize, so a change in
// one should be checked against the other.
constexpr double kTitleFontSize = 17;
constexpr double kMaxTitleFontSize = 18;
constexpr double kMinimumCellWidth = 100;
constexpr double kMinimumPopoverWidth = 400;
constexpr double kPopoverReservedWidth = 120;

gfx::Color titleColor() {
    return gfx::Color::fromRGB255(56, 43, 44);
}

// Tests for inequality, not for a newer stamp: a server stamp that went backwards also marks the
// lesson for fetching.
bool isStoredStampDifferent(const CategoryInfo& lesson) {
    return TeacherStorageWrapper::sharedInstance()->getLastModified(lesson.categoryId) !=
           lesson.lastModified;
}

// The ids of a group's sub-lesson records, groups within it flattened.
void appendRecordIds(const base::Value& records, std::vector<std::string>& ids, int depth) {
    // The outermost records are depth 0, so nine nested levels (0 to 8) are read and deeper ones
    // are dropped. This bounds the recursion on damaged data.
    if (depth > 8) return;
    for (const base::Value& record : records.items()) {
        const base::Value list = record.get("list");
        // A record with a list is a group: only its members are collected, never its own id, even
        // when the list is empty.
        if (!list.isNilOrNull()) {
            appendRecordIds(list, ids, depth + 1);
            continue;
        }
        const std::string id = record.get("id").stringValue();
        if (!id.empty()) ids.push_back(id);
    }
}

}  // namespace
}  // namespace teacher_category

// ---- The badge cell ----

void CategoryBadgeCell::setUp() {
    ui::TableViewCell::setUp();
    badge_ = ui::Label::create();
    badge_->setBackgroundColor(gfx::Color::red());
    badge_->setTextColor(gfx::Color::white());
    badge_->setFont(gfx::Font::boldSystemFont(12));
    badge_->setTextAlignment(gfx::TextAlignment::Center);
    // Half of the 18-point height used in layoutSubviews, which gives the badge round ends. Change
    // both values together.
    badge_->layer()->setCornerRadius(9);
    badge_->setClipsToBounds(true);
    badge_->setHidden(true);
    contentView()->addSubview(badge_);
}

void CategoryBadgeCell::setBadgeString(std::optional<std::string> text) {
    badgeString_ = std::move(text);
    badge_->setText(badgeString_.value_or(""));
    // Hiding depends on whether a string is present, not on its text: nullopt hides the badge,
    // while an empty string would still show a small red pill.
    badge_->setHidden(!badgeString_);
    // The badge's width and the room left for the title both depend on the text, so the cell has
    // to be laid out again.
    setNeedsLayout();
}

void CategoryBadgeCell::layoutSubviews() {
    // The base layout places the text label first; the title is then shortened from that frame.
    // Without a badge the base result stays untouched.
    ui::TableViewCell::layoutSubviews();
    if (!badgeString_) return;
    const gfx::Rect content = contentView()->bounds();
    const double width = gfx::sizeWithFont(*badgeString_, badge_->font()).width + 16;
    const double height = 18;
    // In a content area of 320 by 50 with text 24 wide, the badge is 40 wide and sits at x 270, y
    // 16. A title starting at x 15 may then be at most 270 - 8 - 15 = 247 wide.
    const gfx::Rect badgeFrame(content.width() - width - 10, (content.height() - height) / 2, width,
                               height);
    badge_->setFrame(badgeFrame);
    // The title ends before the badge.
    gfx::Rect title = textLabel()->frame();
    // The inner minimum only ever shortens the title; the outer maximum keeps the width from
    // turning negative when the badge begins left of the title.
    title.size.width = std::max(0.0, std::min(title.width(), badgeFrame.x() - 8 - title.x()));
    textLabel()->setFrame(title);
}

// ---- Making the list ----

std::shared_ptr<TeacherCategoryViewController> TeacherCategoryViewController::create(
    CategoryList categories, bool checkSummary) {
    auto vc = ui::ViewController::make<TeacherCategoryViewController>();
    // A damaged list may hold empty slots; the rows show real lessons only.
    std::erase(categories, nullptr);
    vc->categories_ = std::move(categories);
    vc->checkSummary_ = checkSummary;
    // Needs categories_ in place, since it measures one height per lesson. The list must not
    // change afterwards without measuring again, or rows and heights drift apart.
    vc->computeTitleHeights();
    if (checkSummary) vc->checkSummary();
    return vc;
}

TeacherCategoryViewController::~TeacherCategoryViewController() {
    // The table may be held a little longer than this controller, so its links back are cut here.
    // It is null when the screen never appeared.
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

double TeacherCategoryViewController::getMaxCellWidth() const {
    // Measures in bold at the largest title size, so the result leaves some reserve over the
    // regular font the cells draw with. An empty list gives the minimum width of 100.
    const gfx::Font font = gfx::Font::boldSystemFont(teacher_category::kMaxTitleFontSize);
    double widest = teacher_category::kMinimumCellWidth;
    for (const auto& lesson : categories_)
        widest = std::max(widest, gfx::sizeWithFont(lesson->title, font).width);
    return widest;
}

double TeacherCategoryViewController::getViewWidthForPopoverSize() const {
    // A widest title of 250 gives 370 and is raised to the minimum of 400; one of 300 gives 420.
    return std::max(teacher_category::kMinimumPopoverWidth,
                    getMaxCellWidth() + teacher_category::kPopoverReservedWidth);
}

void TeacherCategoryViewController::computeTitleHeights() {
    const bool phone = DeviceTools::isPhone();
    const double listWidth =
        phone ? ui::Screen::mainScreen().bounds().width() : getViewWidthForPopoverSize();
    const gfx::Font font = gfx::Font::systemFont(teacher_category::kTitleFontSize);
    // Emptied first so that index i of the heights keeps matching index i of categories_, which
    // tableView_heightForRowAtIndexPath relies on.
    titleHeightArray_.clear();
    for (const auto& lesson : categories_) {
        // Room for the badge or the disclosure arrow and the cell's margins.
        double reserved = teacher_category::kPopoverReservedWidth;
        // On a phone 375 wide, a lesson with a badge or an arrow has 375 - 90 = 285 left for its
        // title, and a plain one 315. A popover of 400 leaves 280 for either.
        if (phone) reserved = (lesson->needUpdate || lesson->hasSubCategories) ? 90 : 60;
        // The height limit of 100000 is there to let a title wrap as often as it needs, and the
        // width is kept at 1 or more so a narrow list cannot pass a negative one.
        titleHeightArray_.push_back(PLECommonTools::getTextHeight_byFont_text_constrainedToSize(
            gfx::LineBreakMode::WordWrap, font, lesson->title,
            gfx::Size(std::max(1.0, listWidth - reserved), 100000)));
    }
}

void TeacherCategoryViewController::setPopoverSize() {
    maxCellWidth_ = getMaxCellWidth();
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    // Both cases take two thirds of the short side: 1024 by 768 held horizontally gives 768 * 2 /
    // 3 = 512, and 768 by 1024 held upright gives 512 as well.
    const double height =
        DeviceTools::isStatusBarHorizontal() ? screen.height() * 2 / 3 : screen.width() * 2 / 3;
    // Kept in a member because releaseCuorse passes the same size on to the screen it pushes.
    popContentSize_ = gfx::Size(getViewWidthForPopoverSize(), height);
    setPreferredContentSize(popContentSize_);
    view()->setFrame(gfx::Rect(gfx::Point(), popContentSize_));
}

bool TeacherCategoryViewController::canRecommend() const {
    // A customised book rules out recommending as a whole. With no current book the lessons alone
    // decide, and a single lesson that may not be recommended is enough to refuse; an empty list
    // passes.
    if (auto book = TeacherGlobal::sharedInstance().currentBook())
        if (book->isCustomizedBook) return false;
    return std::all_of(categories_.begin(), categories_.end(),
                       [](const auto& lesson) { return lesson->canRecommend; });
}

double TeacherCategoryViewController::cellFontSize() {
    if (DeviceTools::is4InchPhone() || DeviceTools::is5p5InchPhone()) return 17;
    if (DeviceTools::is4p7InchPhone()) return 17.03;
    return 14.518;
}

// ---- Controller ----

void TeacherCategoryViewController::loadView() {
    setView(ui::View::create(ui::Screen::mainScreen().bounds()));
}

void TeacherCategoryViewController::viewDidLoad() {
    // The first lesson starts below the navigation bar instead of under it.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    setPopoverSize();
    const bool phone = DeviceTools::isPhone();
    const auto self = sharedAs<TeacherCategoryViewController>();
    std::weak_ptr<TeacherCategoryViewController> weakSelf = self;
    // Decided once, when the view loads; a later change of the current book or of the lessons'
    // flags does not add or remove the button.
    if (canRecommend()) {
        const std::string title = kRecommendTitle;
        const gfx::Font font = gfx::Font::systemFont(phone ? 14 : 17);
        // The width is measured with the same font the button gets below, plus 5 points, so the
        // title is not cut off.
        auto button =
            ui::Button::create(gfx::Rect(0, 0, gfx::sizeWithFont(title, font).width + 5, 44));
        button->setTitle_forState(title, ui::ControlState::Normal);
        button->titleLabel()->setFont(font);
        button->setTitleColor_forState(
            phone ? gfx::Color::white() : gfx::Color::fromRGB255(50, 50, 50),
            ui::ControlState::Normal);
        // The button hangs in this controller's navigation item, so the action holds the
        // controller weakly to avoid a reference cycle.
        button->addAction(
            [weakSelf](ui::Control&) {
                if (auto self = weakSelf.lock()) self->releaseCuorse();
            },
            ui::ControlEvent::TouchUpInside);
        addButtonToRightBar(ui::BarButtonItem::createWithCustomView(button));
    }
    if (phone) {
        view()->setBackgroundColor(gfx::Color::white());
        navigationItem()->setLeftBarButtonItem(
            PLECommonTools::createWhiteBackButtonItemWithTitle_target_action(
                std::nullopt, [weakSelf](ui::Control&) {
                    auto self = weakSelf.lock();
                    if (self && self->navigationController())
                        self->navigationController()->popViewControllerAnimated(true);
                }));
        PLECommonTools::addWhiteTitle_inViewController(std::nullopt, self);
    }
    // Replaces any title given before the view was loaded, so a list with leading rows starts
    // without one.
    if (additionalRowCount_ > 0) setTitle("");
}

void TeacherCategoryViewController::addButtonToRightBar(
    const std::shared_ptr<ui::BarButtonItem>& item) {
    // Appends to the items already there, so buttons put into the bar earlier keep their place.
    auto items = navigationItem()->rightBarButtonItems();
    items.push_back(item);
    navigationItem()->setRightBarButtonItems(items);
}

void TeacherCategoryViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Runs once, at the first appearance, when setPopoverSize has already given the view its size.
    // Coming back to the screen keeps the table without reloading it, so visible badges are not
    // computed again at that moment.
    if (!tableView_) {
        // The list's whole view: the popover's content on tablets, the screen below the bar on
        // phones; it follows the view when its container gives it another size.
        tableView_ = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Plain);
        tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                        ui::Autoresizing::FlexibleHeight);
        tableView_->setBackgroundColor(gfx::Color::clear());
        PLECommonTools::setExtraCellLineHidden(tableView_);
        const auto self = sharedAs<TeacherCategoryViewController>();
        tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
        tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
        view()->addSubview(tableView_);
        tableView_->reloadData();
    }
    // Opens a level still pending in TeacherGlobal, without animation. When no parent is set it
    // does nothing, which is the usual case on returning from a sub-list.
    showSubCategory(false);
}

void TeacherCategoryViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Waits until the view has appeared, because the button's place is worked out from the view's
    // bounds and the table's frame. If editing is turned on while the list is showing, the button
    // comes with the next appearance.
    if (canEdit_) setAddPracticeButton();
}

void TeacherCategoryViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Also posted when another screen, such as a sub-list, is pushed over this one, so receivers
    // must not take it to mean that the list is gone for good.
    base::NotificationCenter::defaultCenter().post(notify::kMsgCategoryDismissed, base::Value());
}

ui::InterfaceOrientationMask TeacherCategoryViewController::supportedInterfaceOrientations() const {
    if (DeviceTools::isPad() && PLECommonTools::isTeacherVersion())
        return ui::OrientationMask::Landscape;
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

// ---- Editing ----

void TeacherCategoryViewController::setBarbuttonItems() {
    // The button is built once; calling this again only sets canEdit_ again.
    if (!addPracticeButton_) {
        addPracticeButton_ = ui::Button::create(gfx::Rect(0, 0, 80, 30));
        addPracticeButton_->setTitle_forState(std::string(kAddPracticeTitle),
                                              ui::ControlState::Normal);
        addPracticeButton_->setTitleColor_forState(gfx::Color::fromRGB255(240, 184, 0),
                                                   ui::ControlState::Normal);
        addPracticeButton_->titleLabel()->setFont(gfx::Font::fontWithName(
            PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), 17));
        addPracticeButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
        std::weak_ptr<TeacherCategoryViewController> weakSelf =
            sharedAs<TeacherCategoryViewController>();
        addPracticeButton_->addAction(
            [weakSelf](ui::Control&) {
                if (auto self = weakSelf.lock()) self->addCategory();
            },
            ui::ControlEvent::TouchUpInside);
    }
    // Has to be set before the first cells are made: the double-tap recogniser is attached when a
    // cell is created, so existing cells would never get one. Swipe deletion reads the flag at
    // each query instead.
    canEdit_ = true;
}

void TeacherCategoryViewController::addCategory() {
    if (createCategory_) createCategory_();
}

void TeacherCategoryViewController::setAddPracticeButton() {
    if (!addPracticeButton_ || !tableView_) return;
    const bool phone = DeviceTools::isPhone();
    const double left = phone ? 15 : 17;
    const double bottom = phone ? 10 : 18;
    const gfx::Rect area = view()->bounds();
    const gfx::Size size = addPracticeButton_->frame().size;
    // In a phone view 600 high, the 30-point button lands at y 600 - 10 - 30 = 560, and the table
    // gives up 10 + 30 + 5 = 45 points below.
    addPracticeButton_->setFrame(
        gfx::Rect(left, area.height() - bottom - size.height, size.width, size.height));
    // The flexible top margin keeps the button at the bottom edge when the container resizes the
    // view.
    addPracticeButton_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
    view()->addSubview(addPracticeButton_);
    // Only once: the table gives up the button's strip at the bottom.
    if (buttonPlaced_) return;
    gfx::Rect table = tableView_->frame();
    table.size.height = std::max(0.0, table.height() - bottom - size.height - 5);
    tableView_->setFrame(table);
    // viewDidAppear comes here on each return to the list; without this flag the table would lose
    // another strip every time.
    buttonPlaced_ = true;
}

void TeacherCategoryViewController::handleDoubleTap(ui::GestureRecognizer& recognizer) {
    if (!canEdit_ || !tableView_) return;
    // Cells are reused for different rows, so the row is found from the tap's position in the
    // table and not from the cell the recogniser belongs to.
    const auto indexPath =
        tableView_->indexPathForRowAtPoint(recognizer.locationInView(tableView_));
    if (!indexPath) return;
    const auto lesson = lessonAtRow(indexPath->row);
    // Leading rows have no lesson, and a lesson without an id could not be named to the host;
    // neither opens the prompt.
    if (!lesson || lesson->categoryId.empty()) return;
    std::weak_ptr<TeacherCategoryViewController> weakSelf =
        sharedAs<TeacherCategoryViewController>();
    // The id is copied for the alert's callback, since the list may be gone or replaced by the
    // time the user answers.
    const std::string id = lesson->categoryId;
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_defaultText_onDismissWithTextField_onCancel(
            "", kRenameMessage, std::string("取消"), {"OK"}, lesson->title,
            [weakSelf, id](long, const std::shared_ptr<ui::TextField>& field) {
                auto self = weakSelf.lock();
                // The typed text is passed on unchecked, and a missing field counts as an empty
                // name, so renameCategoryName_ must deal with empty text itself.
                if (self && self->renameCategoryName_)
                    self->renameCategoryName_(id, field ? field->text() : std::string());
            },
            nullptr);
}

std::optional<bool> TeacherCategoryViewController::tableView_canEditRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // Leading rows give no lesson and so cannot be swiped away, even while editing is on.
    return canEdit_ && lessonAtRow(indexPath.row) != nullptr;
}

void TeacherCategoryViewController::tableView_commitEditingStyle_forRowAtIndexPath(
    ui::TableView& tableView, ui::TableViewCellEditingStyle style, const ui::IndexPath& indexPath) {
    // The swipe is closed before the question is asked, so the row is back in its normal state
    // whichever way the user answers.
    tableView.endSwipeToDelete();
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    const auto lesson = lessonAtRow(indexPath.row);
    if (!lesson) return;
    std::weak_ptr<TeacherCategoryViewController> weakSelf =
        sharedAs<TeacherCategoryViewController>();
    const std::string id = lesson->categoryId;
    // The host deletes on the server and makes a new list; this one stays as it is.
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            "", kDeleteMessage, std::string("取消"), {kDeleteTitle},
            [weakSelf, id](long) {
                auto self = weakSelf.lock();
                if (self && self->deleteCategory_) self->deleteCategory_(id);
            },
            nullptr);
}

// ---- Table ----

std::shared_ptr<CategoryInfo> TeacherCategoryViewController::lessonAtRow(std::size_t row) const {
    // Must come before the subtraction, which would wrap around for an unsigned row. With one
    // leading row and three lessons, row 0 gives null, rows 1 to 3 give lessons 0 to 2, and row 4
    // gives null again.
    if (row < additionalRowCount_) return nullptr;
    const std::size_t index = row - additionalRowCount_;
    return index < categories_.size() ? categories_[index] : nullptr;
}

std::size_t TeacherCategoryViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                           std::size_t) {
    return additionalRowCount_ + categories_.size();
}

std::optional<double> TeacherCategoryViewController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.row < additionalRowCount_) return kMinimumRowHeight;
    const std::size_t index = indexPath.row - additionalRowCount_;
    // A row without a measured height falls back to the minimum instead of reading past the array.
    if (index >= titleHeightArray_.size()) return kMinimumRowHeight;
    return std::max(kMinimumRowHeight, titleHeightArray_[index]);
}

std::shared_ptr<ui::TableViewCell> TeacherCategoryViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CategoryBadgeCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = CategoryBadgeCell::create(kCellIdentifier);
        if (canEdit_) {
            // Attached only to newly made cells; adding it to a reused cell would pile up
            // recognisers and open the rename prompt more than once.
            auto doubleTap = std::make_shared<ui::TapGestureRecognizer>();
            doubleTap->setNumberOfTapsRequired(2);
            // Holds back and then cancels the cell's touches, so that a double tap is less likely
            // to select the row and open the lesson as well.
            doubleTap->setDelaysTouchesBegan(true);
            doubleTap->setCancelsTouchesInView(true);
            doubleTap->addTarget_action(sharedAs<TeacherCategoryViewController>(),
                                        &TeacherCategoryViewController::handleDoubleTap);
            cell->addGestureRecognizer(doubleTap);
        }
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->setBackgroundColor(gfx::Color::clear());
    cell->contentView()->setBackgroundColor(gfx::Color::clear());
    auto label = cell->textLabel();
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    label->setFont(gfx::Font::systemFont(cellFontSize()));
    label->setBackgroundColor(gfx::Color::clear());
    // A reused cell still carries the arrow, checkmark or badge of its former row. Both are reset
    // here, ahead of the early returns below.
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setBadgeString(std::nullopt);
    if (indexPath.row < additionalRowCount_) {
        label->setText("~~   " + summaryTitle_ + "   ~~");
        label->setTextAlignment(gfx::TextAlignment::Center);
        return cell;
    }
    label->setTextAlignment(gfx::TextAlignment::Left);
    const auto lesson = lessonAtRow(indexPath.row);
    if (!lesson) {
        label->setText("");
        return cell;
    }
    label->setText(lesson->title);
    label->setTextColor(teacher_category::titleColor());
    // A group gets only its arrow: it returns before the stamp comparison and the checkmark, so
    // neither is shown for it.
    if (lesson->hasSubCategories) {
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    // Computed again each time: a lesson opened and fully downloaded meanwhile is no longer new.
    lesson->needUpdate = teacher_category::isStoredStampDifferent(*lesson);
    if (lesson->needUpdate) cell->setBadgeString(std::string(kNewBadge));
    const auto& current = TeacherGlobal::sharedInstance().currentCategoryId();
    if (current && !lesson->categoryId.empty() && *current == lesson->categoryId)
        cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    return cell;
}

void TeacherCategoryViewController::tableView_didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    // Held here: a host's callback usually closes the popover that holds this list.
    const auto keepAlive = sharedAs<TeacherCategoryViewController>();
    if (indexPath.row < additionalRowCount_) {
        auto summary = SummaryViewController::initWithURL_info(summaryUrl_, categories_);
        // Posted before the push so the popover can close first. The summary goes onto the main
        // screen's navigation controller, because this list's own one may be inside that popover.
        base::NotificationCenter::defaultCenter().post(notify::kMsgDismissCategoryView,
                                                       base::Value());
        if (auto main = TeacherGlobal::sharedInstance().mainViewController()) {
            if (auto nav = main->navigationController()) {
                nav->setNavigationBarHidden(false);
                nav->pushViewController(summary, true);
            }
        }
        return;
    }
    // Reset for a tap on any row below the leading ones, groups included, before the lesson is
    // looked up.
    HistoryManager::sharedInstance().setSelectedHistoryPageIndex(0);
    const auto lesson = lessonAtRow(indexPath.row);
    if (!lesson) return;
    TeacherGlobal& global = TeacherGlobal::sharedInstance();
    if (lesson->hasSubCategories) {
        // showSubCategory takes the group from here and clears the entry when it pushes, so the
        // two calls belong together in this order.
        global.setCurrentParentCategoryInfo(lesson);
        showSubCategory(true);
        return;
    }
    if (lesson->categoryId.empty()) return;
    // The lesson and book ids become the course's cache path: anything that is not one plain
    // name is refused before the course opening sees it.
    const auto& bookId = global.currentBookId();
    if (!bookId || !StorageIds::isSafeSegment(*bookId) ||
        !StorageIds::isSafeSegment(lesson->categoryId))
        return;

    UserCommonStorageManager& stored = UserCommonStorageManager::sharedInstance();
    // Apart from the first time, the stored name trails the current one. Choosing A with nothing
    // stored saves A; choosing B next saves A again and makes B current; choosing C then saves B.
    // The current name must therefore be overwritten only after this step.
    if (!stored.getCurrentCategoryName())
        stored.saveCurrentCategoryName(lesson->title);
    else if (global.currentCategoryName())
        stored.saveCurrentCategoryName(*global.currentCategoryName());
    global.setCurrentCategoryName(lesson->title);
    global.setCourseSource(0);
    global.setCurrentCategoryType(lesson->courseType);
    global.setCurrentCategoryDifficulty(lesson->difficulty);

    // The value set when the cell was drawn may be out of date, for instance after a download, so
    // the stamp is compared again before the decision below.
    lesson->needUpdate = teacher_category::isStoredStampDifferent(*lesson);
    // Carries what the course opening needs; for the book id "b12" the sub-path is "select/b12".
    const base::Value info = base::Value::dictionary({
        {"CategorySubPathKey", "select/" + *bookId},
        {"CategoryIdKey", lesson->categoryId},
        {"CategoryNeedUpdate", lesson->needUpdate},
        {"CategoryLastModifiedKey", lesson->lastModified},
        {"CourseCanRecommend", lesson->canRecommend},
    });
    // In the course screen's lesson popover a lesson already on the device is switched to in
    // place; one to fetch again goes through the course opening as from the bookshelf.
    if (didSelectCategory_) {
        // Called through a copy, so the function being run stays alive even if the host clears or
        // replaces the member during the call.
        const auto callback = didSelectCategory_;
        callback(lesson->needUpdate, info);
        // The callback runs first in both cases; the notification follows only for a lesson that
        // has to be fetched.
        if (lesson->needUpdate)
            base::NotificationCenter::defaultCenter().post(notify::kCategoryIsSelected,
                                                           base::Value(), info);
        return;
    }
    base::NotificationCenter::defaultCenter().post(notify::kCategoryIsSelected, base::Value(),
                                                   info);
}

// ---- Sub-lessons and recommending ----

void TeacherCategoryViewController::showSubCategory(bool animated) {
    TeacherGlobal& global = TeacherGlobal::sharedInstance();
    const auto parent = global.currentParentCategoryInfo();
    auto nav = navigationController();
    // Without a navigation controller the pending parent is left in place, so a later appearance
    // can still open the level.
    if (!parent || !nav) return;
    CategoryList lessons;
    // Entries that are not dictionaries are skipped, so damaged records do not turn into rows.
    for (const base::Value& record : parent->subCategoryInfo.items())
        if (record.isDictionary()) lessons.push_back(TeacherGlobal_Stores::getCategoryInfo(record));
    auto subList = TeacherCategoryViewController::create(std::move(lessons));
    subList->setTitle(parent->title);
    // Cleared before the push: the sub-list restores a pending level as it appears, and must not
    // find this one again.
    global.setCurrentParentCategoryInfo(nullptr);
    nav->pushViewController(subList, animated);
}

std::vector<std::string> TeacherCategoryViewController::recommendedCategoryIds() const {
    std::vector<std::string> ids;
    for (const auto& lesson : categories_) {
        // A group stands for its sub-lessons and its own id is left out. Lessons A, a group of B
        // and C, and D give A, B, C, D, in list order and without removing duplicates.
        if (lesson->hasSubCategories)
            teacher_category::appendRecordIds(lesson->subCategoryInfo, ids, 0);
        else if (!lesson->categoryId.empty())
            ids.push_back(lesson->categoryId);
    }
    return ids;
}

void TeacherCategoryViewController::releaseCuorse() {
    auto release = ReleaseCourseViewController::create();
    release->setIsRecommendBook(true);
    if (DeviceTools::isPhone()) release->setIsBlackStyle(true);
    release->setBackTitle(title());
    release->setTitleText(kReleaseTitleText);
    // Collected at the moment of the tap, with groups already flattened, so the release screen
    // receives plain lesson ids.
    release->setCategoryIds(recommendedCategoryIds());
    // The size stored by setPopoverSize, so the popover can keep its dimensions when the release
    // screen is pushed into it.
    release->setPopContentSize(popContentSize_);
    if (auto nav = navigationController()) nav->pushViewController(release, true);
}
