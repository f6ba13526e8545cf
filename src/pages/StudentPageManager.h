#pragma once
// StudentPageManager: the student's page engine. It shows the pages of the student's course run
// inside the course screen's view: the course cover, one student page per run item and the
// end-of-lesson result view, turning with a horizontal slide. It keeps no page list of its own:
// it is handed the run it shows (a CourseRun: the items, the index, the counts and the flags),
// made by the course screen, which it reads and moves and hands on to the pages it shows
// (runShowing); the views come from its StudentPageCreator. After the last page an
// answer-driven turn redoes the wrongly answered items (scoring off) before the result view; a
// swipe goes to the result view at once.
//
// One turn at a time: from the start of a slide until it ends, every further turn (a swipe, an
// answer, a page's own Next) is refused, so that a turn during a slide can neither orphan a view
// nor move the index twice. Main thread only. The course screen owns the engine through its
// course opening and hears from it through StudentPageHost. The engine hands itself to every page
// it brings in (StudentPageHooks::setPageEngine); a page answered right calls it for the turn
// (announceAllRightAnswer), and "GetAllRightAnswer" is only news for the rest of the app.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "gfx/Geometry.h"

namespace gfx {
struct TextAttributes;
}
namespace ui {
class Button;
class ImageView;
class View;
}  // namespace ui
class CourseRun;
class PageProgressView;
class StudentPageCreator;
class StudentPageManager;
class StudyModeSelectView;

// What the engine asks of the screen that hosts it. Defaults do nothing.
class StudentPageHost {
  public:
    virtual ~StudentPageHost() = default;
    // The navigation title (the progress text, the course name, a redo mark).
    virtual void setPageTitle(const std::string& title) { (void)title; }
    // How the navigation title is drawn from now on (the progress text's style).
    virtual void setPageTitleStyle(const gfx::TextAttributes& style) { (void)style; }
    // A view in place of the navigation title (the study-mode button).
    virtual void setPageTitleView(const std::shared_ptr<ui::View>& titleView) { (void)titleView; }
    // At the start of every slide, so that the screen rebuilds its buttons for the coming page.
    virtual void createFuncButtons() {}
    // The view the progress line lies on (the navigation area), and the line's top there.
    virtual std::shared_ptr<ui::View> progressLineContainer() { return nullptr; }
    // The result view at the end of the run; nullptr: the screen has none.
    virtual std::shared_ptr<ui::View> createStatisticView(const gfx::Rect& frame) {
        (void)frame;
        return nullptr;
    }
    // Asks whether to go on to the next lesson (a run that skips its result view).
    virtual void chooseIfGoToNextCourse() {}
};

// What a student page may answer to; found by dynamic_cast on the page view.
class StudentPageHooks {
  public:
    virtual ~StudentPageHooks() = default;
    virtual void whenPageTransitionBegin() {}
    virtual void whenPageTransitionFinished() {}
    // Only when the engine removes the page for good (it is cleared or the course restarts).
    virtual void clear() {}
    virtual void pauseTimer() {}
    virtual void resumeTimer() {}

    // The engine showing the page; the engine sets it when it brings the page in.
    void setPageEngine(std::weak_ptr<StudentPageManager> engine) {
        pageEngine_ = std::move(engine);
    }
    const std::weak_ptr<StudentPageManager>& pageEngine() const { return pageEngine_; }

  private:
    std::weak_ptr<StudentPageManager> pageEngine_;
};

class StudentPageManager : public std::enable_shared_from_this<StudentPageManager> {
  public:
    enum Direction : std::int64_t { Forward = 0, Backward = 1 };
    static constexpr double kSlideSeconds = 0.5;
    static constexpr const char* kRedoTitleFormat = "(重做错题中)";
    // The earlier store of the users who have seen the redo tip, in the Documents folder.
    static constexpr const char* kOldDoWrongTipFile = "userHasShowDoWrongTip.plist";

    // `run`: the run to show; none: the app's current run (TestInfoManager's).
    static std::shared_ptr<StudentPageManager> create(const std::shared_ptr<ui::View>& parentView,
                                                      std::weak_ptr<StudentPageHost> host = {},
                                                      std::shared_ptr<CourseRun> run = nullptr);
    // The engine of the course screen on show, while one exists.
    static std::shared_ptr<StudentPageManager> current();
    ~StudentPageManager();

    // Removes every view and observation of the engine.
    void clear();
    void removeCurrentView();
    void setViewRefPosition();

    void showCover(std::int64_t direction);
    // The answer-driven turn: the next page, or past the last one the redo or the result view.
    void showNextView();
    // A page of the run is answered right: its item is redone (when it was a wrong one), then
    // the answer-driven turn.
    void pageIsAnsweredRight();
    // The engine showing `page`, or the page it lies in (a sub-question page); none when the page
    // is not in an engine.
    static std::weak_ptr<StudentPageManager> engineShowing(const ui::View& page);
    // The run `page` belongs to: that of the engine showing it, or, for a page in no engine (one
    // being made, or a page on its own), the app's current run.
    static CourseRun& runShowing(const ui::View& page);
    // The run this engine shows.
    CourseRun& run() const { return *run_; }
    const std::shared_ptr<CourseRun>& courseRun() const { return run_; }
    // What a page does once it is answered right: the engine (when it still exists) turns, then
    // "GetAllRightAnswer" goes out for whoever else follows the run.
    static void announceAllRightAnswer(const std::weak_ptr<StudentPageManager>& engine);
    // The swipe-driven turn in either direction.
    void showNextViewBySwipeDirection(std::int64_t direction);

    bool currentViewIsTestStatisticView() const;
    bool currentViewIsCoverView() const;
    bool canBackToCoverView() const;
    bool willShowCoverView() const { return canBackToCoverView(); }
    void showProgressView();
    void hideProgressView();
    // Starts the listening test of the course.
    void beginListen();
    // The next-lesson question answered yes: a result view is made and held as the incoming
    // page without a slide, for the host to take the step on to the next lesson; none when the
    // host makes no result view.
    std::shared_ptr<ui::View> takeStatisticViewForNextCourse();
    // Whether the current user is still to see the redo tip (an entry of the earlier store
    // counts as seen and is moved over).
    static bool isFirstShowDoWrongTip();
    std::shared_ptr<ui::View> parentView() const { return parentView_.lock(); }

    // The navigation title: kind 1 the study-mode button (word pages), any other the progress
    // text.
    void showTitleViewBtType(std::int64_t kind);
    // The study-mode button's action: opens or closes the mode list.
    void changeStudyMode();
    void handleDidSelectStudyMode(const std::string& mode);
    // Shows the page-jump slider, or hides it when it is on show.
    void handleDoubleTap();
    // The slider's jump to a 0-based page index; refused during a slide.
    void gotoPage(std::int32_t target);
    // A slide is running: turns are refused until it ends.
    bool isTransitioning() const { return transitioning_; }

    const std::shared_ptr<ui::View>& currentView() const { return currentView_; }
    const std::shared_ptr<ui::View>& nextView() const { return nextView_; }
    const std::shared_ptr<ui::View>& progressIndicatorView() const {
        return progressIndicatorView_;
    }
    const std::shared_ptr<ui::View>& doWrongTipView() const { return doWrongTipView_; }
    bool doingWrong() const { return doingWrong_; }
    bool progressHidden() const { return progressHidden_; }
    StudentPageCreator& testViewCreator() { return *testViewCreator_; }
    const std::shared_ptr<PageProgressView>& pageProgressView() const { return pageProgressView_; }
    const std::shared_ptr<ui::Button>& studyModeBtn() const { return studyModeBtn_; }
    const std::shared_ptr<ui::ImageView>& arrowImageView() const { return arrowImageView_; }
    const std::shared_ptr<StudyModeSelectView>& modeSelectView() const { return modeSelectView_; }

  private:
    StudentPageManager() = default;
    void observe();
    // Moves the index for a turn; false when the cover was brought in instead.
    bool adjustCurrentTestIndex(std::int64_t direction);
    void showCoursePage();
    void showStatistic();
    gfx::Rect statisticViewFrame() const;
    std::shared_ptr<ui::View> createStatisticView();
    void redoDoWrongedItems();
    void showDoWrongTip();
    void addProgressIndicator();
    void setTitle(const std::string& title);
    // The progress text (and its redo mark), black in PingFang light 16.
    void setProgressTitle(const std::string& title);
    void addPageSlideAnimation(std::int64_t direction);
    void finishSlide(const std::shared_ptr<ui::View>& outgoing);
    void updateStudyModeArrow();

    std::weak_ptr<ui::View> parentView_;
    std::weak_ptr<StudentPageHost> host_;
    std::shared_ptr<CourseRun> run_;
    std::shared_ptr<ui::View> currentView_;
    std::shared_ptr<ui::View> nextView_;
    std::unique_ptr<StudentPageCreator> testViewCreator_;
    std::shared_ptr<ui::View> progressIndicatorView_;
    std::shared_ptr<ui::View> doWrongTipView_;
    std::shared_ptr<ui::View> statisticView_;
    std::shared_ptr<PageProgressView> pageProgressView_;
    std::shared_ptr<ui::Button> studyModeBtn_;
    std::shared_ptr<ui::ImageView> arrowImageView_;
    std::shared_ptr<ui::View> titleView_;
    std::shared_ptr<StudyModeSelectView> modeSelectView_;
    bool progressHidden_ = false;
    bool doingWrong_ = false;
    bool transitioning_ = false;
    gfx::Point showCenter_;
    gfx::Point leftHideCenter_;
    gfx::Point rightHideCenter_;
    std::vector<base::ObserverToken> observers_;
};
