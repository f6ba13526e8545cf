#pragma once
// LongSentencesShowContainer: the logic-tree face of a content page. The tree text is split into
// sentences, one page each in a horizontal pager with a page control; every page starts with its
// first unit shown, ends its last unit with " →" (or " √" on the last sentence), and a tap past
// the end plays the drum. While the drawing panel is open the pager holds still, so strokes
// over the face do not turn its pages.
//
// The face owns the shared footnote slot of TeacherGlobal while it lives and empties it when it
// goes; there is no footnote tool in this tree yet, so references show as written.

#include <memory>
#include <string>
#include <vector>

#include "src/templates/teacher/SingleLongSentenceView.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace base {
struct Notification;
}
namespace ui {
class PageControl;
}

class LongSentencesShowContainer : public ui::View,
                                   public SingleLongSentenceViewDelegate,
                                   public ui::ScrollViewDelegate {
  public:
    // `refX` is accepted for the callers' sake and not used.
    static std::shared_ptr<LongSentencesShowContainer> create(const gfx::Rect& frame,
                                                              std::string info, double refX = 0);
    std::string className() const override { return "LongSentencesShowContainer"; }
    ~LongSentencesShowContainer() override;

    void back();
    void didShowAllUnits() override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    const std::shared_ptr<ui::ScrollView>& scrollViewWithPage() const { return pager_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
    const std::vector<std::shared_ptr<SingleLongSentenceView>>& sentenceViews() const {
        return pages_;
    }

    LongSentencesShowContainer(const gfx::Rect& frame, std::string info);

  protected:
    void setUp() override;

  private:
    void drawingPanelOpened(const base::Notification&);
    void drawingPanelClosed(const base::Notification&);

    std::string info_;
    std::shared_ptr<ui::ScrollView> pager_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::vector<std::shared_ptr<SingleLongSentenceView>> pages_;
};
