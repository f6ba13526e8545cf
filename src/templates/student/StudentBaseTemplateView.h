#pragma once
// StudentBaseTemplateView: the base of every page of the student's course run. The page engine
// makes a template from the run's current item (TestInfoManager's testItemInfo); composite pages
// make their sub-pages from a sub-item's record. Set-up runs in a fixed order: createCommonView
// (the shared look), then createCustomView (each template's content). Page sound, first-time
// guides and page timing start in whenPageTransitionFinished, never at creation.
//
// The base gives its templates the page's source text (by a fixed key priority), the hand-off of
// page text to the word statistics, the record-and-compare control at the bottom of the page,
// and swipe gating: a student swipes forward only up to the furthest page reached in the run, and
// the first forbidden forward swipe shows a help overlay once per user.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Geometry.h"
#include "src/pages/StudentPageManager.h"
#include "ui/View.h"

namespace ui {
class SwipeGestureRecognizer;
}
class CompareRecorder;
class PLArticleTextViewAnnotation;
class StudentAskHelpView;
class CourseRun;

class StudentBaseTemplateView : public ui::View, public StudentPageHooks {
  public:
    static constexpr const char* kSwipeHelpKey = "study_swipe_left_help";

    // The run's current item as the record.
    static std::shared_ptr<StudentBaseTemplateView> create(const gfx::Rect& frame);
    static std::shared_ptr<StudentBaseTemplateView> create(const gfx::Rect& frame,
                                                           const base::Value& info);
    StudentBaseTemplateView(const gfx::Rect& frame, base::Value info);
    ~StudentBaseTemplateView() override;
    std::string className() const override { return "StudentBaseTemplateView"; }

    const base::Value& info() const { return info_; }
    float scale() const { return scale_; }
    // The run the page belongs to, from the engine showing it (StudentPageManager::runShowing).
    CourseRun& courseRun() const;
    std::int64_t evaluationCount() const { return evaluationCount_; }
    std::int64_t courseType() const { return courseType_; }
    void setCourseType(std::int64_t v) { courseType_ = v; }
    const std::shared_ptr<PLArticleTextViewAnnotation>& annotationTools() const {
        return annotationTools_;
    }

    // --- Page engine hooks (subclasses call the base first) ---
    void whenPageTransitionBegin() override {}
    void whenPageTransitionFinished() override {}

    // --- Source text ---
    // The first non-empty of "new_text", "text", "new_tree", "tree", "new_example_text",
    // "example_text"; "" when none.
    static std::string getSourceTextWithInfo(const base::Value& info);
    std::string getSourceText() const { return getSourceTextWithInfo(info_); }
    // The first non-empty of "text" and "tree" only.
    std::string getSourcePureText() const;

    // --- Word statistics ---
    void beginWordStatisticFromReadingText();
    void beginWordStatistic(const std::optional<std::string>& text);
    void beginWordStatistic_pageType(const std::optional<std::string>& text, std::int64_t pageType);
    // One key: the record's text under it (nullopt when missing). More keys: the texts present,
    // each followed by one blank, in key order.
    static std::optional<std::string> getTextForWordStatistic_info(
        const std::vector<std::string>& keys, const base::Value& info);
    static std::string getTextForWordStatistic_infoArray(const std::vector<std::string>& keys,
                                                         const base::Value& infos);

    // --- Record-and-compare control ---
    virtual void initCompareRecorder();
    void createCompareRecorder();
    virtual void customActionsForCompareReocder() {}
    const std::shared_ptr<CompareRecorder>& studentComapreRecorder() const {
        return compareRecorder_;
    }
    // Stops a running comparison and counts one press of the ask-for-evaluation button.
    void handleGuidanceButtonClicked();

    // --- Ask-for-evaluation bar ---
    // The bar, transparent at the bottom of the page, wired to this page; outside a wrong-answer
    // notebook run also the compare control. Made once.
    virtual void createTransparentAskForHelpView();
    const std::shared_ptr<StudentAskHelpView>& studentAskForHelpView() const {
        return studentAskForHelpView_;
    }
    // The chosen friend, the kind of evaluation and the compare control's target text go to the
    // course screen, which sends the last recording over chat.
    virtual void handleDidSelectFriendForGuidance_guidanceType(const std::string& chatAccount,
                                                               std::int64_t guidanceType);

    // --- Swipe gating and help ---
    void addSwipeGesture();
    // The student finished the page: opens the forward swipe on a page not yet learned.
    void makeSelfCanSwipeToLeft();
    virtual std::string getSwipHelpKey() const { return kSwipeHelpKey; }
    virtual gfx::Size getSwipHelpOffset() const;
    void showSwipeHelp();
    void hideSwipeLeftTipView();
    // A finished page turns forward: the help that asks to finish it is no longer offered (its
    // left swipe would otherwise catch the page's own forward swipe).
    void removeSwipeLeftTip();
    const std::shared_ptr<ui::View>& helpBackgroundView() const { return helpBackgroundView_; }
    const std::shared_ptr<ui::SwipeGestureRecognizer>& tipSwipeLeft() const {
        return tipSwipeLeft_;
    }

  protected:
    void setUp() override;
    virtual void createCommonView();
    virtual void createCustomView() {}
    // For an initCompareRecorder override that makes a recorder of another kind.
    void setStudentComapreRecorder(std::shared_ptr<CompareRecorder> recorder) {
        compareRecorder_ = std::move(recorder);
    }
    // The dimmed layer over the page that a first-time guide draws on; a tap removes it.
    void createHelpBackgroundView();
    // Hands a request for comment on `text` to the course screen (nothing while none is set).
    static void sendGuidance(const std::string& chatAccount, std::int64_t guidanceType,
                             const std::string& text);

    base::Value info_;
    float scale_ = 1;
    std::int64_t evaluationCount_ = 0;

  private:
    std::int64_t courseType_ = 2;
    std::shared_ptr<PLArticleTextViewAnnotation> annotationTools_;
    std::shared_ptr<CompareRecorder> compareRecorder_;
    std::shared_ptr<StudentAskHelpView> studentAskForHelpView_;
    std::shared_ptr<ui::View> helpBackgroundView_;
    std::shared_ptr<ui::SwipeGestureRecognizer> tipSwipeLeft_;
};

// The area a template fits its large picture into, by device class.
class StudentTemplateHelper {
  public:
    static gfx::Size getInscribedBigImageSize();
};
