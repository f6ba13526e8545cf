/*
 * Connects the shelf screen to the helper that builds its content. Loading the view creates the
 * helper, gives it its callbacks and then starts the shelf. A chosen book comes back through the
 * selection callback, which puts its name and cached lessons into shared state for the lesson list
 * and the study run. The two category callbacks differ in who shows the list: one returns the
 * screen, the other pushes it.
 */
#include "src/library/StudentBookShelfViewController.h"

#include "base/NotificationCenter.h"
#include "gfx/Color.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/BookShelfHelper.h"
#include "src/library/BookView.h"
#include "src/library/StudentCategoryViewController.h"
#include "src/storage/Book.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "ui/NavigationController.h"
#include "ui/View.h"

StudentBookShelfViewController::~StudentBookShelfViewController() {
    clear();
}

void StudentBookShelfViewController::viewDidLoad() {
    // The shelf starts below the navigation bar.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    view()->setBackgroundColor(gfx::Color::white());
    helper_ = BookShelfHelper::create();
    auto self = sharedAs<StudentBookShelfViewController>();
    helper_->setBookShelfContainerVC(self);
    // The screen owns the helper and the helper stores this callback, so a shared pointer captured
    // here would keep both alive. Once the screen is gone the answer is false.
    std::weak_ptr<StudentBookShelfViewController> weak = self;
    helper_->setDidBookViewIsSelected([weak](BookView& bookView) {
        auto screen = weak.lock();
        return screen && screen->didBookViewIsSelected(bookView);
    });
    helper_->setDidWantToShowCategoryForIpad([](const base::Value& list) {
        return std::static_pointer_cast<ui::ViewController>(
            StudentCategoryViewController::create(list));
    });
    helper_->setDidWantToShowCategoryForIphone([](const base::Value& list) {
        if (auto nav = StudentGlobal::sharedInstance().homeNavigationController())
            nav->pushViewController_animated(StudentCategoryViewController::create(list), true);
    });
    helper_->createRefreshButton();
    // Started last, when the callbacks are in place.
    helper_->initBookShelf();
}

// Gives false and leaves the shared state alone when the view has no book.
bool StudentBookShelfViewController::didBookViewIsSelected(BookView& bookView) {
    const auto& book = bookView.book();
    if (!book) return false;
    StudentCategoryViewController::setCurrentBookName(book->title);
    const base::Value info =
        StudentCourseInfoCacheManager::sharedInstance()->getCachedBookCategoryInfoByBookId(
            book->bookId);
    auto& run = TestInfoManager::sharedInstance();
    run.setCurrentBookId(book->bookId);
    run.setCurrentBookName(book->title);
    run.initCurrentCategoryInfoListByInfo(info);
    return true;
}

void StudentBookShelfViewController::createBookShelf() {
    ++bookShelfBuilds_;
    view()->setBackgroundColor(gfx::Color::white());
}

// Also run by the destructor, so it copes with a screen whose view never loaded and which has no
// helper.
void StudentBookShelfViewController::clear() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (helper_) helper_->clear();
}
