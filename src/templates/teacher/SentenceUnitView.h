#pragma once
// SentenceUnitView: one unit of a sentence on the logic-tree face: a read-only text view at
// normal size and an enlarged copy (`bigView`) that stands over it while it is the newest unit.
// A unit that enlarges posts "MsgMakeSentenceUnitBig"; the earlier units of the same sentence
// shrink back when they hear it, so only the newest stays enlarged. A branch unit carries a
// small right arrow just left of its text.
//
// Footnote references ("[^n]") get the round buttons of the face's footnote tool (TeacherGlobal's
// annotationTools, taken when the unit is made) on whichever view shows the unit once a resize
// has settled: the buttons sit where the text of that size put the references.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/TextView.h"

namespace base {
struct Notification;
}
namespace ui {
class GestureRecognizer;
}
class PLArticleTextViewAnnotation;

class SentenceUnitView : public ui::TextView, public ui::TextViewDelegate {
  public:
    static std::shared_ptr<SentenceUnitView> create(std::string info);
    std::string className() const override { return "SentenceUnitView"; }

    // A device value: `tablet` on tablets, `phone` times the phone's size factor otherwise.
    static double deviceValue(double tablet, double phone);

    const std::string& info() const { return info_; }
    std::int64_t unitType() const { return unitType_; }
    std::int32_t branchCount() const { return branchCount_; }
    double widthLimit() const { return widthLimit_; }
    double offsetX() const { return offsetX_; }
    const std::shared_ptr<ui::TextView>& bigView() const { return bigView_; }
    bool isNormalStatus() const { return isNormalStatus_; }
    bool canChangeSize() const { return canChangeSize_; }
    std::int32_t index() const { return index_; }
    void setIndex(std::int32_t v) { index_ = v; }
    std::int32_t pageIndex() const { return pageIndex_; }
    void setPageIndex(std::int32_t v) { pageIndex_ = v; }
    gfx::Point originalCenter() const { return originalCenter_; }
    void setOriginalCenter(gfx::Point p) { originalCenter_ = p; }

    // Enlarges a unit at normal size and shrinks an enlarged one, until the sentence is complete.
    void handleTap();
    void makeBig();
    void makeNormal();
    void alterState(const base::Notification& notification);
    // Fades the unit in unless its enlarged copy already stands over it.
    void show();
    // Fits the view's height to its text and stops it scrolling.
    void resize(const std::shared_ptr<ui::TextView>& textView);
    void addArrow(const std::shared_ptr<ui::View>& view);
    // The unit's text in the unit's kind, at scale 1 or, while enlarged, the enlarged scale.
    void setTextByIOSVersion(const std::shared_ptr<ui::TextView>& textView);
    // The centre y plus half the height.
    double getBottomY() const;
    // The bottom of what shows of the unit: its own text or its enlarged copy.
    std::int32_t getRefHeight() const;
    // The sentence is complete: the unit keeps its present size from now on.
    void removeTapGesture();
    void handleDoubleTap(ui::GestureRecognizer& recognizer);
    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    std::shared_ptr<PLArticleTextViewAnnotation> annotationTools() const {
        return annotationTools_.lock();
    }

    explicit SentenceUnitView(std::string info);

  protected:
    void setUp() override;

  private:
    void parseUnitType();
    // Footnote buttons on the view when the tool finds references in its text.
    void addAnnotations(const std::shared_ptr<ui::TextView>& textView);

    std::string source_;
    std::string info_;
    std::int64_t unitType_ = 0;
    std::int32_t branchCount_ = 0;
    double widthLimit_ = 0;
    double offsetX_ = 0;
    std::shared_ptr<ui::TextView> bigView_;
    bool isNormalStatus_ = true;
    bool canChangeSize_ = true;
    std::int32_t index_ = 0;
    std::int32_t pageIndex_ = 0;
    gfx::Point originalCenter_;
    // The face owns the tool; a unit or page kept past its face lays no buttons.
    std::weak_ptr<PLArticleTextViewAnnotation> annotationTools_;
};
