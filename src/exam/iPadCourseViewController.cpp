#include "src/exam/iPadCourseViewController.h"

#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/exam/run/TestInfoManager.h"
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
}

void iPadCourseViewController::handleSubmitTestResultSuccessful() {
    setRightBarButtonItems();
}

void iPadCourseViewController::setLeftBarButtonItems() {
    if (isRecommend() || CommonGlobal::sharedInstance().isForFavoriteShowCategory()) {
        setLeftBarButtonAction(&CourseViewController::goBackAcitonsForRecommedCourses);
        return;
    }
    auto shelf = pictureItem("b-bookshelf", &CourseViewController::goBackAcitonsForRecommedCourses);
    auto space =
        ui::BarButtonItem::createWithBarButtonSystemItem(ui::BarButtonSystemItem::FixedSpace);
    space->setWidth(20);
    // The lesson list of the book opens in a popover once the student's lesson lists are part of
    // the app; until then the button only shows where it will be.
    categoryButton_ = pictureItem("b-category", &CourseViewController::hideHelpView);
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
    TestInfoManager& run = TestInfoManager::sharedInstance();
    run.checkIfEndStudyEventRecord();
    run.setCourseSection(0);
    run.clearStatus();
    clearTestController();
    auto& common = CommonGlobal::sharedInstance();
    const bool favourites = common.isForFavoriteShowBook() || common.isForFavoriteShowCategory();
    auto done = [favourites] {
        if (favourites) base::NotificationCenter::defaultCenter().post(notify::kMsgUpdateFavorite);
    };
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
