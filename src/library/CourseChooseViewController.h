#pragma once
// CourseChooseViewController: the teacher's road from choosing a lesson to the course screen.
// The catalog screen pushes it for one catalog; it listens for "CategoryIsSelected", decides
// whether the lesson's course data must be fetched (needs an update, or a listed resource is not
// on the device) or can be taken from the course cache, lets its CourseInfoNetOperationHelper run
// the fetch chain, and presents the course screen (reached through CourseScreen's maker) from
// TeacherGlobal's main controller.
//
// Invisible mode (history re-entry): the screen only listens for "CategoryIsSelected", opens that
// course and then leaves its parent.
//
// Ids of a choice become cache paths; a choice whose lesson id or sub-path is not a safe path
// segment is dropped whole (nothing fetched, written or opened). Offline, a lesson that needs an
// update opens from the cache after a message box, or shows the not-found message box when it
// was never cached. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/Common/tools/Notifications.h"
#include "src/library/TeacherCategoryViewController.h"
#include "ui/ViewController.h"

class AutonomySelectView;
class ClassInfoManager;
class CourseInfoNetOperationHelper;
class CourseScreen;
class IntelligentRecommendView;
namespace ui {
class SegmentedControl;
}

class CourseChooseViewController : public ui::ViewController {
  public:
    // Keys of "CategoryIsSelected" and "UpdateCourseParameter".
    static constexpr const char* kCategoryIsSelected = notify::kCategoryIsSelected;
    static constexpr const char* kUpdateCourseParameter = notify::kUpdateCourseParameter;
    static constexpr const char* kMsgNeedShowExamPanel = notify::kMsgNeedShowExamPanel;
    static constexpr const char* kSubPathKey = "CategorySubPathKey";
    static constexpr const char* kIdKey = "CategoryIdKey";
    static constexpr const char* kNeedUpdateKey = "CategoryNeedUpdate";
    static constexpr const char* kLastModifiedKey = "CategoryLastModifiedKey";
    static constexpr const char* kCanRecommendKey = "CourseCanRecommend";

    // init: the normal mode; initWithInvisibleMode: the history re-entry's child screen.
    static std::shared_ptr<CourseChooseViewController> create();
    static std::shared_ptr<CourseChooseViewController> initWithInvisibleMode();
    ~CourseChooseViewController() override;
    std::string className() const override { return "CourseChooseViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // --- Properties ---
    const std::optional<std::string>& catalogId() const { return catalogId_; }
    void setCatalogId(std::optional<std::string> id) { catalogId_ = std::move(id); }
    const std::optional<std::string>& catalogName() const { return catalogName_; }
    void setCatalogName(std::optional<std::string> name) { catalogName_ = std::move(name); }
    const std::string& courseId() const { return courseId_; }
    double lastModified() const { return lastModified_; }
    // The course document of the last successful course-data fetch (nil before one, after a
    // 404, and after a choice of another lesson).
    const base::Value& categoryTestInfo() const { return categoryTestInfo_; }
    void setCategoryTestInfo(base::Value info) { categoryTestInfo_ = std::move(info); }
    // True after the course-data request of this choice answered 404: the exam pages alone make
    // the course.
    bool courseDataMissing() const { return courseDataMissing_; }
    void setCourseDataMissing(bool missing) { courseDataMissing_ = missing; }
    bool isInvisible() const { return isInvisible_; }
    const std::shared_ptr<CourseInfoNetOperationHelper>& netOperationManager() const {
        return netOperationManager_;
    }
    const std::shared_ptr<CourseScreen>& pageContainerVC() const { return pageContainerVC_; }
    const std::shared_ptr<ui::SegmentedControl>& segmentedControl() const {
        return segmentedControl_;
    }

    // --- Choosing and opening ---
    void handleCategoryIsSelected(const base::Notification& notification);
    // Takes the choice's parameters; false when its lesson id or sub-path is unsafe (the choice
    // is then dropped).
    bool updateCourseParameter(const base::Value& userInfo);
    // Opens the course screen on the cached course; a lesson with no cached document shows the
    // not-found message box instead.
    void initTestViewByCachedData();
    void showPageContainer(std::function<void()> completion);
    void actionAfterShowPageContainer();
    void dealWithReturnRequestCourse(const base::Value& course);
    void dealWithReturnRequestExamInfo(const base::Value& examInfo);
    void initPageTypes(const base::Value& course);
    // Stores the lesson's stamp: its course is complete on the device.
    void saveCategoryLastModified();
    // Removes the lesson's cached document when it is there but is no course, with its stamp.
    void discardCachedCourse();

    // --- The self-choice panel and the other screens it leads to ---
    // The current book's lessons, as the self-choice panel holds them (empty without a panel).
    TeacherCategoryViewController::CategoryList createCategoryInfo();
    // Whether the self-choice panel reports the current book as the teacher's own (false without
    // a panel).
    bool isCurrentBookOwner() const;
    void createExam();
    bool checkClassInfo();
    // Places a new self-choice panel (the bookshelf of the catalog) over the view, with the
    // shelf's refresh button in this screen's navigation bar.
    void createAutonomySelectView();
    const std::shared_ptr<AutonomySelectView>& autonomySelectView() const {
        return autonomySelectView_;
    }
    // Places a new recommendation face (IntelligentRecommendView) over the view in place of the
    // self-choice panel.
    void createIntelligentRecommendView();
    const std::shared_ptr<IntelligentRecommendView>& intelligentView() const {
        return intelligentView_;
    }
    // The switch between the recommendation face and the bookshelf ("智能推荐", "自主选课").
    static constexpr int kRecommendSegment = 0;
    static constexpr int kAutonomySegment = 1;
    void initNavigationBar();
    // Shows the face of the selected segment (the bookshelf without a switch).
    void segmentChanged();
    void popSelf();
    void goBack();

  private:
    void observeNotifications();
    void stopObserving();
    void openWhenOffline(bool needUpdate);
    void removeAutonomySelectView();
    void removeIntelligentRecommendView();

    std::optional<std::string> catalogId_;
    std::optional<std::string> catalogName_;
    std::string courseId_;
    double lastModified_ = 0;
    bool needUpdate_ = false;
    base::Value categoryTestInfo_;
    bool courseDataMissing_ = false;
    bool isInvisible_ = false;
    std::shared_ptr<CourseInfoNetOperationHelper> netOperationManager_;
    std::shared_ptr<CourseScreen> pageContainerVC_;
    std::shared_ptr<ClassInfoManager> classInfoManager_;
    std::shared_ptr<ui::SegmentedControl> segmentedControl_;
    std::shared_ptr<AutonomySelectView> autonomySelectView_;
    std::shared_ptr<IntelligentRecommendView> intelligentView_;
};
