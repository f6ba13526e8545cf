#pragma once
// SingleLongSentenceView: one sentence page of the logic-tree face. Its units sit in a scroll
// view that grows downwards as they appear; a tap anywhere on the page reveals the next unit and
// keeps the newest in view, and the tap after the last unit tells the delegate the sentence is
// complete.

#include <cstdint>
#include <memory>
#include <string>

#include "src/templates/teacher/SentenceUnitManager.h"
#include "ui/View.h"

namespace ui {
class ScrollView;
class TapGestureRecognizer;
class TextView;
}  // namespace ui

class PLArticleTextViewAnnotation;

class SingleLongSentenceViewDelegate {
  public:
    virtual ~SingleLongSentenceViewDelegate() = default;
    virtual void didShowAllUnits() = 0;
};

class SingleLongSentenceView : public ui::View, public SentenceUnitManagerDelegate {
  public:
    static std::shared_ptr<SingleLongSentenceView> create(const gfx::Rect& frame, std::string info);
    std::string className() const override { return "SingleLongSentenceView"; }

    // Gives the index to the units and reveals the first of them.
    void setPageIndex(std::int32_t index);
    std::int32_t pageIndex() const { return pageIndex_; }
    void setEndFlag(std::string flag);
    // The tap: the next unit, or the delegate's didShowAllUnits when every unit is shown.
    void showLogicTree();
    void didShowOneUnit(float bottom) override;
    // Footnote buttons (white, black numbers) over the references of the view's text, when the
    // face's footnote tool finds any.
    void addAnnotationToTextView(const std::shared_ptr<ui::TextView>& textView);

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<SentenceUnitManager>& sentenceUnityManager() const { return manager_; }
    void setDelegate(std::weak_ptr<SingleLongSentenceViewDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<PLArticleTextViewAnnotation> annotationTools() const {
        return annotationTools_.lock();
    }

    SingleLongSentenceView(const gfx::Rect& frame, std::string info);

  protected:
    void setUp() override;

  private:
    std::string info_;
    std::shared_ptr<SentenceUnitManager> manager_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::int32_t pageIndex_ = 0;
    std::weak_ptr<SingleLongSentenceViewDelegate> delegate_;
    // The face owns the tool; a unit or page kept past its face lays no buttons.
    std::weak_ptr<PLArticleTextViewAnnotation> annotationTools_;
};
