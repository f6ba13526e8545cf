#pragma once
// KeywordCandidateView: the "NEW WORDS" page in front of a lesson with candidate keywords. Every
// keyword is a tick box in a two-column grid, ticked words first; the teacher unticks the words
// the class already knows. Unticked words are kept per lesson in the teacher's store (written at
// every change, read once when the page is built), and swiping on to the next page posts
// "MsgDidManuallyFilteredKeyword" so the page engine filters the lesson's word pages again.
//
// The cells tell the page about taps through "DidSelectCandidateKeyword" (user info
// "SelectCandidateKeywordStatus": the new ticked state, "CandidateKeyword": the word).

#include <memory>
#include <string>
#include <vector>

#include "src/templates/teacher/TeacherBaseTemplateView.h"
#include "ui/CollectionViewFlowLayout.h"

namespace base {
struct Notification;
}
namespace ui {
class CollectionView;
class Label;
}  // namespace ui

class KeywordCandidateView : public TeacherBaseTemplateView,
                             public ui::CollectionViewDataSource,
                             public ui::CollectionViewDelegateFlowLayout {
  public:
    static std::shared_ptr<KeywordCandidateView> create(const gfx::Rect& frame,
                                                        std::vector<std::string> info);
    static std::shared_ptr<KeywordCandidateView> initWithFrame_info(const gfx::Rect& frame,
                                                                    std::vector<std::string> info) {
        return create(frame, std::move(info));
    }
    std::string className() const override { return "KeywordCandidateView"; }
    ~KeywordCandidateView() override;

    // The grid order: ticked words, then unticked words.
    const std::vector<std::string>& keywordList() const { return keywordList_; }
    const std::vector<std::string>& selectedCandidateList() const { return selectedCandidateList_; }
    const std::vector<std::string>& deSelectedCandidateList() const {
        return deSelectedCandidateList_;
    }
    gfx::Size candidateItemSize() const { return candidateItemSize_; }
    const std::shared_ptr<ui::Label>& selectedKeywordCountLabel() const {
        return selectedKeywordCountLabel_;
    }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }

    // Direction 0 (next page) first tells the page engine to filter the word pages again.
    void doSwipeAction(std::int64_t direction) override;
    void handleSelectKeyword(const base::Notification& notification);
    void handleSelect_keyword(bool ticked, const std::string& keyword);

    // ui::CollectionViewDataSource
    std::size_t collectionView_numberOfItemsInSection(ui::CollectionView& cv,
                                                      std::size_t section) override;
    std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(
        ui::CollectionView& cv, const ui::IndexPath& ip) override;
    // ui::CollectionViewDelegateFlowLayout
    std::optional<gfx::Size> collectionView_layout_sizeForItemAtIndexPath(
        ui::CollectionView& cv, ui::CollectionViewLayout& layout, const ui::IndexPath& ip) override;
    std::optional<gfx::EdgeInsets> collectionView_layout_insetForSectionAtIndex(
        ui::CollectionView& cv, ui::CollectionViewLayout& layout, std::size_t section) override;

    // Public for make_shared only; use create().
    KeywordCandidateView(const gfx::Rect& frame, std::vector<std::string> info);

  protected:
    void setUp() override;
    void createBackground() override;
    void createCustomView() override;

  private:
    void showTipView();
    void buildContent();
    void updateKeywordList();
    void createSelectedCountLabel();

    std::vector<std::string> keywordList_;
    std::vector<std::string> selectedCandidateList_;
    std::vector<std::string> deSelectedCandidateList_;
    gfx::Size candidateItemSize_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> selectedKeywordCountLabel_;
    std::shared_ptr<ui::CollectionView> collectionView_;
};
