/*
 * Runs the tablet's course screen: its bar buttons, its popovers and the way out of a notebook
 * run. Notifications drive much of it, hiding and restoring the bars or closing the popover. The
 * lesson list and the friends list share one popover member, so whichever opens next has to close
 * the other first. Closing goes through closePopover, which empties that member before it
 * dismisses anything.
 */
#include "src/exam/iPadCourseViewController.h"

#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/StudentCategoryViewController.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/View.h"

void iPadCourseViewController::viewDidLoad() {
    CourseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    addObserver();
    observeAs<iPadCourseViewController>(notify::kShowNavigationBar,
                                        &iPadCourseViewController::showNavigationBarAnimated);
    observeAs<iPadCourseViewController>(notify::kHideNavigationBar,
                                        &iPadCourseViewController::hideNavigationBarAnimated);
    observeAs<iPadCourseViewController>(notify::kMsgPresentCourse,
                                        &iPadCourseViewController::handlePresentCourseMsg);
    // A notebook run stops here, after the observers both kinds of run need. The ones below would
    // put course buttons into its bars, so they are registered for a normal run only.
    if (isNotebookRun()) {
        navigationItem()->setLeftBarButtonItem(
            pictureItem("black-back", &CourseViewController::showBookShelf, 26));
        return;
    }
    setLeftBarButtonItems();
    observeAs<iPadCourseViewController>(notify::kTestResultSubmitted,
                                        &CourseViewController::setRightBarButtonItems);
    observeAs<iPadCourseViewController>(
        notify::kHideNavigationBarButtonItems,
        &iPadCourseViewController::handleHideNavigationBarButtonItems);
    // Undoes handleHideNavigationBarButtonItems: that one empties both bars, and createFuncButtons
    // builds both again from new items.
    observeAs<iPadCourseViewController>(notify::kRestoreNavigationBarButtonItems,
                                        &iPadCourseViewController::createFuncButtons);
}

void iPadCourseViewController::showNavigationBarAnimated() {
    if (auto nav = navigationController()) nav->setNavigationBarHidden_animated(false, true);
}

void iPadCourseViewController::hideNavigationBarAnimated() {
    if (auto nav = navigationController()) nav->setNavigationBarHidden_animated(true, true);
}

void iPadCourseViewController::createFuncButtons() {
    // A notebook run keeps its single back button and an empty right bar.
    if (isNotebookRun()) return;
    setLeftBarButtonItems();
    setRightBarButtonItems();
}

void iPadCourseViewController::handleNoteIsSelected(const base::Value& userInfo) {
    CourseViewController::handleNoteIsSelected(userInfo);
    if (popoverController_) popoverController_->dismissPopoverAnimated(true);
}

void iPadCourseViewController::handleSubmitTestResultSuccessful() {
    setRightBarButtonItems();
}

void iPadCourseViewController::setLeftBarButtonItems() {
    // Recommended courses and those opened from the favourites' lesson list get the back button
    // alone. This path leaves categoryButton_ as it was.
    if (isRecommend() || CommonGlobal::sharedInstance().isForFavoriteShowCategory()) {
        setLeftBarButtonAction(&CourseViewController::goBackAcitonsForRecommedCourses);
        return;
    }
    auto shelf = pictureItem("b-bookshelf", &CourseViewController::goBackAcitonsForRecommedCourses);
    auto space =
        ui::BarButtonItem::createWithBarButtonSystemItem(ui::BarButtonSystemItem::FixedSpace);
    space->setWidth(20);
    // The cast turns a pointer to this class's own method into the base-class type pictureItem
    // takes. That holds because the object it is called on is an iPadCourseViewController. The
    // button is kept in a member because openLessonList passes it on as the popover's sender and
    // anchor.
    categoryButton_ = pictureItem("b-category", static_cast<void (CourseViewController::*)()>(
                                                    &iPadCourseViewController::openLessonList));
    navigationItem()->setLeftBarButtonItems({shelf, space, categoryButton_});
}

void iPadCourseViewController::setLeftBarButtonAction(void (CourseViewController::*action)()) {
    navigationItem()->setLeftBarButtonItems({pictureItem("black-back", action)});
}

void iPadCourseViewController::showBookShelf() {
    if (!isNotebookRun()) {
        CourseViewController::showBookShelf();
        return;
    }
    leaveNotebook();
}

void iPadCourseViewController::leaveNotebook() {
    TestInfoManager& app = TestInfoManager::sharedInstance();
    // The study record is ended first, while the section and the run's status are still those of
    // the notebook; the lines below reset both.
    app.checkIfEndStudyEventRecord();
    courseRun().setCourseSection(CourseRun::Study);
    app.clearStatus();
    clearTestController();
    auto& common = CommonGlobal::sharedInstance();
    // Read now and captured by value, so the completion neither looks at the flags later nor needs
    // this controller to be alive still.
    const bool favourites = common.isForFavoriteShowBook() || common.isForFavoriteShowCategory();
    auto done = [favourites] {
        if (favourites) base::NotificationCenter::defaultCenter().post(notify::kMsgUpdateFavorite);
    };
    // With a presenter, the favourites update waits until the screen is dismissed; without one
    // there is nothing to wait for and it goes out at once. The category update below is posted in
    // both cases, whether or not the completion has run.
    if (auto presenter = presentingViewController()) {
        presenter->dismissViewControllerAnimated(false, done);
    } else {
        done();
    }
    base::NotificationCenter::defaultCenter().post(notify::kMsgUpdateCategory);
}

void iPadCourseViewController::handleHideNavigationBarButtonItems() {
    navigationItem()->setLeftBarButtonItems({});
    navigationItem()->setRightBarButtonItems({});
}

// ---- The lesson list ---------------------------------------------------------------------------

void iPadCourseViewController::popover(const std::shared_ptr<ui::BarButtonItem>& sender) {
    if (popoverController_) {
        // A second tap on the same button only closes the popover, while a tap on a different one
        // closes it and opens the list there. The sender is held weakly, so once a bar rebuild has
        // released the old button, its replacement counts as a different sender.
        const bool sameSender = currentSender_.lock() == sender;
        popoverController_->dismissPopoverAnimated(true);
        // Empties the member before popoverContent stores a new controller in it.
        closePopover();
        if (!sameSender) popoverContent(sender);
    } else {
        popoverContent(sender);
    }
    currentSender_ = sender;
}

void iPadCourseViewController::popoverContent(const std::shared_ptr<ui::BarButtonItem>& sender) {
    if (!sender) return;
    const auto& app = TestInfoManager::sharedInstance();
    // Lessons come from the cache by the current book's id. With no current book the value is nil,
    // and the list is still shown, built from whatever "list" gives on nil.
    const base::Value cached =
        app.currentBookId()
            ? StudentCourseInfoCacheManager::sharedInstance()->getCachedBookCategoryInfoByBookId(
                  *app.currentBookId())
            : base::Value();
    auto list = StudentCategoryViewController::create(base::Value());
    list->setInfoArray(cached.get("list"));
    contentViewController_ = list;
    popoverController_ = ui::PopoverController::create(ui::NavigationController::create(list));
    popoverController_->setDelegate(std::static_pointer_cast<ui::PopoverControllerDelegate>(
        sharedAs<iPadCourseViewController>()));
    popoverController_->presentPopoverFromBarButtonItem_permittedArrowDirections_animated(
        sender, ui::PopoverArrow::Any, true);
}

void iPadCourseViewController::closePopover() {
    if (!popoverController_) return;
    // Moving the pointer out first leaves the member empty, so a delegate call during the
    // dismissal that gets back here returns at the check above. The local variable keeps the
    // controller alive until its delegate has been detached.
    auto shown = std::move(popoverController_);
    shown->dismissPopoverAnimated(false);
    shown->setDelegate({});
}

void iPadCourseViewController::viewDidDisappear(bool animated) {
    // A popover is anchored to a button of this screen, so it goes when the screen does.
    closePopover();
    CourseViewController::viewDidDisappear(animated);
}

bool iPadCourseViewController::popoverControllerShouldDismissPopover(ui::PopoverController&) {
    // Lets the pages paused for a question go on when the user taps outside the friends list. The
    // lesson list has the same delegate, so dismissing it that way posts this too.
    base::NotificationCenter::defaultCenter().post(notify::kMsgDidSendQuestionsToTeacher);
    return true;
}

void iPadCourseViewController::popoverControllerDidDismissPopover(ui::PopoverController&) {
    closePopover();
    // The list controller is released here and nowhere else; after other closings it stays until
    // the next lesson list replaces it.
    contentViewController_.reset();
}

// ---- Asking a teacher ---------------------------------------------------------------------------

void iPadCourseViewController::sendQuestionToTeacher() {
    CourseViewController::sendQuestionToTeacher();
    // The lesson list may still be open, and the member has room for one popover.
    closePopover();
    auto list = createFriendsListViewController();
    // Without a friends list there is nothing to show, and without the question button nothing to
    // anchor the popover to.
    if (!list || !questionItem_) return;
    popoverController_ = ui::PopoverController::create(list);
    popoverController_->setDelegate(std::static_pointer_cast<ui::PopoverControllerDelegate>(
        sharedAs<iPadCourseViewController>()));
    popoverController_->presentPopoverFromBarButtonItem_permittedArrowDirections_animated(
        questionItem_, ui::PopoverArrow::Up, true);
}

void iPadCourseViewController::showEditQuestionViewWithUser(const AskedFriend& friendUser) {
    // The friends list goes before the base class continues with the question, so it does not stay
    // over the next screen.
    closePopover();
    CourseViewController::showEditQuestionViewWithUser(friendUser);
    // The list went without a tap outside it and no question screen follows for a friend who
    // cannot chat: the pages paused for the question go on.
    if (friendUser.chatName.empty())
        base::NotificationCenter::defaultCenter().post(notify::kMsgDidSendQuestionsToTeacher);
}

void iPadCourseViewController::presentEditQuestionView() {
    // The question controller must have been set by then; without it nothing is presented.
    if (!sendQiestionVC_) return;
    auto nav = ui::NavigationController::create(sendQiestionVC_);
    presentViewController(nav, true);
}
