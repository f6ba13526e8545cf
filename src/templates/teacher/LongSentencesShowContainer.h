#pragma once
// LongSentencesShowContainer: the logic-tree face of a content page. The tree text is split into
// sentences, one page each in a horizontal pager with a page control; every page starts with its
// first unit shown, ends its last unit with " →" (or " √" on the last sentence), and a tap past
// the end plays the drum. While the drawing panel is open the pager holds still, so strokes
// over the face do not turn its pages.
//
// The face puts a new footnote tool in TeacherGlobal's annotationTools before it makes its units
// (they take it from there), fed with the tree's text so notes written on footnote lines reach the
// buttons of the references. When the face goes it empties the slot, unless a newer face has put
// its own tool there meanwhile.

#include <memory>
#include <string>
#include <vector>

#include "src/templates/teacher/SingleLongSentenceView.h"
#include "ui/View.h"

namespace base {
struct Notification;
}
namespace ui {
class PageControl;
class ScrollView;
}  // namespace ui
class PLEUIScrollViewWithPageControl;
class PLArticleTextViewAnnotation;

class LongSentencesShowContainer : public ui::View, public SingleLongSentenceViewDelegate {
  public:
    // `refX` is accepted for the callers' sake and not used.
    static std::shared_ptr<LongSentencesShowContainer> create(const gfx::Rect& frame,
                                                              std::string info, double refX = 0);
    std::string className() const override { return "LongSentencesShowContainer"; }
    ~LongSentencesShowContainer() override;

    void back();
    void didShowAllUnits() override;

    const std::shared_ptr<PLEUIScrollViewWithPageControl>& scrollViewWithPage() const {
        return pager_;
    }
    const std::shared_ptr<ui::PageControl>& pageControl() const;
    const std::vector<std::shared_ptr<SingleLongSentenceView>>& sentenceViews() const {
        return pages_;
    }
    const std::shared_ptr<PLArticleTextViewAnnotation>& annotationTools() const {
        return annotationTools_;
    }

    LongSentencesShowContainer(const gfx::Rect& frame, std::string info);

  protected:
    void setUp() override;

  private:
    void drawingPanelOpened(const base::Notification&);
    void drawingPanelClosed(const base::Notification&);

    std::string info_;
    std::shared_ptr<PLEUIScrollViewWithPageControl> pager_;
    std::vector<std::shared_ptr<SingleLongSentenceView>> pages_;
    std::shared_ptr<PLArticleTextViewAnnotation> annotationTools_;
};
