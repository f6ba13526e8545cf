#pragma once
// KeywordCandidateView: the page where the teacher chooses which of the lesson's keywords to
// teach. Every keyword is a chip, chosen unless the teacher turned it off for this lesson
// before; a tap turns it off or on, stores that in the lesson's deselected keywords
// (TeacherStorageWrapper) and posts "MsgDidManuallyFilteredKeyword" so the page engine drops
// or restores the keyword's pages. Repeated keywords show once.

#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {
class Button;
class Label;
class ScrollView;
}  // namespace ui

class KeywordCandidateView : public ui::View {
  public:
    static std::shared_ptr<KeywordCandidateView> create(const gfx::Rect& frame,
                                                        std::vector<std::string> info);
    std::string className() const override { return "KeywordCandidateView"; }

    const std::vector<std::string>& keywords() const { return keywords_; }
    const std::vector<std::shared_ptr<ui::Button>>& keywordButtons() const { return buttons_; }
    bool isKeywordSelected(std::size_t index) const;
    void toggleKeywordAtIndex(std::size_t index);
    // "已选 n / m".
    std::string countText() const;

    KeywordCandidateView(const gfx::Rect& frame, std::vector<std::string> info);

  protected:
    void setUp() override;

  private:
    void updateCount();

    std::vector<std::string> keywords_;
    std::vector<bool> selected_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::shared_ptr<ui::Label> countLabel_;
    std::shared_ptr<ui::ScrollView> chipArea_;
};
