/*
 * Opens a course or a group of lessons for a screen, and sends the removal of a recommended
 * course. Opening runs from startToStudy through the purchase check into showCourse, which pushes
 * a nested list, hands the course by notification to a course screen already up, or asks the
 * ScreenNavigator for one. Removal keeps its addition info in a member until the reply arrives,
 * and the two request handlers post it on. The calling screen is held weakly and looked up again
 * on each path, so it may go away meanwhile. The object must be owned by a shared_ptr, since both
 * paths use shared_from_this.
 */
#include "src/library/StudentCourseGetter.h"

#include "base/NotificationCenter.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/StudentAchievementManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/ScreenNavigator.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/StudentCategoryViewController.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/rewards/CourseBuyer.h"
#include "src/storage/UserCommonStorageManager.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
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
    // With the screen already gone the check still runs, only without a view to show its progress
    // in.
    startToStudy_showInView(course, vc ? vc->view() : nullptr);
}

void StudentCourseGetter::startToStudy_showInView(const base::Value& course,
                                                  const std::shared_ptr<ui::View>& view) {
    if (!courseBuyer_) courseBuyer_ = CourseBuyer::create();
    const std::string courseId = course.get("id").stringValue();
    const base::Value price = course.get("price");
    // Set before the check, so a course that then stays closed is still the collector's current
    // one.
    PLEDataCollectorGlobal::sharedInstance().setCurrentCourseInfoByCourseInfo(course);
    // A group of lessons has no id of its own: there is nothing to buy, its lessons are listed.
    if (courseId.empty()) return showCourse(course);
    // The callback holds the getter weakly: if the getter is released before the check answers,
    // nothing opens. The course is captured by copy, because the caller's reference may be gone by
    // then.
    std::weak_ptr<StudentCourseGetter> weak = shared_from_this();
    courseBuyer_->checkCourseIsBought_price_hudContainer_callback(
        courseId, price.isNilOrNull() ? 0 : price.integerValue(), view, [weak, course] {
            if (auto self = weak.lock()) self->showCourse(course);
        });
}

void StudentCourseGetter::showCourse(const base::Value& course) {
    // The notifications and the push below run other code that may drop the last outside reference
    // to this getter; this one keeps it alive until the method returns.
    auto keep = shared_from_this();
    auto& run = TestInfoManager::sharedInstance();
    auto& student = StudentGlobal::sharedInstance();
    run.setStudyFurthestIndex(-1);
    StudentAchievementManager::sharedInstance().setHasShownCurrentCourseAchievement();
    base::NotificationCenter::defaultCenter().post(notify::kHideProgressLine);
    if (CommonGlobal::sharedInstance().isForFavoriteShow())
        run.setCurrentCategoryId(course.get("id").stringValue());

    auto vc = viewController_.lock();
    const base::Value list = course.get("list");
    // A list counts as a group only while the study type is 0; with another type the same
    // dictionary goes on and opens as a course. The group returns here, before the run's status
    // and course name are reset.
    if (list.isArray() && student.studyType() == 0) {
        auto nav = vc ? vc->navigationController() : nullptr;
        if (!nav) nav = student.homeNavigationController();
        if (nav)
            nav->pushViewController_animated(StudentCategoryViewController::create(list), true);
        return;
    }
    run.testStatusInfo().initProperties();
    run.setCurrentCourseName(std::string());

    const bool pad = DeviceTools::isPad();
    std::shared_ptr<ui::ViewController> presenter = vc;
    // The home screen presents on a tablet, for a study type other than 0, or when the dictionary
    // has an "isFavorite" entry, whatever its value. A phone at study type 0 without that entry
    // presents from the calling screen, which is also the fallback when there is no home screen.
    if (!course.get("isFavorite").isNil() || pad || student.studyType() != 0)
        presenter = student.homeViewController();
    if (!presenter) presenter = vc;
    if (student.studyType() != 0) {
        run.setIsGetAllCategoryInfo(false);
    } else {
        base::NotificationCenter::defaultCenter().post(notify::kMsgPresentCourse);
        // On a tablet the course screen may be up already: it opens the course itself.
        auto shown = presenter ? std::dynamic_pointer_cast<ui::NavigationController>(
                                     presenter->presentedViewController())
                               : nullptr;
        // A presented stack whose first screen is a lesson list is not the course screen, so it
        // falls through to the navigator. Otherwise the notification carries the course, and the
        // return skips both the saving and the navigator.
        if (pad && shown && !shown->viewControllers().empty() &&
            !std::dynamic_pointer_cast<StudentCategoryViewController>(
                shown->viewControllers().front())) {
            base::NotificationCenter::defaultCenter().post(notify::kCategoryIsSelected, {}, course);
            return;
        }
    }
    UserCommonStorageManager::sharedInstance().saveStudentLastStudyRecommendCategory(course);
    if (auto* navigator = ScreenNavigator::current())
        navigator->openStudentCourse(course, presenter);
}

void StudentCourseGetter::deleteCategory_upstreamId_additionInfo(const std::string& courseId,
                                                                 const std::string& upstreamId,
                                                                 const base::Value& additionInfo) {
    additionInfo_ = additionInfo;
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    // Tag 0 marks the request as a removal; both handlers ignore a reply while the communicator
    // carries another tag.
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
    // The message appears before the post, so the user is told even if no list screen listens.
    PLECommonTools::showMsgBox_title(kRemoveFailed, "");
    base::NotificationCenter::defaultCenter().post(kMsgRemoveRecommendCourseFailed, {},
                                                   additionInfo_);
}
