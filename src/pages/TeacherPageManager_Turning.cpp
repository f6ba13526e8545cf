// TeacherPageManager's turning: which view each index gets, the turn under the engine's lock, the
// curl, shared-image, slide and genie transitions, the page hooks, console size with the page
// slider, going to an index or a keyword, deleting the shown page, the slide show and the exit.

#include <algorithm>

#include "base/RunLoop.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "gfx/Transition.h"
#include "media/MoviePlayerController.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PageType.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/media/PLEAudioManager.h"
#include "src/pages/CourseDataDocument.h"
#include "src/pages/PageContainerGestureManager.h"
#include "src/pages/PageProgressView.h"
#include "src/pages/TeacherPageContainerViewController.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/pages/TeacherPageHooks.h"
#include "src/pages/TeacherPageManager.h"
#include "src/pages/WordSlider.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

using base::Value;

namespace {

// Shows one page of the list at a time and moves between pages. A turn goes from the index change
// in canTranslateToNextPage through createCoursePage to one of the transitions; the animated ones
// end in actionAfterPageTransition, where nextView_ becomes currentView_. Going to an index,
// swiping and deleting all pass through turnPage, so its refusals hold for them too. Index and
// counts live in the shared pageList_, and direction 0 means forward while the callers here pass 1
// for back. The callbacks hold the engine weakly, except on exit, where they keep it alive until
// it is cleared.
constexpr double kTurnCurlSeconds = 1.0;
constexpr double kTurnSlideSeconds = 0.5;
constexpr double kTurnSharedImageSeconds = 1.0;
constexpr double kTurnFadeInSeconds = 0.2;
constexpr double kTurnZoomSeconds = 0.2;
constexpr double kTurnConsoleScale = 0.7;
constexpr double kTurnGenieInSeconds = 0.6;
constexpr double kTurnGenieOutSeconds = 0.8;
constexpr double kTurnKeywordSettleSeconds = 0.8;
constexpr double kTurnHelpDelaySeconds = 0.2;
constexpr double kTurnExitSeconds = 0.5;
// The corner the course flies into (and out of) when it is opened from or left for the history.
const gfx::Rect kTurnGenieRect{990, 20, 5, 5};

// Gives null both for an empty view and for a view that is no hooks page, such as the blank
// fallback page, so each caller tests the result. The pointer does not keep the view alive.
TeacherPageHooks* hooksOf(const std::shared_ptr<ui::View>& view) {
    return dynamic_cast<TeacherPageHooks*>(view.get());
}

base::NotificationCenter& turnCenter() {
    return base::NotificationCenter::defaultCenter();
}

void addGenie(const std::shared_ptr<ui::View>& view, const char* type, double seconds,
              std::function<void(bool)> completion) {
    gfx::Transition genie(type, gfx::TransitionSubtype::FromBottom);
    genie.setGenieRect(kTurnGenieRect);
    genie.setDuration(seconds);
    genie.setCompletion(std::move(completion));
    view->layer()->addAnimation(genie, gfx::Transition::Key);
}

// Colours a slider mark by the subtype number of a record; 101 and 102 share one colour, and a
// number not listed here is light gray.
gfx::Color subtypeIndicatorColor(std::int64_t subtype) {
    switch (subtype) {
        case 100:
            return gfx::Color::fromRGB255(126, 176, 218);
        case 101:
        case 102:
            return gfx::Color::fromRGB255(236, 184, 127);
        case 103:
            return gfx::Color::fromRGB255(194, 64, 90);
        case 104:
            return gfx::Color::fromRGB255(151, 175, 110);
        case 112:
            return gfx::Color::fromRGB255(234, 205, 101);
        case 113:
            return gfx::Color::fromRGB255(186, 174, 212);
        default:
            return gfx::Color::lightGray();
    }
}

// The exam counterpart of subtypeIndicatorColor: it expects the "examtype" string of a record, so
// makePageProgressView has to pair each function with the matching kind of array.
gfx::Color examIndicatorColor(const Value& entry) {
    const std::string kind = entry.stringValue();
    if (kind == "multiple_choice") return gfx::Color::fromRGB255(126, 176, 218);
    if (kind == "jumbled_sentence") return gfx::Color::fromRGB255(236, 184, 127);
    if (kind == "reading_comprehension") return gfx::Color::fromRGB255(194, 64, 90);
    if (kind == "exam_group_cover") return gfx::Color::fromRGB255(151, 175, 110);
    return gfx::Color::lightGray();
}

}  // namespace

// ---- Observers ----

void TeacherPageManager::registerObservers(bool listMode) {
    // The centre keeps these callbacks and the engine keeps their tokens, so a strong pointer here
    // could keep the engine alive through its own observers. Locking it for the call also keeps
    // the engine from going away inside a handler.
    std::weak_ptr<TeacherPageManager> weak = weak_from_this();
    auto observe = [&](const char* name, std::function<void(TeacherPageManager&, const Value&)> f) {
        observers_.push_back(turnCenter().addObserver(name, [weak, f](const base::Notification& n) {
            if (auto self = weak.lock()) f(*self, n.userInfo);
        }));
    };
    observe(notify::kDidPageSwiped, [](TeacherPageManager& m, const Value& info) {
        // A lesson engine and a list engine can listen at the same time; the type in the
        // notification picks the one that turns.
        if (info.get("TestViewManagerTypeKey").longLongValue() != m.testViewManagerType_) return;
        m.showNextPage(info.get("SwipeDirectionKey").longLongValue());
        turnCenter().post(notify::kMakePageContainerFullScreen);
    });
    observe(notify::kDidPageDeleted,
            [](TeacherPageManager& m, const Value& info) { m.handlePageDeleted(info); });
    // A given list answers only swipes and deletions. Classes, sorting and keywords would rebuild
    // it from a course, and it has none.
    if (listMode) return;
    observe(notify::kMsgGotoPage,
            [](TeacherPageManager& m, const Value& info) { m.handleGotoKeyword(info); });
    observe(notify::kMsgAddRemark, [](TeacherPageManager&, const Value&) {
        turnCenter().post(notify::kMsgNeedDoubleTappedPageView);
    });
    auto backToNormalSize = [](TeacherPageManager& m, const Value&) {
        // The notification asks for a double tap, and a double tap flips the size, so it is posted
        // only while the page is small; at normal size it would shrink the page.
        if (m.isConsoleMode_) turnCenter().post(notify::kMsgNeedDoubleTappedPageView);
    };
    observe(media::MoviePlayerController::kDidEnterFullscreenNotification, backToNormalSize);
    observe(notify::kDidRollCall, backToNormalSize);
    observe(notify::kMsgDidSelectedClass,
            [](TeacherPageManager& m, const Value& info) { m.handleSelectedClass(info); });
    observe(notify::kMsgSortMethod,
            [](TeacherPageManager& m, const Value& info) { m.handleSortMethod(info); });
    observe(notify::kMsgDidManuallyFilteredKeyword,
            [](TeacherPageManager& m, const Value&) { m.manuallyFilterKeyword(); });
}

// ---- Index ----

void TeacherPageManager::setIndexEverywhere(std::int32_t index) {
    // The creator reads the same list.
    pageList_->setCurrentIndex(index);
}

// Moves the index without showing anything. While no page is shown, the next turn displays exactly
// this index; with a page shown, the next turn counts from it.
void TeacherPageManager::setCurrentTestIndex(std::int32_t index) {
    setIndexEverywhere(index);
}

bool TeacherPageManager::checkIsNeedToCreateExam() const {
    // hasContent_ is set when the engine is created and not by later rebuilds, so an exam that
    // started with pages does not ask for the exam panel after its last page is deleted.
    return pageType_ == PageType::Exam && !hasContent_;
}

// ---- The view of an index ----

std::shared_ptr<ui::View> TeacherPageManager::createCoursePage() {
    if (!testViewCreator_) testViewCreator_ = std::make_shared<TeacherPageCreator>(pageList_);
    const bool title = needShowTitleView();
    const bool cover = needShowCourseCover();
    const std::int32_t index = pageList_->currentIndex();
    // Collects the keywords again just before the page is made, so it offers the words of the list
    // as it is now.
    auto keywordPage = [this] {
        checkFilterKeyword();
        return testViewCreator_->createKeywordCandidateView(pageList_->keywords());
    };
    std::shared_ptr<ui::View> view;
    // Index 0 belongs to the first kind of page that exists: title, cover, keyword page, or else
    // the first record, as in list mode.
    if (index == 0) {
        if (title)
            view = testViewCreator_->createTitleView();
        else if (cover)
            view = testViewCreator_->createCourseCoverView();
        else if (pageList_->extraPageCount() > 0)
            view = keywordPage();
        else
            view = testViewCreator_->createTestView(0);
    } else if (cover && index == lastPageIndex()) {
        view = testViewCreator_->createCourseCountView(pageType_ != PageType::ListeningTest &&
                                                       pageType_ != PageType::Exam);
        // Held weakly, so isCourseBackcoverStatisticPage can recognise the page without keeping it
        // alive.
        courseCountView_ = view;
    } else if (index >= pageList_->extraPageCount()) {
        view = testViewCreator_->createTestView(index - pageList_->extraPageCount());
    } else if (index == 1 && title && cover) {
        view = testViewCreator_->createCourseCoverView();
    } else {
        // What is left is an extra page that is neither title nor cover: index 2 with a cover,
        // index 1 without one.
        view = keywordPage();
    }
    // The creator answers nothing only for a position outside the list (a list that shrank under
    // the index); a blank page there would leave nothing to turn on from.
    if (!view) view = ui::View::create(parentView() ? parentView()->bounds() : gfx::Rect{});
    return view;
}

// ---- Turning ----

void TeacherPageManager::showNextPage(std::int64_t direction) {
    showNextPage_completion(direction, nullptr);
}

void TeacherPageManager::showNextPage_completion(std::int64_t direction,
                                                 std::function<void()> completion) {
    turnPage(direction, std::move(completion));
}

// Decides on a turn and, when it allows one, has already moved the index. The checks that can
// refuse without touching the index come first.
bool TeacherPageManager::canTranslateToNextPage(std::int64_t direction) {
    // A second swipe during an animation would replace nextView_ while the first transition still
    // needs it.
    if (isPageTransitioning_) return false;
    if (auto* hooks = hooksOf(currentView_)) {
        // Only an explicit false from the page holds the turn back; a page that gives no answer
        // can be left.
        if (hooks->canPageTransition() == std::optional<bool>(false)) return false;
    }
    if (checkIsNeedToCreateExam()) {
        turnCenter().post(notify::kMsgNeedShowExamPanel);
        return false;
    }
    // With no page shown the first display shows the current index itself.
    if (currentView_) setIndexEverywhere(pageList_->currentIndex() + (direction == 0 ? 1 : -1));
    // Going back from index 0 gives -1; the index returns to 0 and the first page stays. Going
    // past the end is not caught here but in turnPage.
    if (pageList_->currentIndex() < 0) {
        setIndexEverywhere(0);
        return false;
    }
    return true;
}

void TeacherPageManager::prepareForShowPage(std::int64_t direction) {
    auto parent = parentView();
    if (parent) {
        if (auto window = parent->window()) {
            if (auto root =
                    std::dynamic_pointer_cast<ui::ViewController>(window->rootViewController()))
                root->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
        }
    }
    TeacherGlobal::sharedInstance().setSwipeDirection(direction);
    PLEAudioManager::sharedInstance()->stopPlayer();
    const gfx::Rect bounds = parent ? parent->bounds() : gfx::Rect{};
    // Pages are laid out for landscape whatever the orientation.
    const double w = std::max(bounds.size.width, bounds.size.height);
    const double h = std::min(bounds.size.width, bounds.size.height);
    showCenter_ = {w / 2, h / 2};
    leftHideCenter_ = {w / 2 - w, h / 2};
    rightHideCenter_ = {w / 2 + w, h / 2};
}

bool TeacherPageManager::turnPage(std::int64_t direction, std::function<void()> completion) {
    // Hooks and notifications called during the turn may come back into the engine on the same
    // thread; the lock is recursive so that such a call does not block on itself.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!canTranslateToNextPage(direction)) return false;
    prepareForShowPage(direction);
    // The index has been moved by now, so this tests the target page. With 11 pages and 3 extra
    // pages, 13 is the last index that passes.
    if (pageList_->currentIndex() < pageList_->pageCount() + pageList_->extraPageCount()) {
        nextView_ = createCoursePage();
        // In console size the new page has to come in shrunk as well, or it would appear at full
        // size beside the small one.
        if (isConsoleMode_) zoomoutView(nextView_);
        // Only the first page of a course opened from the history flies in; once a page is shown,
        // turns animate in the usual way.
        if (TeacherGlobal::sharedInstance().courseSource() == 1 && !currentView_) {
            showFromHistory(std::move(completion));
        } else {
            // Set before the animation starts and cleared in actionAfterPageTransition; until then
            // canTranslateToNextPage refuses further turns.
            isPageTransitioning_ = true;
            exeuteTransitionAnimationWithSwipeDirection(direction, std::move(completion));
        }
        return true;
    }
    // Past the end the index goes back to the last page, which stays on screen. The lower bound
    // keeps an empty list from leaving a negative index.
    setIndexEverywhere(std::max(0, lastPageIndex()));
    // A registered callback replaces the built-in message and the border notification; the two are
    // not combined.
    if (didOverLastPage_) {
        didOverLastPage_();
    } else {
        turnCenter().post(notify::kMsgDidReachedPageBorder);
        AutoRemoveMessageView::showPelinorWithMsg_withContainerView_font_fontColor_completion(
            "Mission completed.", parentView(), gfx::Font::systemFont(50), gfx::Color::black(),
            nullptr);
    }
    return false;
}

void TeacherPageManager::exeuteTransitionAnimationWithSwipeDirection(
    std::int64_t direction, std::function<void()> completion) {
    auto* shown = hooksOf(currentView_);
    auto* incoming = hooksOf(nextView_);
    // A shared-image turn needs both pages: the shown one names its images, and the incoming one
    // answers with the transition details if it can use them.
    if (shown && incoming) {
        if (auto ids = shown->getImageIdArray()) {
            if (auto info = incoming->getTransitionInfo(*ids)) transitionInfo_ = *info;
        }
    }
    // Blocks touches on both pages and the slider, as nextView_ is already set;
    // actionAfterPageTransition allows them again.
    setViewInteraction(false);
    if (shown) shown->whenPageTransitionBegin();
    // The curl is for two oral pages in a row and wins over a shared image. The slide is the
    // fallback and also serves the first page, which has no page to leave.
    if (currentView_ && TeacherPageCreator::isOralTemplate(currentView_) &&
        TeacherPageCreator::isOralTemplate(nextView_)) {
        curlTransition(direction, std::move(completion));
    } else if (transitionInfo_.isDictionary() && !transitionInfo_.empty()) {
        sharedImageTransition(std::move(completion));
    } else {
        slideTransition(direction, std::move(completion));
    }
}

void TeacherPageManager::curlTransition(std::int64_t direction, std::function<void()> completion) {
    nextView_->setCenter(showCenter_);
    PLEAudioManager::sharedInstance()->playSound_mutedBySystem("pageturn.wav", false);
    std::weak_ptr<TeacherPageManager> weak = weak_from_this();
    // Both views go to transitionFromView, so the new page is not added to the parent here as it
    // is in the other transitions.
    ui::View::transitionFromView(currentView_, nextView_, kTurnCurlSeconds * transitionSpeedCoff_,
                                 direction == 0 ? ui::AnimationOption::TransitionCurlUp
                                                : ui::AnimationOption::TransitionCurlDown,
                                 [weak, completion](bool) {
                                     auto self = weak.lock();
                                     if (!self) return;
                                     self->actionAfterPageTransition();
                                     if (completion) completion();
                                 });
}

// Runs in two steps: the shown page first moves its image for 1 second, then the new page, already
// in place but invisible, fades in over 0.2 seconds. Only the end of the second step finishes the
// turn.
void TeacherPageManager::sharedImageTransition(std::function<void()> completion) {
    auto parent = parentView();
    auto* shown = hooksOf(currentView_);
    if (shown) shown->prepareTransition(transitionInfo_);
    nextView_->setCenter(showCenter_);
    // The new page is added on top of the shown one, so it must be transparent or it would hide
    // the moving image.
    nextView_->setAlpha(0);
    if (parent) parent->addSubview(nextView_);
    std::weak_ptr<TeacherPageManager> weak = weak_from_this();
    // The animation works on its own copy, as the member is emptied when the turn ends.
    const Value info = transitionInfo_;
    ui::View::animate(
        kTurnSharedImageSeconds * transitionSpeedCoff_,
        [shown, info] {
            if (shown) shown->transition(info);
        },
        [weak, completion](bool) {
            auto self = weak.lock();
            if (!self) return;
            // The new page was added above the page slider, which has to come back to the front in
            // console size.
            self->bringPageControlToFront();
            auto incoming = self->nextView_;
            ui::View::animate(
                kTurnFadeInSeconds * self->transitionSpeedCoff_,
                [incoming] {
                    if (incoming) incoming->setAlpha(1);
                },
                [weak, completion](bool) {
                    auto self = weak.lock();
                    if (!self) return;
                    self->actionAfterPageTransition();
                    // Emptied so that the next turn is not taken for a shared-image turn because
                    // of this one's details.
                    self->transitionInfo_ = Value();
                    if (completion) completion();
                });
        });
}

void TeacherPageManager::slideTransition(std::int64_t direction, std::function<void()> completion) {
    auto parent = parentView();
    if (parent) parent->addSubview(nextView_);
    // Has to follow addSubview, which puts the new page above the slider.
    bringPageControlToFront();
    checkAddMedia(nextView_);
    // The new page starts one page width outside. For w = 1024 and a forward turn it moves from x
    // = 1536 to 512 while the shown page goes from 512 to -512.
    nextView_->setCenter(direction == 0 ? rightHideCenter_ : leftHideCenter_);
    nextView_->setClipsToBounds(true);
    // The animation block holds both views itself, so they outlast any change of the members while
    // it runs.
    auto shown = currentView_;
    auto incoming = nextView_;
    const gfx::Point away = direction == 0 ? leftHideCenter_ : rightHideCenter_;
    const gfx::Point center = showCenter_;
    std::weak_ptr<TeacherPageManager> weak = weak_from_this();
    ui::View::animate(
        kTurnSlideSeconds * transitionSpeedCoff_,
        [shown, incoming, away, center] {
            if (shown) shown->setCenter(away);
            incoming->setCenter(center);
        },
        [weak, completion](bool) {
            auto self = weak.lock();
            if (!self) return;
            // When the exam panel is asked for instead, neither the first-display steps nor the
            // completion run. Otherwise handleFirstPageDisplay follows each finished slide, not
            // just the first.
            if (self->actionAfterPageTransition()) {
                self->handleFirstPageDisplay();
                if (completion) completion();
            }
        });
}

void TeacherPageManager::showFromHistory(std::function<void()> completion) {
    checkAddMedia(nextView_);
    // The page becomes the current one before the animation rather than after it. There is no old
    // page to remove, so this path ends without actionAfterPageTransition.
    currentView_ = nextView_;
    nextView_.reset();
    currentView_->setCenter(showCenter_);
    if (auto parent = parentView()) parent->addSubview(currentView_);
    std::weak_ptr<TeacherPageManager> weak = weak_from_this();
    addGenie(currentView_, gfx::TransitionType::GenieOutOf, kTurnGenieInSeconds,
             [weak, completion](bool) {
                 auto self = weak.lock();
                 if (!self) return;
                 self->handleFirstPageDisplay();
                 if (completion) completion();
             });
}

// Ends an animated turn. It returns false when the exam panel was asked for, which slideTransition
// uses to skip its remaining steps.
bool TeacherPageManager::actionAfterPageTransition() {
    // Cleared first, so that a hook or callback further down can already start another turn.
    isPageTransitioning_ = false;
    if (currentView_ && currentView_ != nextView_) currentView_->removeFromSuperview();
    // The old page is off the screen before the new one takes its place. The hooks and the touch
    // setting below therefore apply to the new page.
    if (nextView_) currentView_ = nextView_;
    nextView_.reset();
    if (!isConsoleMode_) restoreCurrentView();
    if (auto* hooks = hooksOf(currentView_)) hooks->whenPageTransitionFinished();
    // Has to come after the swap: nextView_ is empty now, and it is the new current page that was
    // blocked when the turn began.
    setViewInteraction(true);
    if (checkIsNeedToCreateExam()) {
        turnCenter().post(notify::kMsgNeedShowExamPanel);
        return false;
    }
    if (actionAfterTransition_) actionAfterTransition_(pageList_->currentIndex());
    return true;
}

void TeacherPageManager::handleFirstPageDisplay() {
    auto& global = TeacherGlobal::sharedInstance();
    if (!global.isSelectingExamItem()) turnCenter().post(notify::kMsgBeginToManagePageView);
    if (pageList_->currentIndex() == 0) global.setIsAuditMode(false);
    if (hooksOf(currentView_)) {
        // The page is held weakly for the delay: if it has been turned away and released by then,
        // no help appears, and the timer does not keep it alive.
        std::weak_ptr<ui::View> page = currentView_;
        base::RunLoop::main().postDelayed(kTurnHelpDelaySeconds, [page] {
            auto view = page.lock();
            if (auto* hooks = hooksOf(view)) hooks->checkIsShowHelp();
        });
    }
}

void TeacherPageManager::checkAddMedia(const std::shared_ptr<ui::View>& view) {
    auto* hooks = hooksOf(view);
    if (!hooks || !hooks->respondsToAddMedia()) return;
    // Media plays at normal size: the course screen's double tap brings the page back first.
    if (isConsoleMode_) turnCenter().post(notify::kMsgNeedDoubleTappedPageView);
    // Called before the page's entrance animation starts, so the media is already part of the page
    // when it moves in.
    hooks->addMedia();
}

// ---- Console size and the page slider ----

void TeacherPageManager::zoomoutView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    turnCenter().post(notify::kDidPageShownInConsoleSize);
    view->setClipsToBounds(true);
    ui::View::animate(kTurnZoomSeconds, [view] {
        // Shrinks the page to 0.7 around its centre through the transform alone, so its frame for
        // layout is not recalculated: a width of 1000 shows as 700. restoreCurrentView undoes it
        // by setting the identity.
        view->setTransform(gfx::AffineTransform::makeScale(kTurnConsoleScale, kTurnConsoleScale));
    });
}

void TeacherPageManager::restoreCurrentView() {
    // The block keeps the page that was current at the call, even if currentView_ changes while
    // the animation runs.
    auto view = currentView_;
    ui::View::animate(
        kTurnZoomSeconds,
        [view] {
            if (view) view->setTransform(gfx::AffineTransform());
        },
        [](bool) { turnCenter().post(notify::kDidPageShownInNormalSize); });
}

void TeacherPageManager::makePageProgressView() {
    auto parent = parentView();
    // Without a parent no slider is made, so callers test pageProgressView_ again afterwards.
    if (!parent) return;
    pageProgressView_ = PageProgressView::create(parent);
    // The engine owns the slider and the slider owns this callback; a strong pointer would close a
    // circle that is never released.
    std::weak_ptr<TeacherPageManager> weak = weak_from_this();
    pageProgressView_->setGotoPage([weak](std::int32_t index) {
        if (auto self = weak.lock()) self->gotoPageByPageIndex(index);
    });
    // One entry per record in list order; the extra pages and the course count page have none. The
    // entries are strings for an exam and subtype numbers otherwise, to suit the colour function
    // set beside them.
    Value kinds = Value::array();
    if (pageType_ == PageType::Exam) {
        pageProgressView_->setGetExamIndicatorColor(examIndicatorColor);
        for (const Value& record : pageList_->records().items())
            kinds.append(record.has("examtype") ? record.get("examtype").stringValue()
                                                : std::string());
    } else {
        pageProgressView_->setGetIndicatorColor(subtypeIndicatorColor);
        for (const Value& record : pageList_->records().items())
            kinds.append(CourseDataDocument::subtype(record));
    }
    pageProgressView_->setTemplateTypeArray(kinds);
}

void TeacherPageManager::doubleTappedAction() {
    // During the slide show a double tap belongs to the slider, and the page size does not change.
    if (isSliderMode_) {
        if (wordSlider_) wordSlider_->playPauseWithIsShowOptions(true);
        return;
    }
    if (!pageProgressView_) makePageProgressView();
    // The mode is flipped before the work is done, so the branch below deals with the mode being
    // entered: false means the page goes back to normal size.
    isConsoleMode_ = !isConsoleMode_;
    if (!isConsoleMode_) {
        if (pageProgressView_) pageProgressView_->hide();
        restoreCurrentView();
        return;
    }
    if (currentView_) currentView_->setUserInteractionEnabled(true);
    zoomoutView(currentView_);
    if (!pageProgressView_) return;
    // With swiping switched off the slider stays hidden, though its range is still set below.
    if (TeacherGlobal::sharedInstance().canSwipe()) pageProgressView_->show();
    pageProgressView_->showColorIndicator();
    // The slider counts from 1 while the index counts from 0. With 11 pages and 3 extra pages it
    // runs from 1 to 14, and index 3 stands at 4.
    pageProgressView_->setMinValue_maxValue_currentValue(
        1, static_cast<float>(pageList_->pageCount() + pageList_->extraPageCount()),
        static_cast<float>(pageList_->currentIndex() + 1));
}

void TeacherPageManager::bringPageControlToFront() {
    if (!isConsoleMode_ || !pageProgressView_) return;
    if (auto parent = parentView()) parent->bringSubviewToFront(pageProgressView_);
    pageProgressView_->setMinValue_maxValue_currentValue(
        1, static_cast<float>(pageList_->pageCount() + pageList_->extraPageCount()),
        static_cast<float>(pageList_->currentIndex() + 1));
    pageProgressView_->showPopover();
}

void TeacherPageManager::resetPageProgressViewValue() {
    // The slider's upper end comes from the page count, so the count is taken again before the
    // range is set.
    resetTotalTestCountInModule();
    if (!pageProgressView_) return;
    pageProgressView_->setMinValue_maxValue_currentValue(
        1, static_cast<float>(pageList_->pageCount() + pageList_->extraPageCount()),
        static_cast<float>(pageList_->currentIndex() + 1));
}

void TeacherPageManager::hidePageProgressView() {
    if (pageProgressView_) pageProgressView_->hide();
    // Changes the mode only; the page keeps its present scale until restoreCurrentView runs.
    isConsoleMode_ = false;
}

void TeacherPageManager::removePageProgressView() {
    if (pageProgressView_) pageProgressView_->removeFromSuperview();
    // Letting the slider go makes the next double tap build a new one, with marks for the list as
    // it is then. hidePageProgressView keeps the old one.
    pageProgressView_.reset();
    isConsoleMode_ = false;
}

void TeacherPageManager::removeCurrentView() {
    if (currentView_) currentView_->removeFromSuperview();
    // With no current page the next turn counts as a first display and shows the current index
    // instead of the one beside it.
    currentView_.reset();
    removePageProgressView();
}

void TeacherPageManager::setViewInteraction(bool enabled) {
    if (currentView_) currentView_->setUserInteractionEnabled(enabled);
    if (nextView_) nextView_->setUserInteractionEnabled(enabled);
    if (pageProgressView_) pageProgressView_->setUserInteractionEnabled(enabled);
}

// ---- Going to a page ----

void TeacherPageManager::gotoPageByPageIndex(std::int32_t index) {
    gotoPageByPageIndex_checkIsSamePage(index, true);
}

void TeacherPageManager::gotoPageByPageIndex_checkIsSamePage(std::int32_t index,
                                                             bool checkIsSamePage) {
    if (isSliderMode_) {
        // In the slide show the index goes to the word slider and the page engine's own index
        // stays as it is.
        if (currentView_) currentView_->removeFromSuperview();
        if (wordSlider_) wordSlider_->setCurrentIndex(index);
        toggleContainerNavigationBar();
        return;
    }
    if (checkIsSamePage && index == pageList_->currentIndex()) return;
    const std::int32_t before = pageList_->currentIndex();
    const bool ahead = index > pageList_->currentIndex();
    // turnPage always moves one step, so the index is put next to the target first. With a page
    // shown, going from 3 to 7 sets 6 and turns forward; going from 7 to 3 sets 4 and turns back.
    // Any distance therefore looks like a single turn.
    setIndexEverywhere(ahead ? index - 1 : index + 1);
    // A refused turn leaves the index where the shown page is.
    if (!turnPage(ahead ? 0 : 1, nullptr) && currentView_) setIndexEverywhere(before);
}

void TeacherPageManager::handleGotoKeyword(const base::Value& userInfo) {
    const Value word = userInfo.get("PageKeyWordKey");
    if (!word.isNilOrNull()) {
        const std::string keyword = word.stringValue();
        const std::int64_t wanted = userInfo.get("AppearedPageKeyWordCountKey").longLongValue();
        std::int64_t seen = 0;
        const auto& records = pageList_->records().items();
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Value& record = records[i];
            // Only word pages count as appearances of the keyword.
            if (CourseDataDocument::subtype(record) != CourseSubtype::Word) continue;
            std::string pageWord;
            // A folded page carries its word at the top level, any other word page in the first
            // entry of its list.
            if (record.get("type_string").stringValue() == "complex") {
                pageWord = record.get("word").stringValue();
            } else {
                const Value list = record.get("list");
                if (!list.isArray()) continue;
                pageWord = list.at(0).get("word").stringValue();
            }
            if (pageWord != keyword) continue;
            // The wanted appearance counts from 0, so 0 is the first page with the word and 1 the
            // second. If there are fewer, no page is turned.
            if (seen++ == wanted) {
                // A list position becomes an index by adding the extra pages: with 3 of them,
                // record 4 is at index 7.
                gotoPageByPageIndex(pageList_->extraPageCount() + static_cast<std::int32_t>(i));
                break;
            }
        }
    }
    std::weak_ptr<TeacherPageManager> weak = weak_from_this();
    // Runs whether or not a page was found. The 0.8 seconds are longer than the 0.5 second slide,
    // so after a slide the page that gets restored is the new one.
    base::RunLoop::main().postDelayed(kTurnKeywordSettleSeconds, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->restoreCurrentView();
        if (self->pageProgressView_) self->pageProgressView_->hide();
        turnCenter().post(notify::kMakeFullScreen);
    });
}

// ---- Deleting the shown page ----

void TeacherPageManager::handlePageDeleted(const base::Value& userInfo) {
    const std::int64_t position =
        static_cast<std::int64_t>(pageList_->currentIndex()) - pageList_->extraPageCount();
    // The title, cover and keyword pages give a negative position, and the course count page one
    // past the records; none of them can be deleted. With 3 extra pages, index 5 is record 2.
    if (position < 0 || position >= static_cast<std::int64_t>(pageList_->records().count())) return;
    // Taken before any turn, because afterwards the index belongs to another page.
    const Value record = pageList_->records().at(static_cast<std::size_t>(position));
    std::optional<std::string> pageId;
    if (auto* hooks = hooksOf(currentView_)) pageId = hooks->getPageId();
    // A page that does not answer is known the way the list filters removed pages (a word page
    // by word and picture), so the deleted page stays out of the next build.
    if (!pageId) pageId = TeacherGlobal::sharedInstance().getPageId(record);
    // The storage entry has to exist before the turn, as filtDeletedPages finds the page through
    // it when the list is cleaned up.
    if (pageId) deletePageByPageId(*pageId);

    const Value bigWord = userInfo.get("BigImageWordKey");
    const bool captured = userInfo.get("CaptureScreenKey").boolValue();
    std::weak_ptr<TeacherPageManager> weak = weak_from_this();
    // The factor scales the transition times, so the turn away from a deleted page starts with a
    // duration of 0. It is back at 1 before this method returns.
    transitionSpeedCoff_ = 0;
    // True if a page follows, and the course count page is one. With ten records and a cover the
    // count is 11, so even record 9 turns forward; without a cover record 9 is the last page and
    // turns back.
    if (position < pageList_->pageCount() - 1) {
        turnPage(0, [weak, bigWord, captured] {
            auto self = weak.lock();
            if (!self) return;
            // The turn went one page ahead, and removing the record in front moves that page back
            // by one. Deleting index 5 shows old page 6, which is index 5 in the shortened list.
            self->setIndexEverywhere(self->pageList_->currentIndex() - 1);
            self->pageList_->setRecords(self->filtDeletedPages(self->pageList_->records()));
            // False keeps the list just filtered; a reread would also shuffle course practice
            // under the shown page.
            self->setTestViewInfo(false);
            // A word page and its compare page go together.
            const Value now = self->recordAtIndex(self->pageList_->currentIndex());
            if (!bigWord.isNilOrNull() && now.has("word") &&
                now.get("word").stringValue() == bigWord.stringValue()) {
                // The page now shown is the compare page of the deleted word. With a captured
                // screen it deletes itself through its hook if it can.
                auto* hooks = hooksOf(self->currentView_);
                if (captured && hooks && hooks->respondsToDeletePage())
                    hooks->deletePage();
                else
                    self->handlePageDeleted(Value());
            }
            self->resetPageProgressViewValue();
        });
    } else if (pageList_->pageCount() == 1) {
        setIndexEverywhere(0);
        // There is no other page to turn to, so the view is taken down directly. The page type and
        // the engine stay, now with an empty list.
        removeCurrentView();
        // The only page goes from the list at once: keeping its record until the next full build
        // would bring a deleted page back on the next turn.
        Value kept = pageList_->records().copy();
        kept.removeAt(static_cast<std::size_t>(position));
        pageList_->setRecords(kept);
        setTestViewInfo(false);
        resetPageProgressViewValue();
    } else {
        // The last page turns back instead. The page shown then lies before the deleted one, so
        // its index holds without the correction the forward case needs.
        turnPage(1, [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->setTestViewInfo(true);
            self->resetPageProgressViewValue();
        });
    }
    transitionSpeedCoff_ = 1.0f;
}

// ---- The shown page ----

void TeacherPageManager::stopPlayers() {
    if (auto* hooks = hooksOf(currentView_)) hooks->stopPlayers();
}

bool TeacherPageManager::isCourseBackcoverStatisticPage() const {
    // The first test matters: with no page shown and the count page gone, both pointers would be
    // null and compare as equal.
    return currentView_ && currentView_ == courseCountView_.lock();
}

bool TeacherPageManager::canShowHelp() const {
    return !pageList_->records().empty() && !TeacherGlobal::sharedInstance().isSelectingExamItem();
}

// ---- Word slide show ----

void TeacherPageManager::playSlider(const base::Value& courseDocument) {
    auto parent = parentView();
    // The slider is kept until removeSlider, so playing again without leaving reuses it. Slider
    // mode is not switched on here; setIsSliderMode does that, and removeSlider switches it off.
    if (!wordSlider_) wordSlider_ = std::make_shared<WordSlider>(parent);
    // A course without slides gives an alert instead. Both ways of closing it drop the slider, and
    // the current page has not been hidden yet, so nothing needs to be shown again.
    if (!wordSlider_->initSliderInfo(courseDocument)) {
        std::weak_ptr<TeacherPageManager> weak = weak_from_this();
        UIAlertView_Blocks::
            showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
                "提示", "本课无幻灯片内容", std::string("确认"), {},
                [weak](long) {
                    if (auto self = weak.lock()) self->removeSlider();
                },
                [weak] {
                    if (auto self = weak.lock()) self->removeSlider();
                });
        return;
    }
    std::weak_ptr<TeacherPageManager> weak = weak_from_this();
    wordSlider_->setDidReturnToCourse([weak] {
        if (auto self = weak.lock()) self->showCurrentView();
    });
    turnCenter().post(notify::kMakeFullScreen);
    hideCurrentView();
    wordSlider_->initView();
    if (auto gestures = containerGestureManager_.lock()) {
        auto doubleTap = gestures->getDoubleTap();
        // The slider's single tap waits until the container's double tap has failed; otherwise the
        // first touch of a double tap would already act as a single one.
        if (doubleTap && wordSlider_->tap())
            wordSlider_->tap()->requireGestureRecognizerToFail(doubleTap);
    }
    wordSlider_->playPause(false);
}

void TeacherPageManager::removeSlider() {
    if (!wordSlider_) return;
    // The member is emptied before clear() runs, so a call back into removeSlider from there finds
    // no slider and returns at once.
    auto slider = std::move(wordSlider_);
    wordSlider_.reset();
    slider->clear();
    isSliderMode_ = false;
}

void TeacherPageManager::hideCurrentView() {
    // Players are paused and the view is hidden, not removed, so showCurrentView can bring the
    // same page back as it was.
    if (auto* hooks = hooksOf(currentView_)) hooks->pausePlayers();
    if (currentView_) currentView_->setHidden(true);
    if (pageProgressView_) pageProgressView_->hide();
    isConsoleMode_ = false;
}

// The course screen owns the navigation bar; it is the parent view's controller.
void TeacherPageManager::toggleContainerNavigationBar() {
    auto parent = parentView_.lock();
    auto screen = std::dynamic_pointer_cast<TeacherPageContainerViewController>(
        parent ? parent->nextResponder() : nullptr);
    // If the parent's next responder is some other object, or there is no parent, nothing happens.
    if (screen) screen->alterNavigationbarShow();
}

void TeacherPageManager::showCurrentView() {
    // Also ends slider mode, so double taps and page jumps reach the page engine again.
    removeSlider();
    toggleContainerNavigationBar();
    if (currentView_) currentView_->setHidden(false);
    if (pageProgressView_) pageProgressView_->show();
    // The course comes back in console mode with its page slider visible, whatever the mode was
    // before the slide show.
    isConsoleMode_ = true;
}

// ---- Exit ----

void TeacherPageManager::clear() {
    // Tells the destructor that the work is done. The views are taken off the screen here but stay
    // referenced by the engine until it goes.
    cleared_ = true;
    if (currentView_) currentView_->removeFromSuperview();
    if (nextView_) nextView_->removeFromSuperview();
    removeSlider();
    turnCenter().post(notify::kMsgEndManagePageView);
    removePageProgressView();
    // Dropped last, after the views and sliders are down; from here on the engine holds no
    // observer tokens.
    observers_.clear();
}

void TeacherPageManager::clear_completion(bool animated, std::function<void()> completion) {
    if (!animated) {
        clear();
        if (completion) completion();
        return;
    }
    // The strong pointer keeps the engine alive until the fade ends and clear() has run, even if
    // the caller lets go of it at once. It needs an engine owned by a shared_ptr.
    auto self = shared_from_this();
    // Page, incoming page and slider fade together, so an exit in the middle of a turn leaves none
    // of them standing.
    auto shown = currentView_, incoming = nextView_;
    auto slider = pageProgressView_;
    ui::View::animate(
        kTurnExitSeconds,
        [shown, incoming, slider] {
            if (shown) shown->setAlpha(0);
            if (incoming) incoming->setAlpha(0);
            if (slider) slider->setAlpha(0);
        },
        [self, completion](bool) {
            self->clear();
            if (completion) completion();
        });
}

void TeacherPageManager::clearVerticallyWithCompletion(std::function<void()> completion) {
    auto self = shared_from_this();
    auto shown = currentView_;
    auto slider = pageProgressView_;
    ui::View::animate(
        kTurnExitSeconds,
        [shown, slider] {
            if (shown) {
                const gfx::Point c = shown->center();
                // Half the height above the top edge puts the whole page just outside: at a height
                // of 768 the centre goes to -384 and the lower edge to 0. The horizontal position
                // stays.
                shown->setCenter({c.x, -shown->frame().size.height / 2});
            }
            if (slider) slider->setAlpha(0);
        },
        [self, completion](bool) {
            self->clear();
            if (completion) completion();
        });
}

void TeacherPageManager::genieDisappearWithCompletion(std::function<void()> completion) {
    PLEAudioManager::sharedInstance()->playEffect_volumn("whoosh.wav", 0.5f);
    std::shared_ptr<ui::View> target = currentView_;
    // During the slide show the slider's view is what the user sees, so that one flies into the
    // corner instead of the hidden page.
    if (wordSlider_ && wordSlider_->currentView()) target = wordSlider_->currentView();
    auto self = shared_from_this();
    auto finish = [self, completion](bool) {
        self->clear();
        if (completion) completion();
    };
    if (!target) {
        // With nothing to animate the finish still goes through the run loop, so the completion
        // comes after this method has returned, as it does with an animation.
        base::RunLoop::main().post([finish] { finish(true); });
        return;
    }
    addGenie(target, gfx::TransitionType::GenieInto, kTurnGenieOutSeconds, finish);
}
