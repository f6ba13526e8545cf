/*
 * Shows one table in two roles: the lessons of a book or of the favourites, and the days of the
 * wrong-answer notebook. The category type picks the role, and nearly every table method branches
 * on it. The rows live in one array that the table methods read by index, so it has to change
 * before the table is told. Selecting a lesson hands its row to the course getter, while selecting
 * a day asks the note manager for that day's items. Colours and check marks are looked up each
 * time a cell is filled, so a reload is enough to show new progress.
 */
#include "src/library/StudentCategoryViewController.h"

#include <cstdlib>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/exam/run/NoteInfoManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/RecommendCourseManager.h"
#include "src/library/StudentBookShelfView.h"
#include "src/library/StudentCourseGetter.h"
#include "src/storage/Book.h"
#include "src/storage/StudentStorageWrapper.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

namespace {

// One name shared by all these screens, created on first use. It has no value until a book is
// chosen, which the title shows as empty text.
std::optional<std::string>& bookName() {
    static std::optional<std::string> name;
    return name;
}

double cellFontSize() {
    if (DeviceTools::is5p5InchPhone()) return 21.3;
    if (DeviceTools::is4p7InchPhone()) return 19.941;
    return 17;
}

// Height added to a lesson's measured text. On a 4.7 inch phone a text 50 high gives a row of
// 85.19.
double rowPadding() {
    if (DeviceTools::isPad()) return 30;
    if (DeviceTools::is5p5InchPhone()) return 31;
    if (DeviceTools::is4p7InchPhone()) return 35.19;
    return 30;
}

double measureFontSize() {
    if (DeviceTools::is5p5InchPhone()) return 21.3;
    if (DeviceTools::is4p7InchPhone()) return 21.114;
    return 18;
}

// Components run from 0 to 1, so 240 becomes about 0.941. The decimal point matters: dividing
// whole numbers would give 0.
const gfx::Color kCurrent = gfx::Color(240.0 / 255, 184.0 / 255, 0, 1);
const gfx::Color kFinished = gfx::Color(144.0 / 255, 144.0 / 255, 144.0 / 255, 1);

}  // namespace

std::shared_ptr<StudentCategoryViewController> StudentCategoryViewController::create(
    const base::Value& info, bool isShowForFavorite) {
    auto screen = ui::ViewController::make<StudentCategoryViewController>();
    // Anything that is not an array becomes an empty one, so the table methods can count and index
    // without checking. The rows are set directly, so the note manager is not told of them.
    screen->infoArray_ = info.isArray() ? info : base::Value::array();
    screen->isShowForFavorite_ = isShowForFavorite;
    return screen;
}

StudentCategoryViewController::~StudentCategoryViewController() {
    // The table may be held elsewhere for longer than this screen, so it is cut off from its data
    // source and delegate. There is no table if the view never loaded.
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

void StudentCategoryViewController::setInfoArray(const base::Value& info) {
    infoArray_ = info.isArray() ? info : base::Value::array();
    // Lesson rows stop here. Day rows are also given to the note manager, in the same order as the
    // table shows them, so both lists must be replaced through this method.
    if (categoryType_ == kLessonsType) return;
    std::vector<std::string> dates;
    for (const auto& row : infoArray_.items()) dates.push_back(row.stringValue());
    NoteInfoManager::sharedInstance().setDateList(dates);
}

// Reads the days from storage again and rebuilds everything that depends on them: the rows, the
// Edit button and the tip for an empty notebook. It may run more than once, so each part is either
// replaced or removed.
void StudentCategoryViewController::showWrongNote() {
    setTitle(kWrongNoteTitle);
    std::vector<base::Value> dates;
    for (const auto& day : StudentStorageWrapper::sharedInstance()->getTestWrongedNoteDate())
        dates.emplace_back(day);
    setInfoArray(base::Value::array(dates));
    // The rows are already replaced, so the table counts the new ones.
    if (tableView_) tableView_->reloadData();
    auto self = sharedAs<StudentCategoryViewController>();
    std::weak_ptr<StudentCategoryViewController> weak = self;
    // Editing is offered only when there is a day to delete; otherwise a button left from an
    // earlier call is taken away.
    if (categoryType_ == kWrongNoteType && !infoArray_.empty()) {
        navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithBarButtonSystemItem(
            ui::BarButtonSystemItem::Edit, [weak](ui::BarButtonItem&) {
                if (auto s = weak.lock(); s && s->tableView_)
                    s->tableView_->setEditing_animated(!s->tableView_->isEditing(), true);
            }));
    } else {
        navigationItem()->setRightBarButtonItem(nullptr);
    }
    // Removes the tip of an earlier call, so that covers do not pile up and none stays once there
    // are days to list.
    hideWrongTipView();
    if (infoArray_.empty()) {
        // The tip over a dimmed screen; a tap goes back.
        const bool pad = DeviceTools::isPad();
        // The cover follows the screen's size (the bar may take its top after loading).
        wrongTipView_ = ui::Button::create(view()->bounds());
        wrongTipView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                           ui::Autoresizing::FlexibleHeight);
        wrongTipView_->setBackgroundColor(gfx::Color(0, 0, 0, 0.6));
        // Picks one of two pictures at random: the remainder by 2 ends the name in 0 or 1.
        auto tip = ui::ImageView::create(
            gfx::Image::imageNamed((pad ? "wrongAnswerTip_" : "wrongAnswerTip_iphone_") +
                                   std::to_string(std::rand() % 2)));
        // When the picture cannot be loaded, a text label takes its place. The image view takes
        // the label's frame, so the placement below works for both.
        if (!tip->image()) {
            auto label = ui::Label::create();
            label->setText("还没有错题，做错的题会记在这里");
            label->setTextColor(gfx::Color::white());
            label->setFont(PLECommonTools::pingFangLightFont(pad ? 24 : 15));
            label->sizeToFit();
            tip->setFrame(label->frame());
            tip->addSubview(label);
        }
        const gfx::Size t = tip->frame().size;
        const gfx::Rect b = wrongTipView_->bounds();
        // Places the tip by its distance from the right and bottom edges. On a tablet cover of
        // 1024 by 768, a tip of 300 by 200 starts at x 1024 - 68 - 300 = 656 and y 768 - 102 - 200
        // = 466.
        tip->setFrame(gfx::Rect{b.width() - (pad ? 68.0 : 20.0) - t.width,
                                b.height() - (pad ? 102.0 : 50.0) - t.height, t.width, t.height});
        // The left and top margins take up a change of size, which keeps the distances to the
        // right and bottom edges.
        tip->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin |
                                 ui::Autoresizing::FlexibleTopMargin);
        // Lets a tap on the tip reach the cover below it, so the whole area goes back.
        tip->setUserInteractionEnabled(false);
        wrongTipView_->addSubview(tip);
        std::static_pointer_cast<ui::Button>(wrongTipView_)
            ->addAction(
                [weak](ui::Control&) {
                    if (auto s = weak.lock()) s->back();
                },
                ui::ControlEvent::TouchUpInside);
        view()->addSubview(wrongTipView_);
    }
    // Sent on each call, whether or not the notebook has days.
    PLECommonTools::sendUmengEvent("UmCheckWrongNote");
}

void StudentCategoryViewController::hideWrongTipView() {
    if (wrongTipView_) wrongTipView_->removeFromSuperview();
    wrongTipView_.reset();
}

// Leaves one level of the stack and clears the run's status first. The back button uses this one,
// while the tip's cover uses the method below, which returns to the root and leaves the status
// alone.
void StudentCategoryViewController::goBack() {
    TestInfoManager::sharedInstance().clearStatus();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void StudentCategoryViewController::back() {
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

void StudentCategoryViewController::showFavoriteFish() {
    const bool pad = DeviceTools::isPad();
    fishView_ =
        StudentBookShelfView::createFavoriteFish(view()->bounds(), pad ? 168 : 31, pad ? 186 : 143);
    if (fishView_) view()->addSubview(fishView_);
}

// Makes a new star from the current state and replaces the one in the bar, so it has to be called
// again after each change of that state. The accessibility label names what a tap will do, not the
// present state.
void StudentCategoryViewController::addFavoriteButton() {
    std::weak_ptr<StudentCategoryViewController> weak = sharedAs<StudentCategoryViewController>();
    favoriteButton_ =
        PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
            PLECommonTools::getImageNameByDeviceBasedOnPad(isFavorite_ ? kFavoriteSolidImage
                                                                       : kFavoriteHollowImage),
            "",
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->toggleFavorite();
            },
            true);
    favoriteButton_->setAccessibilityLabel(isFavorite_ ? "取消收藏" : "收藏");
    navigationItem()->setRightBarButtonItem(
        ui::BarButtonItem::createWithCustomView(favoriteButton_));
}

// Switches the state first and puts it back if storage refuses. For a favourite whose deletion
// fails, the state goes from true to false and back to true, no message appears and the star looks
// as before.
void StudentCategoryViewController::toggleFavorite() {
    auto store = StudentStorageWrapper::sharedInstance();
    if (!book_ || !store) return;
    const bool wasFavorite = isFavorite_;
    isFavorite_ = !wasFavorite;
    const std::shared_ptr<ui::View> over = view()->superview();
    if (wasFavorite) {
        if (store->deleteFavoriteBook(book_->bookId)) {
            AutoRemoveMessageView::showMessageWithImage_onView(kRemoveFromFavoriteImage, over);
            // Adding posts nothing; a removal is announced only while the favourites are being
            // shown, so that their list can follow.
            if (CommonGlobal::sharedInstance().isForFavoriteShow())
                base::NotificationCenter::defaultCenter().post(notify::kMsgUpdateFavorite);
        } else {
            isFavorite_ = true;
        }
    } else if (store->addFavoriteBook(book_)) {
        AutoRemoveMessageView::showMessageWithImage_onView(kAddToFavoriteImage, over);
    } else {
        isFavorite_ = false;
    }
    // Reached after success and failure alike, so the star matches what storage holds.
    addFavoriteButton();
}

// The name is not tied to one screen and is read when the view loads, so it must be set before the
// list is shown. Later changes do not alter a title already set.
void StudentCategoryViewController::setCurrentBookName(std::optional<std::string> name) {
    bookName() = std::move(name);
}

const std::optional<std::string>& StudentCategoryViewController::currentBookName() {
    return bookName();
}

void StudentCategoryViewController::viewDidLoad() {
    // The rows start below the navigation bar (of the popover or of the home stack).
    setEdgesForExtendedLayout(ui::RectEdges::None);
    // Comes before the frame is set below, which reads the preferred size computed here.
    setPopoverSize();
    setTitle(bookName().value_or(""));
    view()->setBackgroundColor(gfx::Color::white());
    if (!isShowForFavorite_) {
        const gfx::Size size = preferredContentSize();
        // On a tablet the view takes the popover's size before the table is created from its
        // bounds. The favourite lessons keep the size they are given.
        if (DeviceTools::isPad()) view()->setFrame(gfx::Rect{0, 0, size.width, size.height});
    }
    tableView_ = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    tableView_->setBackgroundColor(gfx::Color::clear());
    auto self = sharedAs<StudentCategoryViewController>();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    PLECommonTools::setExtraCellLineHidden(tableView_);
    view()->addSubview(tableView_);
    // Added after the table, so the picture lies above the empty rows.
    if (isShowForFavorite_ && infoArray_.empty()) showFavoriteFish();
    std::weak_ptr<StudentCategoryViewController> weak = self;
    // Needs the table in place: it reloads the table and lays the tip over it. It also replaces
    // the book's name set as the title above.
    if (categoryType_ == kWrongNoteType) showWrongNote();
    // The star belongs to one book's lessons; the favourite lessons come from many books.
    if (categoryType_ == kLessonsType && !isShowForFavorite_) {
        book_ = Book::currentBook();
        auto store = StudentStorageWrapper::sharedInstance();
        // Stays false without a book or storage. With no book there is no star either.
        isFavorite_ = book_ && store && store->isFavoriteBook(book_->bookId);
        if (book_) addFavoriteButton();
    }
    // The observer holds the screen weakly, so waiting for updates does not keep it alive.
    updateObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgUpdateCategory, [weak](const base::Notification&) {
            if (auto s = weak.lock()) s->handleUpdateCategory();
        });
}

void StudentCategoryViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    view()->setBackgroundColor(gfx::Color::white());
    if (tableView_) {
        tableView_->setFrame(view()->bounds());
        // The current and finished lessons may have changed while the screen was covered, and the
        // reload colours the rows again.
        tableView_->reloadData();
    }
}

void StudentCategoryViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Gives up the home stack's delegate only if it is still this screen, so one set by another
    // screen in the meantime is kept. The dismissal is posted in either case.
    if (auto home = StudentGlobal::sharedInstance().homeNavigationController();
        home && home->delegate().get() == this)
        home->setDelegate({});
    base::NotificationCenter::defaultCenter().post(notify::kMsgCategoryDismissed);
}

void StudentCategoryViewController::willMoveToParentViewController(ui::ViewController* parent) {
    ui::ViewController::willMoveToParentViewController(parent);
    // A book's lessons pushed on the home stack hear its changes from here on; the notebook and
    // the favourite lessons belong to screens of their own.
    auto home = StudentGlobal::sharedInstance().homeNavigationController();
    // The parent is null when the screen is being removed and is some other controller in a
    // popover; neither matches the home stack. Without this delegate the back button is not set
    // up, as that happens in the callback below.
    if (home && parent == home.get() && categoryType_ == kLessonsType && !isShowForFavorite_)
        home->setDelegate(sharedAs<StudentCategoryViewController>());
}

// Does not look at which controller is about to appear: the button goes on this screen's own
// navigation item, and a repeated call replaces it.
void StudentCategoryViewController::navigationController_willShowViewController_animated(
    ui::NavigationController&, ui::ViewController&, bool) {
    showBackButton();
}

void StudentCategoryViewController::showBackButton() {
    std::weak_ptr<StudentCategoryViewController> weak = sharedAs<StudentCategoryViewController>();
    auto button = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        kBackImage, "",
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->goBack();
        },
        true);
    button->setAccessibilityLabel(kBackImage);
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithCustomView(button));
}

// Finds the widest name by measuring each on a single label. The result is kept in a field that
// only grows: widths of 120, 260 and 180 give 260, and a later call with shorter names still gives
// 260.
double StudentCategoryViewController::getMaxCellWidth() {
    auto label = ui::Label::create();
    label->setFont(gfx::Font::boldSystemFont(18));
    for (const auto& row : infoArray_.items()) {
        label->setText(row.get("name").stringValue());
        label->sizeToFit();
        maxCellWidth_ = std::max(maxCellWidth_, label->frame().width());
    }
    return maxCellWidth_;
}

// A widest name of 260 gives a popover 420 wide, and a screen 768 high gives a height of 512.
void StudentCategoryViewController::setPopoverSize() {
    const double height = ui::Screen::mainScreen().bounds().height() * 2 / 3;
    setPreferredContentSize(gfx::Size{getMaxCellWidth() + 160, height});
}

void StudentCategoryViewController::handleUpdateCategory() {
    if (tableView_) tableView_->reloadData();
}

std::size_t StudentCategoryViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                           std::size_t) {
    return infoArray_.count();
}

std::optional<double> StudentCategoryViewController::tableView_heightForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    const base::Value row = infoArray_.at(indexPath.row);
    // Days, and rows that are not dictionaries, get a fixed height, as they have no name to
    // measure.
    if (categoryType_ != kLessonsType || !row.isDictionary()) return 44;
    auto label = ui::Label::create();
    label->setFont(gfx::Font::systemFont(measureFontSize()));
    label->setNumberOfLines(0);
    label->setText(row.get("name").stringValue());
    // Measures the wrapped name in the table's width less 40, so 280 in a table 320 wide. The
    // lower limit of 1 keeps the width positive for a table that is still very narrow, and the
    // large height leaves room for any number of lines.
    const gfx::Size fit =
        label->sizeThatFits(gfx::Size{std::max(1.0, tableView.bounds().width() - 40), 10000});
    return fit.height + rowPadding();
}

std::shared_ptr<ui::TableViewCell> StudentCategoryViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellId);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kCellId);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->setBackgroundColor(gfx::Color::clear());
    cell->textLabel()->setNumberOfLines(0);
    cell->textLabel()->setFont(gfx::Font::systemFont(cellFontSize(), gfx::FontWeight::Light));
    // A reused cell may still carry the check mark or arrow of another row, so the accessory is
    // cleared before the branches below set their own. For the same reason each branch sets the
    // text colour.
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    const base::Value row = infoArray_.at(indexPath.row);
    if (categoryType_ == kWrongNoteType) {
        const std::string day = row.stringValue();
        cell->textLabel()->setText(day);
        cell->textLabel()->setTextColor(gfx::Color::black());
        // A status of 1 puts a check mark on the day; other values leave it bare.
        if (StudentStorageWrapper::sharedInstance()->getWrongDateStatus(day) == 1)
            cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
        return cell;
    }
    cell->textLabel()->setText(row.get("name").stringValue());
    // A row with its own list is a group. It gets an arrow and returns here, so it is never
    // coloured as current or finished.
    if (row.get("list").isArray()) {
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell->textLabel()->setTextColor(gfx::Color::black());
        return cell;
    }
    const std::string id = row.get("id").stringValue();
    const auto current = RecommendCourseManager::currentCourseId();
    // The order matters: a lesson that is both current and finished gets the current colour.
    // Storage is not asked about an empty id.
    if (current && *current == id)
        cell->textLabel()->setTextColor(kCurrent);
    else if (!id.empty() && StudentStorageWrapper::sharedInstance()->isCourseFinished(id))
        cell->textLabel()->setTextColor(kFinished);
    else
        cell->textLabel()->setTextColor(gfx::Color::black());
    return cell;
}

void StudentCategoryViewController::tableView_didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Done before the branches, so the highlight fades even when the row leads nowhere.
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    const base::Value row = infoArray_.at(indexPath.row);
    if (categoryType_ == kWrongNoteType) {
        PLECommonTools::sendUmengEvent("UmEnterOneDayWrongNote");
        NoteInfoManager::sharedInstance().askForShowWrongItems_hudContainer(row.stringValue(),
                                                                            view());
        return;
    }
    if (!row.isDictionary()) return;
    auto& run = TestInfoManager::sharedInstance();
    run.setIsGetAllCategoryInfo(false);
    lastSelectIndex_ = static_cast<std::int64_t>(indexPath.row);
    // On phones the run keeps the rows as the way back through nested groups.
    if (!DeviceTools::isPad()) run.nestSelectedCategoryInfo().append(infoArray_);
    // Made at the first selection and kept, so later selections use the same getter.
    if (!courseGetter_)
        courseGetter_ =
            StudentCourseGetter::initWithLoadingViewController(sharedAs<ui::ViewController>());
    courseGetter_->startToStudy(row);
}

std::optional<bool> StudentCategoryViewController::tableView_canEditRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    // Lesson rows cannot be edited, which keeps swipe deletion to the notebook's days.
    return categoryType_ == kWrongNoteType;
}

void StudentCategoryViewController::tableView_commitEditingStyle_forRowAtIndexPath(
    ui::TableView& tableView, ui::TableViewCellEditingStyle style, const ui::IndexPath& indexPath) {
    // Lesson lists, edits other than a deletion and an index past the end are ignored.
    if (categoryType_ != kWrongNoteType || style != ui::TableViewCellEditingStyle::Delete ||
        indexPath.row >= infoArray_.count())
        return;
    const std::string day = infoArray_.at(indexPath.row).stringValue();
    // The day's items go first; a day whose items could not be deleted stays listed.
    if (!StudentStorageWrapper::sharedInstance()->deleteWrongItemsByDate(day)) return;
    std::vector<base::Value> rest;
    // Copies every row but the deleted one, keeping the order: deleting row 1 of three leaves rows
    // 0 and 2.
    for (std::size_t i = 0; i < infoArray_.count(); ++i)
        if (i != indexPath.row) rest.push_back(infoArray_.at(i));
    // The array has to shrink before the table deletes its row, since the table's row count comes
    // from it. Going through the setter also gives the note manager the shorter list.
    setInfoArray(base::Value::array(rest));
    tableView.deleteRowsAtIndexPaths_withRowAnimation({indexPath}, ui::TableViewRowAnimation::Fade);
}
