#pragma once
// CourseCover: the first page of a lesson when the teacher has classes: the lesson's report for
// the class in front of the teacher. The teacher picks the class ("请选择班级": with one class it
// is taken at once, otherwise the chooser opens and cannot be tapped away before a choice, and
// swipes do not turn the page until then). The choice becomes the course screen's current class
// and is announced with "MsgDidSelectedClass" ("ClassName", "examType": 0 for the after-class
// tests, 1 otherwise, and "AutoSelectClassFromCover" when the only class was taken by itself).
// The report comes from a ClassStatisticsGetter and is kept current every 10 seconds while the
// cover is on screen; a tap on a student's name opens the student's card (tablets only).
//
// The refresh runs on the main loop (the getter's state belongs to it), starting a refresh
// cancels the running one, and a cover that is not on screen never asks the service.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "src/classes/ShowStudentDetailManager.h"
#include "src/stats/ClassStatisticsGetterDelegate.h"
#include "src/templates/teacher/TeacherBaseTemplateView.h"
#include "ui/PopoverController.h"

namespace base {
class Timer;
}
class ClassStatisticsDisplayView;
class ClassStatisticsGetter;
class SelectClassViewController;

class CourseCover : public TeacherBaseTemplateView,
                    public ui::PopoverControllerDelegate,
                    public ClassStatisticsGetterDelegate,
                    public ShowStudentDetailManagerDelegate {
  public:
    static constexpr const char* kTitle = "本课成绩统计";
    static constexpr const char* kChooseTitle = "请选择班级";
    static constexpr const char* kSlideHelpKey = "teacher_help_slide_page";
    static constexpr double kRefreshInterval = 10;

    // `type`: 0 when the cover leads the after-class tests, 1 otherwise.
    static std::shared_ptr<CourseCover> initWithFrame_type(const gfx::Rect& frame,
                                                           std::int64_t type);
    CourseCover(const gfx::Rect& frame, std::int64_t type)
        : TeacherBaseTemplateView(frame, {}), type_(type) {}
    ~CourseCover() override;
    std::string className() const override { return "CourseCover"; }

    // The chooser's height for a number of classes: 44 a row and a margin, within 260 and 600
    // (scaled on phones).
    static double selectClassHeight(std::size_t classCount, double uiScale);

    void selectClass();
    // Takes the class and announces it; `byItself` when the cover took its only class without
    // the chooser (a pick in the chooser is the teacher's, even of the only class).
    void didBeginGetReportWithClass(const base::Value& classRecord, bool byItself = false);
    void updateReportByTimer();
    void refreshStudentArray();
    void stopTimer();
    void showSlideTipView();
    void hideSlideTipView();

    // Page engine
    void whenPageTransitionBegin() override;
    void whenPageTransitionFinished() override;
    void didMoveToWindow() override;

    // ClassStatisticsGetterDelegate
    void updateReportDataWithDictionary_learningData(const base::Value& report,
                                                     const base::Value& learning) override;
    void beginToGetNewLearningData() override { stopTimer(); }
    void didGetNewLearningData() override { updateReportByTimer(); }
    void didGetNewStatisticData() override { hasGotNewStatisticData_ = true; }
    void didGetNewReportData() override;
    // ShowStudentDetailManagerDelegate
    void didShowStudentDetailInfo() override { updateReportByTimer(); }
    // ui::PopoverControllerDelegate
    bool popoverControllerShouldDismissPopover(ui::PopoverController&) override {
        return hasSelectedClass_;
    }
    void popoverControllerDidDismissPopover(ui::PopoverController&) override {
        classPopover_.reset();
    }

    std::int64_t type() const { return type_; }
    const base::Value& classArray() const { return classArray_; }
    const base::Value& currentClassInfo() const { return currentClassInfo_; }
    const std::string& currentClass() const { return currentClass_; }
    const std::string& currentCategoryId() const { return currentCategoryId_; }
    bool hasSelectedClass() const { return hasSelectedClass_; }
    bool isShowingNewVersionHelp() const { return isShowingNewVersionHelp_; }
    bool isRefreshing() const;
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& classButton() const { return classButton_; }
    const std::shared_ptr<SelectClassViewController>& selectClassVC() const {
        return selectClassVC_;
    }
    const std::shared_ptr<ui::PopoverController>& classPopover() const { return classPopover_; }
    const std::shared_ptr<ClassStatisticsGetter>& statisticsGetter() const {
        return statisticsGetter_;
    }
    const std::shared_ptr<ClassStatisticsDisplayView>& displayView() const { return displayView_; }
    const std::shared_ptr<ui::View>& slideHelpBackView() const { return slideHelpBackView_; }

  protected:
    void createBackground() override;
    void createBackScrollView() override {}
    void createCustomView() override;
    void addGesture() override;

  private:
    void creaeTitleLabel();
    void createClassButton();
    void beginSelectClass();
    void actionsAfterSelectClass(const base::Value& classRecord);
    void updateDatasWithDictionary_learningArray(const base::Value& report,
                                                 const base::Value& learning);
    void createTypeView();
    void handleShowBookShelf();
    void handleStudentAreaClicked(const base::Value& object);
    bool isOnScreen() const { return window() != nullptr && !turnedAway_; }

    std::int64_t type_ = 1;
    base::Value classArray_ = base::Value::array();
    base::Value currentClassInfo_;
    std::string currentClass_;
    std::string currentCategoryId_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> classButton_;
    std::shared_ptr<SelectClassViewController> selectClassVC_;
    std::shared_ptr<ui::PopoverController> classPopover_;
    double rowHeight_ = 44;
    std::shared_ptr<ClassStatisticsGetter> statisticsGetter_;
    base::Value studentDictionary_ = base::Value::dictionary();
    base::Value learningArray_ = base::Value::array();
    std::optional<std::string> wordRecordType_;
    std::shared_ptr<ClassStatisticsDisplayView> displayView_;
    std::shared_ptr<base::Timer> timer_;
    std::shared_ptr<ui::View> slideHelpBackView_;
    bool hasSelectedClass_ = false;
    bool isShowingNewVersionHelp_ = false;
    bool hasGotNewStatisticData_ = false;
    bool swipesAdded_ = false;
    bool chooserPending_ = false;
    bool turnedAway_ = false;
};
