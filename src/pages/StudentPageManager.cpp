/*
 * Turns the pages of a course run. A swipe notification, an answered page or the jump slider moves
 * the run's index, the matching view is made and held in nextView_, and addPageSlideAnimation()
 * slides it in; finishSlide() then makes it currentView_. transitioning_ is set for the length of
 * the slide, and turns asked for meanwhile are refused before the index moves. showCoursePage(),
 * redoDoWrongedItems() and showStatistic() leave the slide to their caller, while showCover()
 * starts its own. Callbacks hold the engine weakly, so neither a view nor a notification keeps it
 * alive.
 */
#include "src/pages/StudentPageManager.h"

#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/Random.h"
#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PageType.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/pages/PageProgressView.h"
#include "src/pages/StudentPageCreator.h"
#include "src/pages/StudyModeSelectView.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

using base::Value;

namespace {

// Held weakly: the registration does not prolong an engine's life, and current() gives null once
// the last owner lets go.
std::weak_ptr<StudentPageManager>& currentEngine() {
    static std::weak_ptr<StudentPageManager> engine;
    return engine;
}

// Casts across from the view to the hooks, for a page class that derives from both. A null view or
// one without hooks gives null, so callers test just the result.
StudentPageHooks* hooksOf(const std::shared_ptr<ui::View>& view) {
    return dynamic_cast<StudentPageHooks*>(view.get());
}

// What is app-wide around the run: the open course, its title and its study periods.
TestInfoManager& app() {
    return TestInfoManager::sharedInstance();
}

// The result view's height: the page's on tablets, the screen's on phones.
double statisticViewHeight() {
    if (DeviceTools::isPad()) return 1024;
    if (DeviceTools::is3p5InchPhone()) return 480;
    if (DeviceTools::is5p5InchPhone()) return 736;
    return 667;
}

}  // namespace

// The engine must be owned by a shared_ptr before observe() runs, since weak_from_this() is empty
// until then. The parent has to be set before setViewRefPosition(), which measures it. A later
// engine takes over the registration from an earlier one.
std::shared_ptr<StudentPageManager> StudentPageManager::create(
    const std::shared_ptr<ui::View>& parentView, std::weak_ptr<StudentPageHost> host,
    std::shared_ptr<CourseRun> run) {
    std::shared_ptr<StudentPageManager> engine(new StudentPageManager());
    engine->parentView_ = parentView;
    engine->host_ = std::move(host);
    engine->run_ = run ? std::move(run) : TestInfoManager::sharedInstance().currentRun();
    engine->testViewCreator_ = std::make_unique<StudentPageCreator>(engine->run_);
    engine->setViewRefPosition();
    engine->observe();
    currentEngine() = engine;
    return engine;
}

std::shared_ptr<StudentPageManager> StudentPageManager::current() {
    return currentEngine().lock();
}

StudentPageManager::~StudentPageManager() {
    clear();
}

void StudentPageManager::observe() {
    std::weak_ptr<StudentPageManager> weak = weak_from_this();
    auto& center = base::NotificationCenter::defaultCenter();
    auto on = [&](const char* name, std::function<void(StudentPageManager&, const Value&)> f) {
        // The engine is locked for the length of the call, so it cannot be destroyed in the middle
        // of handling a notification.
        observers_.push_back(center.addObserver(name, [weak, f](const base::Notification& n) {
            if (auto self = weak.lock()) f(*self, n.userInfo);
        }));
    };
    on(notify::kDidPageSwiped, [](StudentPageManager& m, const Value& info) {
        m.showNextViewBySwipeDirection(info.get("SwipeDirectionKey").integerValue());
    });
    on(notify::kBeginListening, [](StudentPageManager& m, const Value&) { m.beginListen(); });
    on(notify::kHideNavigationBar,
       [](StudentPageManager& m, const Value&) { m.hideProgressView(); });
    on(notify::kHideProgressLine,
       [](StudentPageManager& m, const Value&) { m.hideProgressView(); });
    on(notify::kShowProgressLine,
       [](StudentPageManager& m, const Value&) { m.showProgressView(); });
}

void StudentPageManager::clear() {
    observers_.clear();
    if (progressIndicatorView_) progressIndicatorView_->removeFromSuperview();
    removeCurrentView();
    if (nextView_) nextView_->removeFromSuperview();
    nextView_.reset();
    if (doWrongTipView_) doWrongTipView_->removeFromSuperview();
    doWrongTipView_.reset();
    if (pageProgressView_) pageProgressView_->removeFromSuperview();
    if (modeSelectView_) modeSelectView_->removeFromSuperview();
    // A slide still running ends without a page to hand over.
    transitioning_ = false;
    // Gives up the registration only if it is still this engine's, so clearing an old engine
    // leaves a newer one in place. When the destructor calls this, the weak pointer has already
    // expired and there is nothing to reset.
    if (currentEngine().lock().get() == this) currentEngine().reset();
}

void StudentPageManager::removeCurrentView() {
    if (!currentView_) return;
    if (hooksOf(currentView_)) {
        // Told on the next pass of the run loop, once the page is out of the tree.
        base::DispatchQueue::main().async([page = currentView_] {
            // The block owns a reference of its own, so the page outlives the reset of
            // currentView_ below until its clear() has run.
            if (auto* hooks = hooksOf(page)) hooks->clear();
        });
    }
    currentView_->removeFromSuperview();
    currentView_.reset();
}

// Sets the three centres a slide moves between, one parent width apart at the same height. For a
// parent 375 wide they lie at x = 187.5 (on show), -187.5 (left) and 562.5 (right).
// showStatistic() overwrites showCenter_, and that value holds until this runs again.
void StudentPageManager::setViewRefPosition() {
    const auto parent = parentView();
    const double width = parent ? parent->bounds().width() : 0;
    showCenter_ = {width / 2, PLECommonTools::getTestContentHeight() / 2.0};
    leftHideCenter_ = {showCenter_.x - width, showCenter_.y};
    rightHideCenter_ = {showCenter_.x + width, showCenter_.y};
}

// ---- Turning ----------------------------------------------------------------------------------

bool StudentPageManager::adjustCurrentTestIndex(std::int64_t direction) {
    CourseRun& run = *run_;
    // From the cover the index stays, so either direction shows the page at the stored index.
    if (currentView_ && !testViewCreator_->isCourseCover(currentView_)) {
        // From page 3, Forward gives 4 and Backward 2. With no page on show the index stays as
        // well, so the first turn brings in the page at the stored index.
        run.setCurrentTestIndex(run.currentTestIndex() + (direction == Forward ? 1 : -1));
    }
    // Backward from page 0 gives -1, which stands for the cover. The index goes back to 0 so that
    // the next turn off the cover shows the first page. The false result tells the caller to stop,
    // because showCover() has already started the slide.
    if (run.currentTestIndex() < 0) {
        run.setCurrentTestIndex(0);
        showCover(Backward);
        return false;
    }
    return true;
}

void StudentPageManager::showNextView() {
    // Tested before adjustCurrentTestIndex(), so that a refused turn leaves the run's index where
    // it was.
    if (transitioning_) return;
    if (!adjustCurrentTestIndex(Forward)) return;
    CourseRun& run = *run_;
    if (run.pageIndexIsNotOverLastPage()) {
        showCoursePage();
        // showCoursePage() has just set the plain progress text; during a redo it is replaced by
        // the same text with the redo mark.
        if (doingWrong_) setProgressTitle(app().getProgressInfo(run) + kRedoTitleFormat);
    } else {
        run.setCurrentTestItemInfo();
        if (run.needRedoDoWrongedItems()) {
            redoDoWrongedItems();
        } else {
            showStatistic();
        }
    }
    // One slide serves all the branches above: each of them has at most put a view into nextView_.
    addPageSlideAnimation(Forward);
}

void StudentPageManager::pageIsAnsweredRight() {
    // Must come before the turn, while the run's index still points at the answered page and
    // before showNextView() asks whether wrong items are left to redo.
    run_->confirmDoRightItemNotAppearAgain();
    showNextView();
}

std::weak_ptr<StudentPageManager> StudentPageManager::engineShowing(const ui::View& page) {
    if (const auto* hooks = dynamic_cast<const StudentPageHooks*>(&page);
        hooks && !hooks->pageEngine().expired())
        return hooks->pageEngine();
    // Climbs to the nearest ancestor that has a living engine. A view whose engine has expired
    // counts as having none, and the search goes on above it.
    for (auto view = page.superview(); view; view = view->superview()) {
        const auto* hooks = dynamic_cast<const StudentPageHooks*>(view.get());
        if (hooks && !hooks->pageEngine().expired()) return hooks->pageEngine();
    }
    return {};
}

// The reference does not keep the run alive; it is good for as long as the engine, or whoever else
// shares the run, holds it. For a page in no engine the app must have a current run, as the
// pointer is dereferenced unchecked.
CourseRun& StudentPageManager::runShowing(const ui::View& page) {
    if (auto engine = engineShowing(page).lock()) return engine->run();
    return *TestInfoManager::sharedInstance().currentRun();
}

void StudentPageManager::announceAllRightAnswer(const std::weak_ptr<StudentPageManager>& engine) {
    // The turn comes first, so those who hear the notification find the index already moved if the
    // turn was accepted. The notification goes out even when the engine is gone or refuses the
    // turn.
    if (auto shown = engine.lock()) shown->pageIsAnsweredRight();
    base::NotificationCenter::defaultCenter().post(notify::kGetAllRightAnswer);
}

void StudentPageManager::showNextViewBySwipeDirection(std::int64_t direction) {
    if (transitioning_) return;
    if (!adjustCurrentTestIndex(direction)) return;
    CourseRun& run = *run_;
    if (run.pageIndexIsNotOverLastPage()) {
        showCoursePage();
    } else if (run.skipTestScoreView()) {
        // The last page stays on show while the student is asked.
        run.setCurrentTestIndex(run.currentTotalTestCount() - 1);
        if (auto host = host_.lock()) host->chooseIfGoToNextCourse();
        // No slide has started, so transitioning_ stays false and a further forward swipe asks the
        // question again.
        return;
    } else {
        showStatistic();
    }
    addPageSlideAnimation(direction);
}

void StudentPageManager::showCoursePage() {
    CourseRun& run = *run_;
    // A hidden progress line stays hidden just for the page that asked for it; each new course
    // page starts with the line shown.
    progressHidden_ = false;
    run.checkIsLastPage();
    run.setCurrentTestItemInfo();
    setProgressTitle(app().getProgressInfo(run));
    // getTestView() takes no arguments: the creator works from the run it was given, so the index
    // and item info have to be set before this call. addProgressIndicator() has to follow it,
    // since it takes its full width from nextView_.
    nextView_ = testViewCreator_->getTestView();
    addProgressIndicator();
    run.setSubTestIndex(0);
}

void StudentPageManager::showCover(std::int64_t direction) {
    if (transitioning_) return;
    CourseRun& run = *run_;
    run.initCourseStatus(app().currentCategoryId());
    nextView_ = testViewCreator_->getTestViewCover();
    addPageSlideAnimation(direction);
    setTitle(app().currentCourseName().value_or(""));
    if (ProgressWrapper::exists()) ProgressWrapper::sharedProgressWrapper()->hide();
    auto& collectorState = PLEDataCollectorGlobal::sharedInstance();
    // Coming back to the cover out of a test does not start a new collection of course data. The
    // flag is lowered below in either case, so it counts for a single showing of the cover.
    if (!collectorState.isExitFromTestToCourseCover()) {
        if (auto collector = PLEDataCollector::sharedInstance()) {
            collector->recordBeginCourseDate();
            collector->startBeginCourseCollection();
        }
    }
    collectorState.setIsExitFromTestToCourseCover(false);
}

void StudentPageManager::showStatistic() {
    CourseRun& run = *run_;
    if (progressIndicatorView_) progressIndicatorView_->removeFromSuperview();
    app().checkIfEndCoursePartEventRecord();
    // An empty run has no result: the slide only takes the page away.
    if (run.currentTotalTestCount() < 1) return;
    // Scoring is switched back on here because redoDoWrongedItems() switches it off for the redo.
    ScoreCoinManager::sharedInstance().setCalculateScore(true);
    run.setCurrentTestIndex(0);
    // From here on the run's items and its list of wrong items are emptied. Whatever needs them or
    // the page count, like the test for an empty run above, has to come earlier.
    run.setTestItemArray(Value());
    run.setCourseItemCount(0);
    run.testStatusInfo().doWrongedItemArray = Value::array();
    setTitle(app().currentCourseName().value_or(""));
    statisticView_ = createStatisticView();
    const gfx::Rect frame = statisticViewFrame();
    // Until the screen has its result page, the run still ends on a page of its own.
    if (!statisticView_) {
        statisticView_ = ui::View::create(frame);
        statisticView_->setBackgroundColor(gfx::Color::white());
    }
    nextView_ = statisticView_;
    // Aims the slide at the middle of the result view's own frame, so that its top left corner
    // ends at the parent's origin. A frame of 375 by 667 gives the centre (187.5, 333.5).
    showCenter_ = {frame.width() / 2, frame.height() / 2};
}

gfx::Rect StudentPageManager::statisticViewFrame() const {
    const auto parent = parentView();
    return {0, 0, parent ? parent->bounds().width() : 0, statisticViewHeight()};
}

std::shared_ptr<ui::View> StudentPageManager::createStatisticView() {
    auto host = host_.lock();
    return host ? host->createStatisticView(statisticViewFrame()) : nullptr;
}

std::shared_ptr<ui::View> StudentPageManager::takeStatisticViewForNextCourse() {
    auto view = createStatisticView();
    // Leaves before any member changes, so without a result view the engine stays exactly on the
    // page it shows.
    if (!view) return nullptr;
    // Not slid in: the last page stays on show while the result view takes the step on.
    statisticView_ = view;
    nextView_ = view;
    // addPageSlideAnimation() normally hands the page its engine; as there is no slide here, it
    // has to be done by hand. The view is not added to the parent either.
    if (auto* hooks = hooksOf(view)) hooks->setPageEngine(weak_from_this());
    return view;
}

bool StudentPageManager::currentViewIsTestStatisticView() const {
    // The result view counts from the moment it is the incoming page, not just after its slide.
    // The first test keeps a null statisticView_ from matching a null currentView_ or nextView_.
    return statisticView_ && (currentView_ == statisticView_ || nextView_ == statisticView_);
}

bool StudentPageManager::currentViewIsCoverView() const {
    return testViewCreator_->isCourseCover(currentView_);
}

bool StudentPageManager::canBackToCoverView() const {
    // The incoming page decides while there is one: during a slide off the cover the answer is
    // already false, and during a slide back to it already true.
    if (nextView_) return testViewCreator_->isCourseCover(nextView_);
    return testViewCreator_->isCourseCover(currentView_);
}

// ---- Redo -------------------------------------------------------------------------------------

void StudentPageManager::redoDoWrongedItems() {
    CourseRun& run = *run_;
    ScoreCoinManager::sharedInstance().setCalculateScore(false);
    // Has to run before getTestView(), so that the page is made from the redo's items and not from
    // the finished pass.
    run.testDoWrongedItems();
    nextView_ = testViewCreator_->getTestView();
    addProgressIndicator();
    setProgressTitle(app().getProgressInfo(run) + kRedoTitleFormat);
    doingWrong_ = true;
    if (isFirstShowDoWrongTip()) {
        showDoWrongTip();
        // The first redo page is still nextView_ at this point; it becomes currentView_ in
        // finishSlide(). It is paused before the slide has handed it its engine.
        if (auto* hooks = hooksOf(nextView_)) hooks->pauseTimer();
        FirstTimeGuideManager::hasShownDoWrongTip();
        run.setIsShowingDoWrongTips(true);
    }
}

bool StudentPageManager::isFirstShowDoWrongTip() {
    // An earlier version kept the users who had seen the tip in one file for everybody; a user
    // found there is moved over to the guide flags and taken out of it.
    const auto& user = CommonGlobal::sharedInstance().currentUsername();
    const auto path = PathTools::getDocumentDirectoryPathDataBasePath(kOldDoWrongTipFile);
    // Without a user name or a documents path the earlier file is left untouched, and the guide
    // flags alone give the answer.
    if (user && path && base::FileManager::exists(*path)) {
        Value users = base::KeyedArchive::unarchiveObjectWithFile(*path);
        if (users.isDictionary() && users.has(*user)) {
            FirstTimeGuideManager::hasShownDoWrongTip();
            users = users.copy();
            users.remove(*user);
            // With users A and B in the file, A's visit writes it back holding just B. B's visit
            // then leaves it empty and deletes it, after which the exists() test above skips all
            // of this.
            if (users.count() == 0) {
                base::FileManager::remove(*path);
            } else {
                base::KeyedArchive::archiveRootObject_toFile(users, *path);
            }
        }
    }
    return FirstTimeGuideManager::isFirstShowDoWrongTip();
}

void StudentPageManager::showDoWrongTip() {
    auto parent = parentView();
    if (!parent) return;
    // Over everything the window shows.
    std::shared_ptr<ui::View> top = parent;
    while (top->superview()) top = top->superview();
    doWrongTipView_ = ui::View::create(top->bounds());
    doWrongTipView_->setBackgroundColor(gfx::Color::black().withAlpha(0.6));
    // The random remainder is 0 or 1 and picks one of two pictures, for example
    // "willDoWrongFish_iphone_1.png" on a phone.
    const std::string name =
        std::string(DeviceTools::isPad() ? "willDoWrongFish_" : "willDoWrongFish_iphone_") +
        std::to_string(base::Random::shared().next32() % 2) + ".png";
    if (auto fish = PLEUICreator::createImageViewFromImagename(name)) {
        const gfx::Rect bounds = doWrongTipView_->bounds();
        gfx::Rect frame = fish->frame();
        // Places the picture 23 from the right edge and 24 from the bottom. In bounds of 375 by
        // 667 a picture of 100 by 80 gets its origin at (252, 563).
        fish->setFrame({bounds.width() - 23 - frame.width(), bounds.height() - 24 - frame.height(),
                        frame.width(), frame.height()});
        doWrongTipView_->addSubview(fish);
    }
    // The engine owns the tip view, and the view's recognizer owns this callback; a strong
    // reference here would close a cycle and keep them all alive.
    std::weak_ptr<StudentPageManager> weak = weak_from_this();
    doWrongTipView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            auto self = weak.lock();
            // A tap may still arrive after clear() or an earlier tap has dropped the tip; then
            // there is nothing left to undo.
            if (!self || !self->doWrongTipView_) return;
            self->doWrongTipView_->removeFromSuperview();
            self->doWrongTipView_.reset();
            self->run_->setIsShowingDoWrongTips(false);
            if (auto* hooks = hooksOf(self->currentView_)) hooks->resumeTimer();
            base::NotificationCenter::defaultCenter().post(notify::kMsgDidHideDoWrongTipView);
        }));
    top->addSubview(doWrongTipView_);
}

// ---- Listening --------------------------------------------------------------------------------

void StudentPageManager::beginListen() {
    CourseRun& run = *run_;
    app().startRecordCoursePartEvent(std::string("听力测验"));
    run.setCourseSection(CourseRun::Listening);
    // The answers of the run so far (an exam part before) are not the listening test's.
    run.initExamResultArray();
    run.setCurrentTestIndex(0);
    // Posted last, so that whoever shows the test content finds the section, the emptied answers
    // and the index already set.
    base::NotificationCenter::defaultCenter().post(
        notify::kMsgShowTestContent, {}, Value::dictionary({{"ShowListeningKey", Value(true)}}));
}

// ---- Progress line and title ------------------------------------------------------------------

void StudentPageManager::showProgressView() {
    progressHidden_ = false;
    if (progressIndicatorView_) progressIndicatorView_->setHidden(false);
}

void StudentPageManager::hideProgressView() {
    // Remembered apart from the view, because the line may not exist yet: addProgressIndicator()
    // applies the flag when it creates or places the line again.
    progressHidden_ = true;
    if (progressIndicatorView_) progressIndicatorView_->setHidden(true);
}

void StudentPageManager::addProgressIndicator() {
    CourseRun& run = *run_;
    if (!progressIndicatorView_) {
        progressIndicatorView_ = ui::View::create();
        progressIndicatorView_->setBackgroundColor(gfx::Color::fromRGB255(240, 184, 0));
    }
    // Taken out first, as the line may go into a different view this time: the host's container,
    // or the parent when the host gives none.
    progressIndicatorView_->removeFromSuperview();
    const double pageWidth = nextView_ ? nextView_->bounds().width() : 0;
    // At least 1, so that an empty run does not divide by zero, and a double, so that the division
    // below keeps its fraction. Index 2 of 10 pages on a width of 375 gives 3 / 10 * 375 = 112.5.
    const double total = std::max(1, run.currentTotalTestCount());
    const double width = (run.currentTestIndex() + 1) / total * pageWidth;
    progressIndicatorView_->setHidden(progressHidden_);
    auto host = host_.lock();
    if (auto container = host ? host->progressLineContainer() : nullptr) {
        progressIndicatorView_->setFrame({0, 64, width, 1});
        container->addSubview(progressIndicatorView_);
    } else if (auto parent = parentView()) {
        progressIndicatorView_->setFrame({0, 0, width, 1});
        parent->addSubview(progressIndicatorView_);
    }
}

void StudentPageManager::setTitle(const std::string& title) {
    if (auto host = host_.lock()) host->setPageTitle(title);
}

// The style goes to the host before the text it is meant for. setTitle() alone, as used for the
// cover and the result view, leaves the host's style as it is.
void StudentPageManager::setProgressTitle(const std::string& title) {
    if (auto host = host_.lock()) {
        gfx::TextAttributes style;
        style.font = PLECommonTools::pingFangLightFont(16);
        style.foregroundColor = gfx::Color::black();
        host->setPageTitleStyle(style);
    }
    setTitle(title);
}

// ---- Slide ------------------------------------------------------------------------------------

void StudentPageManager::addPageSlideAnimation(std::int64_t direction) {
    auto parent = parentView();
    if (!parent) return;
    // Set before the host and the page's hooks are called below, so that a turn one of them asks
    // for is already refused.
    transitioning_ = true;
    // Copies for the animation blocks: they keep both pages alive and tied to this slide, even if
    // the members change while it runs.
    const auto outgoing = currentView_;
    const auto incoming = nextView_;
    if (outgoing) outgoing->setUserInteractionEnabled(false);
    if (pageProgressView_) pageProgressView_->setUserInteractionEnabled(false);
    if (incoming) {
        incoming->setUserInteractionEnabled(false);
        parent->addSubview(incoming);
        // A forward page waits outside the right edge and a backward one outside the left; the old
        // page leaves on the opposite side. With a width of 375, Forward moves the new page from x
        // = 562.5 to 187.5 and the old one from there to -187.5.
        incoming->setCenter(direction == Backward ? leftHideCenter_ : rightHideCenter_);
        if (progressIndicatorView_ && progressIndicatorView_->superview() == parent) {
            parent->addSubview(progressIndicatorView_);  // stays over the pages
        }
    }
    if (pageProgressView_ && pageProgressView_->superview() == parent) {
        parent->bringSubviewToFront(pageProgressView_);
    }
    if (auto host = host_.lock()) host->createFuncButtons();
    if (auto* hooks = hooksOf(incoming)) {
        // Set before the hook, so that a page calling runShowing() from it gets this engine's run
        // and not the app's current one.
        hooks->setPageEngine(weak_from_this());
        hooks->whenPageTransitionBegin();
    }
    const gfx::Point away = direction == Backward ? rightHideCenter_ : leftHideCenter_;
    const gfx::Point center = showCenter_;
    std::weak_ptr<StudentPageManager> weak = weak_from_this();
    ui::View::animate(
        kSlideSeconds,
        [outgoing, incoming, away, center] {
            if (outgoing) outgoing->setCenter(away);
            if (incoming) incoming->setCenter(center);
        },
        [weak, outgoing, incoming](bool) {
            // When the slide brings in no page, incoming is null, and so is nextView_ after a
            // clear. In that case transitioning_ alone tells a cleared slide from a running one.
            auto self = weak.lock();
            // A clear during the slide already took the pages away.
            if (!self || !self->transitioning_ || self->nextView_ != incoming) return;
            self->finishSlide(outgoing);
        });
}

void StudentPageManager::finishSlide(const std::shared_ptr<ui::View>& outgoing) {
    // If the same view is both the old and the new page, it has to stay in the tree.
    if (outgoing && outgoing != nextView_) outgoing->removeFromSuperview();
    currentView_ = nextView_;
    nextView_.reset();
    // Lowered before the page hears that the slide has finished, so that the page may ask for the
    // next turn from that hook.
    transitioning_ = false;
    if (pageProgressView_) pageProgressView_->setUserInteractionEnabled(true);
    if (currentView_) {
        currentView_->setUserInteractionEnabled(true);
        if (auto* hooks = hooksOf(currentView_)) hooks->whenPageTransitionFinished();
    }
}

// ---- Study-mode title -------------------------------------------------------------------------

namespace {

double studyModeTitleFontSize() {
    if (DeviceTools::isPad() || DeviceTools::is5p5InchPhone()) return 20;
    if (DeviceTools::is4p7InchPhone()) return 18.5;
    return 17;
}

}  // namespace

void StudentPageManager::showTitleViewBtType(std::int64_t kind) {
    auto host = host_.lock();
    if (kind != 1) {
        setProgressTitle(app().getProgressInfo(*run_));
        return;
    }
    if (!studyModeBtn_) {
        // Done just once, when the button is first built, so that its label and the stored mode
        // start out the same. Later calls reuse the views and leave the student's choice alone.
        StudentGlobal::sharedInstance().setStudyMode(
            std::string(StudyModeSelectView::kReadAloudMode));
        studyModeBtn_ = ui::Button::create();
        studyModeBtn_->setTitle_forState(std::string(StudyModeSelectView::kReadAloudMode),
                                         ui::ControlState::Normal);
        studyModeBtn_->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
        studyModeBtn_->titleLabel()->setFont(
            PLECommonTools::pingFangLightFont(studyModeTitleFontSize()));
        studyModeBtn_->setAccessibilityIdentifier("studyModeBtn");
        studyModeBtn_->sizeToFit();
        std::weak_ptr<StudentPageManager> weak = weak_from_this();
        studyModeBtn_->addAction(
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->changeStudyMode();
            },
            ui::ControlEvent::TouchUpInside);
        arrowImageView_ = PLEUICreator::createImageViewFromImagename(
            PLECommonTools::getImageNameByDeviceBasedOnPad("black_study_mode_arrow_down"));
        // An empty image view stands in for a missing picture, so the layout below needs no null
        // tests.
        if (!arrowImageView_) arrowImageView_ = ui::ImageView::create();
        const gfx::Rect button = studyModeBtn_->frame();
        const double arrowWidth = arrowImageView_->frame().width();
        // Leaves room for the arrow and a gap of the same width before it. A button 80 wide with
        // an arrow of 12 gives a view of 104, with the arrow at x = 92. The button's width is
        // final here because sizeToFit() ran above.
        titleView_ = ui::View::create({0, 0, button.width() + 2 * arrowWidth, button.height()});
        titleView_->setBackgroundColor(gfx::Color::clear());
        studyModeBtn_->setFrame({0, 0, button.width(), button.height()});
        titleView_->addSubview(studyModeBtn_);
        const gfx::Rect arrow = arrowImageView_->frame();
        arrowImageView_->setFrame({titleView_->bounds().width() - arrow.width(),
                                   (button.height() - arrow.height()) / 2, arrow.width(),
                                   arrow.height()});
        titleView_->addSubview(arrowImageView_);
    }
    if (host) host->setPageTitleView(titleView_);
}

void StudentPageManager::changeStudyMode() {
    auto parent = parentView();
    if (!parent) return;
    if (!modeSelectView_) {
        const auto mode = StudentGlobal::sharedInstance().studyMode();
        // The list is built on first use and starts from the stored mode, falling back to reading
        // aloud when none is stored.
        modeSelectView_ = StudyModeSelectView::initWithFrame_defaultMode(
            parent->bounds(), mode.value_or(StudyModeSelectView::kReadAloudMode));
        std::weak_ptr<StudentPageManager> weak = weak_from_this();
        modeSelectView_->setDidClosedSelectView([weak] {
            if (auto self = weak.lock()) self->updateStudyModeArrow();
        });
        modeSelectView_->setDidSelectedMode([weak](const std::string& mode) {
            if (auto self = weak.lock()) self->handleDidSelectStudyMode(mode);
        });
        parent->addSubview(modeSelectView_);
    }
    if (modeSelectView_->isOpening()) {
        modeSelectView_->closeSelectView();
    } else {
        modeSelectView_->openSelectView();
    }
    // Covers the opening and closing done by the button. A list that closes otherwise, for example
    // after a choice, reports through the closed callback set above.
    updateStudyModeArrow();
}

void StudentPageManager::updateStudyModeArrow() {
    if (!arrowImageView_) return;
    const bool open = modeSelectView_ && modeSelectView_->isOpening();
    arrowImageView_->setImage(
        PLEUICreator::createImage(PLECommonTools::getImageNameByDeviceBasedOnPad(
            open ? "black_study_mode_arrow_up" : "black_study_mode_arrow_down")));
}

void StudentPageManager::handleDidSelectStudyMode(const std::string& mode) {
    // Stored before the notification goes out, so that a listener reading the mode from
    // StudentGlobal gets the new one.
    StudentGlobal::sharedInstance().setStudyMode(mode);
    if (studyModeBtn_) studyModeBtn_->setTitle_forState(mode, ui::ControlState::Normal);
    base::NotificationCenter::defaultCenter().post(notify::kMsgDidChangeStudyMode, Value(mode));
}

// ---- Page-jump slider -------------------------------------------------------------------------

void StudentPageManager::handleDoubleTap() {
    auto parent = parentView();
    if (!parent) return;
    CourseRun& run = *run_;
    // A run without pages has nothing to jump to.
    if (run.totalTestCountForStatistic() < 1) return;
    if (!pageProgressView_) {
        pageProgressView_ = PageProgressView::create(parent);
        std::weak_ptr<StudentPageManager> weak = weak_from_this();
        pageProgressView_->setGotoPage([weak](std::int32_t target) {
            if (auto self = weak.lock()) self->gotoPage(target);
        });
        pageProgressView_->setGetIndicatorColor([](std::int64_t kind) {
            if (kind == PageType::WordStudy) return gfx::Color::blue();
            if (kind == PageType::MultiMediaStudy || kind == PageType::MultiMediaStudyAlt ||
                kind == PageType::MultiMediaStudyAlt2)
                return gfx::Color::green();
            if (kind == PageType::TextAnswerForCoins) return gfx::Color::red();
            return gfx::Color::gray();
        });
    }
    // Pages brought in since the last use were added to the parent later and could otherwise cover
    // the slider.
    parent->bringSubviewToFront(pageProgressView_);
    // The slider counts pages from 1 while the run's index starts at 0: index 4 of 20 pages is
    // shown as 5 in the range 1 to 20.
    pageProgressView_->setMinValue_maxValue_currentValue(
        1, static_cast<float>(run.totalTestCountForStatistic()),
        static_cast<float>(run.currentTestIndex() + 1));
    Value types = Value::array();
    const Value& items = run.testItemArray();
    for (std::size_t i = 0; i < items.count(); ++i) {
        const Value type = items.at(i).get("type");
        // An item without a numeric type still adds an entry, 0, so that the entries stay in step
        // with the page positions.
        types.append(Value(type.isNumber() ? type.integerValue() : std::int64_t{0}));
    }
    pageProgressView_->setTemplateTypeArray(types);
    // Below the bottom edge it comes up until its lower edge meets that edge; on show it goes
    // down again until it sits just below.
    const double bottom = parent->bounds().height();
    const double half = pageProgressView_->bounds().height() / 2;
    gfx::Point center = pageProgressView_->center();
    // In a parent 667 high, a slider 100 high rests hidden with its centre at y = 717. That lies
    // below 667, so it moves up to 617; the next double tap finds 617 and sends it back to 717.
    center.y = center.y > bottom ? bottom - half : bottom + half;
    const auto slider = pageProgressView_;
    ui::View::animate(kSlideSeconds, [slider, center] { slider->setCenter(center); });
}

void StudentPageManager::gotoPage(std::int32_t target) {
    // The index is set for the turn below; a refused turn must not leave it moved.
    if (transitioning_) return;
    CourseRun& run = *run_;
    const std::int32_t current = run.currentTestIndex();
    // A jump to the page on show is no turn. On the cover it is one, since the stored index names
    // a page that is not yet on show.
    if (target == current && !currentViewIsCoverView()) return;
    // From the cover the turn does not move the index, so it is set to the target itself.
    if (currentViewIsCoverView()) {
        run.setCurrentTestIndex(target);
        showNextViewBySwipeDirection(Forward);
    } else if (target > current) {
        // Set one short of the target, because the turn itself adds the last step: from 2 to 7 the
        // index is set to 6 and the turn makes it 7.
        run.setCurrentTestIndex(target - 1);
        showNextViewBySwipeDirection(Forward);
    } else {
        // The mirror case: from 7 to 2 the index is set to 3 and the turn makes it 2. For target 0
        // it is set to 1, so the turn ends on the first page and not on the cover.
        run.setCurrentTestIndex(target + 1);
        showNextViewBySwipeDirection(Backward);
    }
}
