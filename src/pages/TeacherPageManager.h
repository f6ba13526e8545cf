#pragma once
// TeacherPageManager: the teacher's page engine, one per course screen and page type. It builds
// its page list (TeacherPageList: records, extra pages, index, flags; shared with its creator)
// from the course document (type filter, folding of compare pages, removed pages,
// learned words, keyword filter, error-rate sort), addresses pages by one index over the extra
// pages (title, cover, keyword page), the content pages and the course count page, and shows one
// page at a time in its parent view, turning with a slide, a curl or a shared-image transition.
// List mode (testViewManagerType 1) shows a given list without filtering (the exam maker).
// Main thread only; a recursive lock covers a turn from its decision to the start of its
// animation, and a transition flag refuses turns until that animation completes.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "gfx/Geometry.h"
#include "src/Common/tools/PageType.h"
#include "src/pages/TeacherPageList.h"

namespace ui {
class View;
}
class PageContainerGestureManager;
class PageProgressView;
class TeacherPageCreator;
class WordSlider;

class TeacherPageManager : public std::enable_shared_from_this<TeacherPageManager> {
  public:
    // Lesson pages of one page type of a course; builds the list and registers the observers.
    // The course document is read from the cache here, once: picking a class, sorting and
    // rebuilding the list later work on the document held.
    static std::shared_ptr<TeacherPageManager> create(const std::string& categoryId,
                                                      std::int64_t pageType,
                                                      const std::shared_ptr<ui::View>& parentView);
    // The same over a course document the caller already holds (the course screen's); a value
    // that is not a dictionary gives no pages.
    static std::shared_ptr<TeacherPageManager> create(const base::Value& courseDocument,
                                                      const std::string& categoryId,
                                                      std::int64_t pageType,
                                                      const std::shared_ptr<ui::View>& parentView);
    // List mode over given records (no filtering, folding or sorting; offset 0).
    static std::shared_ptr<TeacherPageManager> createWithViewInfo(
        const base::Value& viewInfoArray, const std::shared_ptr<ui::View>& parentView);
    TeacherPageManager();
    ~TeacherPageManager();

    // ---- Turning ----
    void showNextPage_completion(std::int64_t direction, std::function<void()> completion);
    void showNextPage(std::int64_t direction);
    void setCurrentTestIndex(std::int32_t index);
    std::int32_t currentTestIndex() const { return pageList_->currentIndex(); }
    void gotoPageByPageIndex(std::int32_t index);
    void gotoPageByPageIndex_checkIsSamePage(std::int32_t index, bool checkIsSamePage);
    void doubleTappedAction();
    void removeCurrentView();
    void hidePageProgressView();
    void clear();
    void clear_completion(bool animated, std::function<void()> completion);
    void clearVerticallyWithCompletion(std::function<void()> completion);
    void genieDisappearWithCompletion(std::function<void()> completion);
    void stopPlayers();
    bool isCourseBackcoverStatisticPage() const;
    bool canShowHelp() const;
    void setViewInteraction(bool enabled);

    // ---- Word slide show ----
    void playSlider(const base::Value& courseDocument);
    void removeSlider();
    void hideCurrentView();
    void showCurrentView();
    bool isSliderMode() const { return isSliderMode_; }
    void setIsSliderMode(bool v) { isSliderMode_ = v; }
    const std::shared_ptr<WordSlider>& wordSlider() const { return wordSlider_; }

    // ---- Page list ----
    // The list the engine and its creator work on.
    const std::shared_ptr<TeacherPageList>& pageList() const { return pageList_; }
    const base::Value& testViewInfoArray() const { return pageList_->records(); }
    void setTestViewInfoArray(const base::Value& list);
    std::int32_t totalTestCountInModule() const { return pageList_->pageCount(); }
    void setTotalTestCountInModule(std::int32_t v) { pageList_->setPageCount(v); }
    std::int32_t pageIndexOffset() const { return pageList_->extraPageCount(); }
    std::int64_t pageType() const { return pageType_; }
    std::int64_t testViewManagerType() const { return testViewManagerType_; }
    bool hasContent() const { return hasContent_; }
    bool isConsoleMode() const { return isConsoleMode_; }
    bool isPageTransitioning() const { return isPageTransitioning_; }
    const std::string& categoryId() const { return categoryId_; }
    std::vector<std::string> getKeywordList();
    bool hasKeywordList();
    static std::optional<std::string> getKeyword(const base::Value& record);
    bool needShowTitleView() const;
    bool needShowCourseCover() const;

    // ---- Building the list (TeacherPageManager.cpp) ----
    // The type filter over the course: records of the page type in course order (course
    // practice gathers types 1-3 and 5-8; the listening test adds "listening"). The engine's own
    // course is the document it holds; another course is read from the cache.
    base::Value getTestArray_withPageType(const std::string& categoryId, std::int64_t pageType);
    const base::Value& courseDocument() const { return courseDocument_; }
    // Type filter, compare folding (when the setting is on) and, for course practice, a shuffle.
    base::Value getAllTestViewInfo();
    // The full build; with `reread` the list is read again from the cache and removed pages go.
    void setTestViewInfo(bool reread);
    void setTestViewInfo() { setTestViewInfo(true); }
    void actionAfterSelectedClass();
    void removeRepeatedPages();
    void manuallyFilterKeyword();
    base::Value filtDeletedPages(const base::Value& list);
    void foldCompareInfo();
    void setPageSummaryArray();
    void resetTotalTestCountInModule();
    void initPageIndexOffset();
    void checkFilterKeyword();
    // Records the page as removed for the current user, course and class and forgets that the
    // class was shown it in this course.
    void deletePageByPageId(const std::string& pageId);
    void removeRepeatedPageByPageId(const std::string& pageId);
    // The record at list position index - offset; nil for an extra page or the count page.
    base::Value recordAtIndex(std::int32_t index) const;

    // ---- Hooks for the course screen and the exam maker ----
    void setActionAfterTransition(std::function<void(std::int32_t index)> cb) {
        actionAfterTransition_ = std::move(cb);
    }
    void setDidOverLastPage(std::function<void()> cb) { didOverLastPage_ = std::move(cb); }
    void setContainerGestureManager(const std::shared_ptr<PageContainerGestureManager>& m) {
        containerGestureManager_ = m;
    }
    const std::shared_ptr<ui::View>& currentView() const { return currentView_; }
    const std::shared_ptr<ui::View>& nextView() const { return nextView_; }
    const std::shared_ptr<PageProgressView>& pageProgressView() const { return pageProgressView_; }
    std::shared_ptr<ui::View> parentView() const { return parentView_.lock(); }

  private:
    // ---- Turning (TeacherPageManager_Turning.cpp) ----
    // The turn itself; false when it was refused (the completion is then never called).
    bool turnPage(std::int64_t direction, std::function<void()> completion);
    bool canTranslateToNextPage(std::int64_t direction);
    void prepareForShowPage(std::int64_t direction);
    std::shared_ptr<ui::View> createCoursePage();
    void exeuteTransitionAnimationWithSwipeDirection(std::int64_t direction,
                                                     std::function<void()> completion);
    void curlTransition(std::int64_t direction, std::function<void()> completion);
    void sharedImageTransition(std::function<void()> completion);
    void slideTransition(std::int64_t direction, std::function<void()> completion);
    void showFromHistory(std::function<void()> completion);
    bool actionAfterPageTransition();
    void handleFirstPageDisplay();
    bool checkIsNeedToCreateExam() const;
    void checkAddMedia(const std::shared_ptr<ui::View>& view);
    void zoomoutView(const std::shared_ptr<ui::View>& view);
    void restoreCurrentView();
    void makePageProgressView();
    void bringPageControlToFront();
    void resetPageProgressViewValue();
    void removePageProgressView();
    void registerObservers(bool listMode);
    void handlePageDeleted(const base::Value& userInfo);
    void handleGotoKeyword(const base::Value& userInfo);
    void handleSelectedClass(const base::Value& userInfo);
    void handleSortMethod(const base::Value& userInfo);
    void setIndexEverywhere(std::int32_t index);
    std::int32_t lastPageIndex() const { return pageList_->lastIndex(); }

    std::weak_ptr<ui::View> courseCountView_;
    bool cleared_ = false;

  protected:
    void toggleContainerNavigationBar();
    float transitionSpeedCoff_ = 1.0f;
    bool isSliderMode_ = false;
    bool isConsoleMode_ = false;
    bool hasContent_ = false;
    bool isPageTransitioning_ = false;
    std::weak_ptr<ui::View> parentView_;
    std::string categoryId_;
    // The course document the list is built from (lesson pages; nil in list mode).
    base::Value courseDocument_;
    std::shared_ptr<ui::View> currentView_;
    std::shared_ptr<ui::View> nextView_;
    gfx::Point showCenter_;
    gfx::Point leftHideCenter_;
    gfx::Point rightHideCenter_;
    base::Value transitionInfo_;
    std::shared_ptr<TeacherPageList> pageList_ = std::make_shared<TeacherPageList>();
    std::int64_t pageType_ = pageTypeNumber(PageType::Course);
    std::shared_ptr<WordSlider> wordSlider_;
    std::shared_ptr<PageProgressView> pageProgressView_;
    std::shared_ptr<TeacherPageCreator> testViewCreator_;
    std::int64_t testViewManagerType_ = 0;
    std::function<void(std::int32_t)> actionAfterTransition_;
    std::function<void()> didOverLastPage_;
    std::weak_ptr<PageContainerGestureManager> containerGestureManager_;
    std::recursive_mutex lock_;
    std::vector<base::ObserverToken> observers_;
};
