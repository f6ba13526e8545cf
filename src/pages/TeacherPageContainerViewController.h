#pragma once
// TeacherPageContainerViewController: the screen on which a teacher presents one course in class.
// It reads the cached course, offers a tab per page type it shows (course pages 0, listening
// test 9, after-class test 10), makes one TeacherPageManager for the chosen type and lets it turn
// the pages inside its view. Around the pages it owns the navigation bar (home, lesson list, the
// "操作" menu or "出题"), the course-screen gestures, roll call, the class picker and the lesson
// popover (one popover at a time), the usage event of each stretch of teaching, the behaviour
// events of entering and leaving, and the reading-position history record.
//
// The study period: a usage event begins when the view loads and again with each page type
// opened, and is reported, ended now, when the screen is left or a slide show starts, whichever
// comes first (once: leaving after a slide show sends nothing more).
//
// Made with ViewController::make (second phase: gestures and observers); the course choice
// reaches it through the CourseScreen interface (the app's screen navigator makes it).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "src/Common/tools/PageType.h"
#include "src/library/CourseScreen.h"
#include "ui/PopoverController.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/ViewControllerTransitioningDelegate.h"

namespace ui {
class BarButtonItem;
class Button;
class ImageView;
class PopoverController;
class SegmentedControl;
}  // namespace ui
class EventReporter;
class ESSegmentedControl;
class PageContainerGestureManager;
class RollCaller;
class StudyEvent;
class TeacherPageManager;
class SuggestionsList;

class TeacherPageContainerViewController : public ui::ViewController,
                                           public CourseScreen,
                                           public ui::PopoverControllerDelegate,
                                           public ui::TextFieldDelegate,
                                           public ui::ViewControllerTransitioningDelegate {
  public:
    // What the screen asks of its page engine at the points where it hands over: making it,
    // showing its first page, and whether it stands on the closing statistics page. Tests
    // replace them to watch what the screen asks; the default is the real engine.
    struct PageEngineCalls {
        // The engine of one page type over the course document the screen read on opening.
        std::function<std::shared_ptr<TeacherPageManager>(
            const std::string& courseId, const base::Value& courseDocument, std::int64_t pageType,
            const std::shared_ptr<ui::View>& parentView)>
            create;
        std::function<void(TeacherPageManager&, std::function<void()> shown)> showFirstPage;
        std::function<bool(const TeacherPageManager&)> isCourseBackcoverStatisticPage;
    };
    static void setPageEngineCallsForTesting(std::optional<PageEngineCalls> calls);

    static std::shared_ptr<TeacherPageContainerViewController> create(
        const std::string& courseId = {});
    TeacherPageContainerViewController();
    ~TeacherPageContainerViewController() override;
    std::string className() const override { return "TeacherPageContainerViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // Presented with the custom style (the course choice's navigation controller around the
    // screen): the screen keeps the presenter visible behind it; for any other presented
    // controller the system default.
    std::shared_ptr<ui::PresentationController>
    presentationControllerForPresentedViewController_presentingViewController_sourceViewController(
        ui::ViewController& presented, ui::ViewController& presenting,
        ui::ViewController& source) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }
    bool canBecomeFirstResponder() const override { return true; }
    void motionBegan(ui::EventSubtype motion, ui::Event* event) override;

    // ---- CourseScreen ----
    void setCourseId(const std::string& courseId) override { courseId_ = courseId; }
    const std::string& courseId() const { return courseId_; }
    void setFromHistory(bool fromHistory) override { fromHistory_ = fromHistory; }
    void setIsCurrentBookOwner(bool owner) override { isCurrentBookOwner_ = owner; }
    void setBookCategoryArray(const TeacherCategoryViewController::CategoryList& list) override {
        bookCategoryArray_ = list;
    }
    void initTestViewByCachedData() override;
    void initPageTypes(const base::Value& courseDocument) override;
    void stopPlayers() override;
    std::shared_ptr<ui::ViewController> viewController() override;

    // ---- Page types and tabs ----
    void initPageView(std::int64_t pageType);
    void selectTestModule(int segmentIndex);
    const std::vector<std::int64_t>& pageTypes() const { return pageTypes_; }
    std::int64_t currentPageType() const { return currentPageType_; }
    const std::shared_ptr<TeacherPageManager>& pageManager() const { return pageManager_; }
    // The tab control in the title position; nullptr with fewer than two page types.
    std::shared_ptr<ESSegmentedControl> titleControl() const { return titleControl_; }

    // ---- Navigation bar ----
    void alterNavigationbarShow();
    void makeFullScreenShow();
    void createRightNavigationItems();
    // The keyword field (tablets): its edits go to the suggestion list, which offers the page
    // keywords of the course and jumps to the chosen one.
    void createSearchBar();
    bool textField_shouldChangeCharactersInRange_replacementString(
        ui::TextField& textField, base::Range range, const std::string& string) override;
    const std::shared_ptr<ui::TextField>& keywordTextField() const { return keywordTextField_; }
    const std::shared_ptr<SuggestionsList>& suggList() const { return suggList_; }
    void hideRightNavigationItems();
    const std::shared_ptr<ui::BarButtonItem>& categoryBarButtonItem() const {
        return categoryBarButtonItem_;
    }

    // ---- Popovers and pickers (one popover at a time) ----
    void showOperateMenu();
    void showCategoryInfoInPage();
    void updateCachedCourseData(const base::Value& lessonInfo);
    void showClasslistInPage();
    void popoverClassList_fromRect(const std::shared_ptr<ui::ViewController>& picker,
                                   const gfx::Rect& rect);
    void showSetting();
    void showCourseSetting();
    void createExam();
    void dismissTestPopover();
    void dismissTestPopoverNoAnimation();
    const std::shared_ptr<ui::PopoverController>& myPopoverController() const {
        return myPopoverController_;
    }
    bool popoverControllerShouldDismissPopover(ui::PopoverController& popover) override;
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;

    // ---- Roll call, slide show, taps ----
    void rollCall();
    const std::shared_ptr<RollCaller>& rollCaller() const { return rollCaller_; }
    void playSlider();
    void handleSingleTap();
    void handleDoubleTapped();
    void setDrawingPanelContainer(const std::shared_ptr<ui::ViewController>& container);
    const std::shared_ptr<PageContainerGestureManager>& containerGestureManager() const {
        return containerGestureManager_;
    }

    // ---- Leaving ----
    void showBookShelf();
    void showBookShelfByAnimateReveal();
    void prepareForExit();
    void prepareForCommonExit();
    void dealwithDidnotFindCategoryInfo();
    void saveHistory();
    void deleteWordsRecorder();

    // ---- Usage event ----
    // Begins the usage event of a new stretch: every page type opened (initPageView).
    void recordStudyEvent();
    // Slide play ends the period the screen is in.
    void startSlidePlay();
    // Ends and sends the running event: on leaving and before a slide show (a modal screen over
    // the course, such as the settings screen, does not end it).
    void reportStudyEvent();
    const std::shared_ptr<StudyEvent>& studyEvent() const { return studyEvent_; }

  protected:
    void setUp() override;

  private:
    void addObservers();
    void initGestureHelper();
    void createLeftNavigationItems();
    void createTestModuleButtons();
    void handleMsgDidSelectedClass(const base::Notification& n);
    void showAudit(const base::Notification& n);
    void presentPopover(const std::shared_ptr<ui::PopoverController>& popover);
    void dismissSelf(bool animated, std::function<void()> done = {});
    bool isPad() const;

    std::string courseId_;
    bool fromHistory_ = false;
    bool isCurrentBookOwner_ = false;
    bool exited_ = false;
    TeacherCategoryViewController::CategoryList bookCategoryArray_;
    // The name of the lesson shown, as it was when the lesson opened.
    std::string categoryName_;
    base::Value courseInfo_;
    std::vector<std::int64_t> pageTypes_;
    std::int64_t currentPageType_ = pageTypeNumber(PageType::Course);
    std::vector<std::pair<std::int64_t, int>> pageTypeSegmentIndexMap_;
    std::shared_ptr<TeacherPageManager> pageManager_;
    std::shared_ptr<EventReporter> eventReporter_;
    std::shared_ptr<StudyEvent> studyEvent_;
    std::shared_ptr<PageContainerGestureManager> containerGestureManager_;
    std::shared_ptr<ui::PopoverController> myPopoverController_;
    std::shared_ptr<RollCaller> rollCaller_;
    std::shared_ptr<ESSegmentedControl> titleControl_;
    std::shared_ptr<ui::Button> createExamButton_;
    std::shared_ptr<ui::ImageView> bkImageView_;
    std::shared_ptr<ui::ImageView> searchBar_;
    std::shared_ptr<ui::TextField> keywordTextField_;
    std::shared_ptr<SuggestionsList> suggList_;
    std::shared_ptr<ui::BarButtonItem> categoryBarButtonItem_;
    std::vector<base::ObserverToken> observers_;
};
