#include "src/library/StudentCourseGetter.h"

#include "base/NotificationCenter.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/ScreenNavigator.h"
#include "src/library/StudentCategoryViewController.h"
#include "src/net/StudentServerCommunicator.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

std::shared_ptr<StudentCourseGetter> StudentCourseGetter::initWithLoadingViewController(
    const std::shared_ptr<ui::ViewController>& viewController) {
    auto getter = std::make_shared<StudentCourseGetter>();
    getter->viewController_ = viewController;
    return getter;
}

StudentCourseGetter::~StudentCourseGetter() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void StudentCourseGetter::startToStudy(const base::Value& course) {
    auto vc = viewController_.lock();
    startToStudy_showInView(course, vc ? vc->view() : nullptr);
}

void StudentCourseGetter::startToStudy_showInView(const base::Value& course,
                                                  const std::shared_ptr<ui::View>&) {
    showCourse(course);
}

void StudentCourseGetter::showCourse(const base::Value& course) {
    base::NotificationCenter::defaultCenter().post(notify::kHideProgressLine);
    auto vc = viewController_.lock();
    const base::Value list = course.get("list");
    if (list.isArray() && StudentGlobal::sharedInstance().studyType() == 0) {
        auto nav = vc ? vc->navigationController() : nullptr;
        if (!nav) nav = StudentGlobal::sharedInstance().homeNavigationController();
        if (nav)
            nav->pushViewController_animated(StudentCategoryViewController::create(list), true);
        return;
    }
    if (auto* navigator = ScreenNavigator::current()) navigator->openStudentCourse(course, vc);
}

void StudentCourseGetter::deleteCategory_upstreamId_additionInfo(const std::string& courseId,
                                                                 const std::string& upstreamId,
                                                                 const base::Value& additionInfo) {
    additionInfo_ = additionInfo;
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    serverCommunicator_->setTag(0);
    auto vc = viewController_.lock();
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(shared_from_this()),
        vc ? vc->view() : nullptr);
    serverCommunicator_->deleteCategory_upstreamId(courseId, upstreamId);
}

void StudentCourseGetter::handleRequestCompletion(net::HttpRequest&) {
    if (serverCommunicator_ && serverCommunicator_->tag() != 0) return;
    base::NotificationCenter::defaultCenter().post(kMsgRemoveRecommendCourseSuccessed, {},
                                                   additionInfo_);
}

void StudentCourseGetter::handleRequestFail(net::HttpRequest&) {
    if (serverCommunicator_ && serverCommunicator_->tag() != 0) return;
    PLECommonTools::showMsgBox_title(kRemoveFailed, "");
    base::NotificationCenter::defaultCenter().post(kMsgRemoveRecommendCourseFailed, {},
                                                   additionInfo_);
}
