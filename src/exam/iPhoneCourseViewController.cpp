/*
 * Runs the phone's course screen, where navigation goes through the navigation controller's stack
 * and no popovers are used. Notifications hide and show the navigation bar, and one flag makes
 * prefersStatusBarHidden follow along. The back button returns the run to its study section before
 * the shared way out is taken.
 */
#include "src/exam/iPhoneCourseViewController.h"

#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/exam/run/TestInfoManager.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/View.h"

void iPhoneCourseViewController::viewDidLoad() {
    CourseViewController::viewDidLoad();
    addObserver();
    // The flag starts as false, so until this line prefersStatusBarHidden answers true.
    showStatusBar_ = true;
    if (auto nav = navigationController()) {
        gfx::TextAttributes title;
        // Set on the navigation controller's bar, not on this screen's own item, and skipped when
        // there is no navigation controller.
        title.font = gfx::Font::systemFont(14);
        title.foregroundColor = gfx::Color::black();
        nav->navigationBar()->setTitleTextAttributes(title);
    }
    view()->setBackgroundColor(gfx::Color::white());
    navigationItem()->setLeftBarButtonItem(pictureItem(
        "black-back",
        static_cast<void (CourseViewController::*)()>(&iPhoneCourseViewController::goBack)));
    observeAs<iPhoneCourseViewController>(notify::kHideNavigationBar,
                                          &iPhoneCourseViewController::hideNavigationBar);
    observeAs<iPhoneCourseViewController>(notify::kShowNavigationBar,
                                          &iPhoneCourseViewController::showNavigationBar);
    observeAs<iPhoneCourseViewController>(notify::kMsgShowCategoryList,
                                          &iPhoneCourseViewController::showCategoryList);
}

void iPhoneCourseViewController::createFuncButtons() {
    // Only the right side is rebuilt; the back button from viewDidLoad stays.
    setRightBarButtonItems();
}

void iPhoneCourseViewController::handleNoteIsSelected(const base::Value& userInfo) {
    CourseViewController::handleNoteIsSelected(userInfo);
    // The run's course name changes together with the visible title, so code that asks
    // TestInfoManager for the name gets the notebook's as well.
    TestInfoManager::sharedInstance().setCurrentCourseName(std::string(kNotebookTitle));
    setTitle(kNotebookTitle);
}

void iPhoneCourseViewController::goBack() {
    courseRun().setCourseSection(CourseRun::Study);
    goBackAcitonsForRecommedCourses();
}

void iPhoneCourseViewController::hideNavigationBar() {
    // The flag changes before the status bar does, so a query of prefersStatusBarHidden during the
    // change already gets the new answer.
    showStatusBar_ = false;
    PLECommonTools::hideStatusBar();
    if (auto nav = navigationController()) nav->setNavigationBarHidden_animated(true, false);
}

void iPhoneCourseViewController::showNavigationBar() {
    showStatusBar_ = true;
    PLECommonTools::showStatusBar();
    if (auto nav = navigationController()) nav->setNavigationBarHidden_animated(false, false);
}

void iPhoneCourseViewController::showCategoryList() {
    // The list lies beneath this screen when it was presented, so dismissing it uncovers the list.
    // A screen that was not presented stays as it is.
    if (auto presenter = presentingViewController()) {
        presenter->dismissViewControllerAnimated(true);
    }
}

void iPhoneCourseViewController::sendQuestionToTeacher() {
    CourseViewController::sendQuestionToTeacher();
    auto nav = navigationController();
    auto list = createFriendsListViewController();
    // Needs both a stack to push on and a list; if either is missing, only the base class's part
    // has happened.
    if (nav && list) nav->pushViewController_animated(list, true);
}

void iPhoneCourseViewController::presentEditQuestionView() {
    auto nav = navigationController();
    if (nav && sendQiestionVC_) nav->pushViewController_animated(sendQiestionVC_, true);
}
