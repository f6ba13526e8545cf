/*
 * Runs the bookshelf panel as a loop: a tap makes a book current and loads its lessons, the lesson
 * list's handlers send changes to the network helper, and the helper's reply stores the new
 * lessons and taps the book again to reopen the list. The steps share the current book view, its
 * id, its lesson array and the ownership flag, so a book must be made current before its lessons
 * are shown or changed. setUp creates both helpers and has to run before the other methods, most
 * of which use them unchecked.
 */
#include "src/library/AutonomySelectView.h"

#include "base/RunLoop.h"
#include "gfx/Color.h"
#include "src/Common/state/CategoryInfo.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/ScreenNavigator.h"
#include "src/library/BookShelfHelper.h"
#include "src/library/BookShelfView.h"
#include "src/library/BookView.h"
#include "src/library/CustomizedBookNetOperationHelper.h"
#include "src/library/PracticeBookManager.h"
#include "src/library/TeacherBookInfoCoordinator.h"
#include "src/storage/Book.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherGlobal_Stores.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

namespace {

// Ids arrive as text or as numbers; either reads as the same text.
std::string autonomyIdText(const base::Value& id) {
    if (id.isString()) return id.string();
    // The number 42 and the text "42" both come out as "42", so ids from either source can be
    // compared and looked up alike.
    if (id.isInt()) return std::to_string(id.longLongValue());
    if (id.isNumber()) return id.stringValue();
    // Nil and other kinds give empty text, which
    // createCatagoryWithBookId_name_summary_showLoadingOnView turns down before any request.
    return {};
}

}  // namespace

void AutonomySelectView::setUp() {
    ui::View::setUp();
    setBackgroundColor(gfx::Color::fromRGB255(222, 222, 222));
    // The view owns the helpers that store these callbacks, so a strong pointer in them would form
    // a cycle and the view would never be destroyed.
    std::weak_ptr<AutonomySelectView> weakSelf = sharedAs<AutonomySelectView>();

    bookNetOperationHelper_ = CustomizedBookNetOperationHelper::create();
    bookNetOperationHelper_->setMainView(sharedAs<ui::View>());
    bookNetOperationHelper_->setNeedRefreshCustomizedBookCategoryInfo(
        [weakSelf](const base::Value& reply) {
            if (auto self = weakSelf.lock()) self->updateCustomizedBookCategory(reply);
        });

    bookShelfHelper_ = BookShelfHelper::create();
    bookShelfHelper_->setDidBookViewIsSelected([weakSelf](BookView& bookView) {
        auto self = weakSelf.lock();
        return self ? self->didBookViewIsSelected(bookView) : false;
    });
    bookShelfHelper_->setDidLockedBookViewIsSelected([weakSelf](const std::string& bookId) {
        if (auto self = weakSelf.lock()) self->didLockedBookViewIsSelected(bookId);
    });
    // The tablet callback returns the list controller for the helper to show, while the phone one
    // below pushes it itself. Both store the lessons first, because prepareCategoryPopover builds
    // its rows from currentCategoryInfoArray_; a nil list leaves the stored lessons as they were.
    bookShelfHelper_->setDidWantToShowCategoryForIpad(
        [weakSelf](const base::Value& list) -> std::shared_ptr<ui::ViewController> {
            auto self = weakSelf.lock();
            if (!self || list.isNil()) return nullptr;
            self->currentCategoryInfoArray_ = list;
            return self->prepareCategoryPopover();
        });
    bookShelfHelper_->setDidWantToShowCategoryForIphone([weakSelf](const base::Value& list) {
        auto self = weakSelf.lock();
        if (!self || list.isNil()) return;
        self->currentCategoryInfoArray_ = list;
        auto controller = self->prepareCategoryPopover();
        auto owner = self->owningViewController();
        auto nav = owner ? owner->navigationController() : nullptr;
        if (controller && nav) nav->pushViewController(controller, true);
    });

    base::NotificationCenter::defaultCenter().addObserver(
        this, notify::kCreateCategory, [weakSelf](const base::Notification& notification) {
            if (auto self = weakSelf.lock()) self->handleAskServerForCreateCategory(notification);
        });
}

AutonomySelectView::~AutonomySelectView() {
    // The observer was registered under this raw pointer, so it must be removed before the address
    // becomes invalid.
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (bookShelfHelper_) bookShelfHelper_->clear();
}

std::shared_ptr<ui::ViewController> AutonomySelectView::owningViewController() const {
    auto owner = PLECommonTools::getUIViewControllerFromView(
        std::const_pointer_cast<AutonomySelectView>(sharedAs<AutonomySelectView>()));
    // When no controller is found from the view itself, the shelf's container stands in, so pushes
    // and alerts still have a place to go.
    if (!owner && bookShelfHelper_) owner = bookShelfHelper_->bookShelfContainerVC();
    return owner;
}

// --- Books
// -----------------------------------------------------------------------------------------------

bool AutonomySelectView::didBookViewIsSelected(BookView& bookView) {
    currentBookView_ = bookView.sharedAs<BookView>();
    // Must follow the line above, as it reads currentBookView_, and precede the ownership test
    // below, as it sets isCurrentBookOwner_ for the tapped book.
    initInfoByBookView();
    auto book = bookView.book();
    if (!book || book->isAdder) return false;
    auto shelf = bookShelfHelper_->bookShelfView();
    // Replaces the lessons initInfoByBookView took from the book with the shelf's cached ones.
    // Without a shelf the list is nil.
    currentCategoryInfoArray_ =
        shelf ? shelf->getCachedBookCategoryInfoByBookId(book->bookId) : base::Value();
    // An own practice book without lessons: its first lesson is made instead of a list shown.
    if (currentCategoryInfoArray_.empty() && isCurrentBookOwner_) {
        promptCreateNewCategory();
        return false;
    }
    return true;
}

void AutonomySelectView::initInfoByBookView() {
    // Without a view or a book nothing changes, so the previous book stays current here and in the
    // shared state.
    if (!currentBookView_ || !currentBookView_->book()) return;
    auto book = currentBookView_->book();
    currentBookId_ = book->bookId;
    isCurrentBookOwner_ = book->isBelongToCurrentUser;
    currentCategoryInfoArray_ = book->categoryArray;
    auto& global = TeacherGlobal::sharedInstance();
    // The lesson list takes its title from this shared name, so it must be set before a list
    // controller is created.
    global.setCurrentBookName(book->title);
    global.setCurrentBookId(book->bookId);
    Book::setCurrentBook(book);
}

void AutonomySelectView::didLockedBookViewIsSelected(const std::string& bookId) {
    // Kept in a member because the alert's answer arrives later, in
    // alertView_clickedButtonAtIndex, without the book id.
    currentLockedBookId_ = bookId;
    showIfAuth();
}

void AutonomySelectView::showIfAuth() {
    // One alert serves all locked books, since its text does not depend on the book; only
    // currentLockedBookId_ differs between showings.
    if (!authAlert_) {
        authAlert_ = ui::AlertView::create(
            "", kAuthMessage, std::weak_ptr<ui::AlertViewDelegate>(sharedAs<AutonomySelectView>()),
            std::string(kAuthCancelTitle), {kAuthTitle});
    }
    authAlert_->show();
}

void AutonomySelectView::alertView_clickedButtonAtIndex(ui::AlertView& alertView,
                                                        long buttonIndex) {
    // Button 0 is the cancel choice and ends here without a post.
    if (&alertView != authAlert_.get() || buttonIndex == 0) return;
    // The id travels as a 64-bit number; an id that is not a number has no certification.
    std::int64_t id = 0;
    try {
        std::size_t used = 0;
        // std::stoll stops at the first character that is not a digit: "12ab" yields 12 with used
        // at 2, and the size of 4 exposes the rest. Empty text, plain letters and numbers beyond
        // 64 bits throw and end in the catch.
        id = std::stoll(currentLockedBookId_, &used);
        if (used != currentLockedBookId_.size()) return;
    } catch (...) {
        return;
    }
    base::NotificationCenter::defaultCenter().post(kMsgShowAccessCheck, base::Value(id));
}

void AutonomySelectView::createCurrentBookView() {
    createBookViewByBookId(currentBookId_);
}

void AutonomySelectView::createBookViewByBookId(const std::string& bookId) {
    currentBookId_ = bookId;
    auto shelf = bookShelfHelper_->bookShelfView();
    // The view is replaced only when the shelf finds one, so a failed lookup does not clear
    // currentBookView_.
    if (auto view = shelf ? shelf->getBookViewByBookId(base::Value(bookId)) : nullptr)
        currentBookView_ = view;
}

base::Value AutonomySelectView::getCachedBookCategoryInfoByBookId(const std::string& bookId) {
    auto shelf = bookShelfHelper_->bookShelfView();
    return shelf ? shelf->getCachedBookCategoryInfoByBookId(bookId) : base::Value();
}

void AutonomySelectView::updateBookshelf() {
    if (auto shelf = bookShelfHelper_->bookShelfView()) shelf->updateShelf();
}

// --- The lesson list
// -------------------------------------------------------------------------------------

TeacherCategoryViewController::CategoryList AutonomySelectView::createCategoryInfo() {
    TeacherCategoryViewController::CategoryList list;
    // Entries that are not dictionaries are skipped, so the list can be shorter than the stored
    // array and row numbers need not match its positions.
    for (const auto& entry : currentCategoryInfoArray_.items())
        if (entry.isDictionary()) list.push_back(TeacherGlobal_Stores::getCategoryInfo(entry));
    return list;
}

std::shared_ptr<TeacherCategoryViewController>
AutonomySelectView::createTeacherCategoryViewController() {
    return createTeacherCategoryViewController(createCategoryInfo());
}

std::shared_ptr<TeacherCategoryViewController>
AutonomySelectView::createTeacherCategoryViewController(
    const TeacherCategoryViewController::CategoryList& categories) {
    auto list = TeacherCategoryViewController::create(categories, true);
    list->setTitle(TeacherGlobal::sharedInstance().currentBookName().value_or(""));
    return list;
}

std::shared_ptr<TeacherCategoryViewController> AutonomySelectView::prepareCategoryPopover() {
    auto list = createTeacherCategoryViewController();
    // The handlers are attached before the controller is handed out, so it is never shown by an
    // owner without its add, rename and delete actions.
    prepareCategoryAciton(list);
    return list;
}

void AutonomySelectView::closeCategoryList(
    const std::shared_ptr<TeacherCategoryViewController>& list) {
    // On tablets the list sits in the shelf helper's popover; on phones it is on the navigation
    // stack and is popped. A list that has already gone leaves nothing to pop.
    if (DeviceTools::isPad()) return dismissTestPopover();
    if (auto nav = list ? list->navigationController() : nullptr)
        nav->popViewControllerAnimated(false);
}

void AutonomySelectView::prepareCategoryAciton(
    const std::shared_ptr<TeacherCategoryViewController>& list) {
    if (!list) return;
    list->setTitle(TeacherGlobal::sharedInstance().currentBookName().value_or(""));
    // Other users get the title only: no bar buttons and no handlers that could change the
    // lessons.
    if (!isCurrentBookOwner_) return;
    list->setBarbuttonItems();
    std::weak_ptr<AutonomySelectView> weakSelf = sharedAs<AutonomySelectView>();
    // The list stores the closures below, so a strong pointer to it inside them would keep it
    // alive through itself.
    std::weak_ptr<TeacherCategoryViewController> weakList = list;
    list->setCreateCategory([weakSelf, weakList] {
        auto self = weakSelf.lock();
        if (!self) return;
        self->closeCategoryList(weakList.lock());
        self->promptCreateNewCategory();
    });
    list->setDeleteCategory([weakSelf, weakList](const std::string& id) {
        auto self = weakSelf.lock();
        if (!self) return;
        self->closeCategoryList(weakList.lock());
        self->categoryId_ = id;
        self->bookNetOperationHelper_->deleteOneCatagoryWithBookId_categoryId(self->currentBookId_,
                                                                              id);
    });
    list->setRenameCategoryName([weakSelf, weakList](const std::string& id,
                                                     const std::string& name) {
        auto self = weakSelf.lock();
        if (!self) return;
        // A bad name keeps the list open behind the check's own alert.
        if (PLECommonTools::
                checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(
                    name, kPracticeNameLimit, true, false, std::string(kPracticeNameField)))
            return;
        // Reached only with an accepted name. The list closes now and comes back with the new name
        // once the server's reply has been stored.
        self->closeCategoryList(weakList.lock());
        self->bookNetOperationHelper_->renameCategoryByBookId_categoryId_name(self->currentBookId_,
                                                                              id, name);
    });
}

void AutonomySelectView::dismissTestPopover() {
    dismissTestPopover(true);
}

void AutonomySelectView::dismissTestPopover(bool animated) {
    bookShelfHelper_->dismissTestPopover(animated);
}

// --- Practice lessons
// ------------------------------------------------------------------------------------

void AutonomySelectView::promptCreateNewCategory() {
    // Created on first use and kept in a member, so the manager outlives this call and is still
    // there when the user confirms the name.
    if (!practiceBookManager_) practiceBookManager_ = std::make_shared<PracticeBookManager>();
    auto book = currentBookView_ ? currentBookView_->book() : nullptr;
    std::weak_ptr<AutonomySelectView> weakSelf = sharedAs<AutonomySelectView>();
    practiceBookManager_->addNewCatagoryWithId_cover_title_cancelCall_andOk_onViewController(
        currentBookId_, book ? book->bookCoverImageName : std::string(),
        book ? book->title : std::string(), [] {},
        [weakSelf](const base::Value& info, const std::shared_ptr<ui::View>& hudView) {
            // The panel may be gone by the time the user confirms; the new lesson is then dropped
            // without a request.
            auto self = weakSelf.lock();
            if (!self) return;
            self->createCatagoryWithBookId_name_summary_showLoadingOnView(
                autonomyIdText(info.get("bookId")), info.get("practice_title").stringValue(),
                std::nullopt, hudView);
        },
        owningViewController());
}

void AutonomySelectView::createCatagoryWithBookId_name_summary_showLoadingOnView(
    const std::string& bookId, const std::string& name, const std::optional<std::string>& summary,
    const std::shared_ptr<ui::View>& loadingView) {
    (void)summary;  // the server keeps practices without one
    if (bookId.empty()) return;
    // The book has to become current before the request, because updateCategoryInfo files the
    // reply under currentBookId_ and not under an id from the reply.
    createBookViewByBookId(bookId);
    bookNetOperationHelper_->createCatagoryWithBookId_name_summary_showLoadingOnView(
        bookId, name, std::nullopt, loadingView);
}

void AutonomySelectView::handleAskServerForCreateCategory(const base::Notification& notification) {
    // Second way into lesson creation, for screens that post kCreateCategory; it carries the same
    // "bookId" and "practice_title" keys as the practice-book callback. Anything but a dictionary
    // is ignored.
    const base::Value info = notification.userInfo.get(kPracticeInfoKey);
    if (!info.isDictionary()) return;
    createCatagoryWithBookId_name_summary_showLoadingOnView(
        autonomyIdText(info.get("bookId")), info.get("practice_title").stringValue(), std::nullopt,
        notification.userInfo.get(kPracticeHudContainerKey).objectAs<ui::View>());
}

void AutonomySelectView::updateCustomizedBookCategory(const base::Value& info) {
    // A refused reply stops here, so the list is not reopened on lessons that did not change.
    if (!updateCategoryInfo(info)) return;
    showRefreshedCategory();
}

bool AutonomySelectView::updateCategoryInfo(const base::Value& info) {
    // Only a lesson list replaces the book's lessons; anything else would leave the book with
    // none on the device.
    if (!info.isDictionary() || !info.get("list").isArray() || currentBookId_.empty()) return false;
    // Looks the view up again by id, so the lessons go to the tile the shelf holds now if it finds
    // one.
    createCurrentBookView();
    if (currentBookView_ && currentBookView_->book())
        currentBookView_->book()->categoryArray = info.get("list");
    // The cache gets the whole reply, while the book above takes only its "list".
    TeacherCourseInfoCacheManager::sharedInstance()->cacheBookCategoryInfo_byBookId(info,
                                                                                    currentBookId_);
    const base::Value stamp = info.get("lastModified");
    // The version is written only when the reply carries one; otherwise the stored version stays
    // as it was.
    if (auto store = TeacherStorageWrapper::sharedInstance(); store && !stamp.isNil())
        store->setInfoVersionByInfoId_versionTag(currentBookId_, stamp.stringValue());
    return true;
}

void AutonomySelectView::showRefreshedCategory() {
    TeacherBookInfoCoordinator::sharedInstance()->getBookshelfInfoFromServerBackgroundByCatalogId(
        TeacherCourseInfoCacheManager::sharedInstance()->currentCatalogId());
    // Run after updateCategoryInfo, this copies the lessons just stored in the book into
    // currentCategoryInfoArray_.
    initInfoByBookView();
    // The tile may be dropped during the half-second wait; the weak pointer then makes the delayed
    // tap do nothing.
    std::weak_ptr<BookView> weakBook = currentBookView_;
    base::RunLoop::main().postDelayed(kReopenDelay, [weakBook] {
        if (auto book = weakBook.lock()) book->handleBookIsTapped();
    });
}

// --- Exam making
// -----------------------------------------------------------------------------------------

void AutonomySelectView::createExam() {
    auto* navigator = ScreenNavigator::current();
    // categoryId_ has to be set before this call; with an empty id or no navigator no screen is
    // made.
    if (!navigator || categoryId_.empty()) return;
    std::weak_ptr<AutonomySelectView> weakSelf = sharedAs<AutonomySelectView>();
    // The panel holds the exam screen until the screen reports its dismissal, and the callback is
    // weak because the panel owns the screen that was given it.
    makeExamViewController_ = navigator->makeExamScreen(categoryId_, [weakSelf] {
        if (auto self = weakSelf.lock()) self->handleMakeExamViewControllerDismiss();
    });
    if (!makeExamViewController_) return;
    auto nav = ui::NavigationController::create(makeExamViewController_);
    // The teacher's main controller is preferred for presenting; the panel's own controller is
    // used only when there is none.
    auto presenter = TeacherGlobal::sharedInstance().mainViewController();
    if (!presenter) presenter = owningViewController();
    if (presenter) presenter->presentViewController(nav, true);
}

void AutonomySelectView::handleMakeExamViewControllerDismiss() {
    // Drops the panel's hold on the exam screen, so makeExamViewController() returns null until
    // the next createExam.
    makeExamViewController_.reset();
}
