#pragma once
// OralLearningSurfaceTemplate: the opening page of a speaking task (content page subtypes 106 and
// 109) on the dark notebook. Its heading ("question") stands at the top; each tap on the page
// raises the next entry from the bottom edge: the topic ("topic") first, in a larger type, then
// the points of "pointlist" as bullet lines. Every reveal is quicker than the one before (1, 0.8,
// 0.6, 0.4 s, then 0.2 s for every later one). A page without "topic" gives its first point the
// topic's type; a page with neither key ignores taps.
//
// The first opening page ever made tells the teacher, once per installation, how to use it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/templates/teacher/CourseBaseTemplateView.h"

namespace gfx {
class Font;
}

class OralLearningSurfaceTemplate : public CourseBaseTemplateView {
  public:
    static constexpr const char* kBackgroundImage = "darkNotebookBk.jpg";
    static constexpr const char* kHasShownKey = "HasShownOralLearningSurface";
    static constexpr const char* kFirstTimeNotice = "点击空白处显示更多内容，左右滑动可翻页。";
    static constexpr double kLeft = 60;
    static constexpr double kHeadingTop = 120;
    static constexpr double kFirstDuration = 1;
    static constexpr double kShortestDuration = 0.2;

    static std::shared_ptr<OralLearningSurfaceTemplate> create(const gfx::Rect& frame,
                                                               const base::Value& record);
    using CourseBaseTemplateView::CourseBaseTemplateView;
    std::string className() const override { return "OralLearningSurfaceTemplate"; }

    // A label (page width - 100 wide, at most 400 high) whose text casts a soft dark shadow,
    // sized to its text. No text gives an empty label.
    std::shared_ptr<ui::Label> createShadowLabelWithtext_textColor_font(
        const std::optional<std::string>& text, const gfx::Color& color, const gfx::Font& font);
    // The tap's action: raises the next entry; nothing once all are shown.
    void showPoint();

    const std::shared_ptr<ui::Label>& questionLabel() const { return questionLabel_; }
    const std::vector<std::string>& pointList() const { return pointList_; }
    std::size_t currentPointIndex() const { return currentPointIndex_; }
    double baseOffset() const { return baseOffset_; }
    // Seconds the next reveal takes.
    double duration() const { return duration_; }
    // The labels raised so far, in order.
    const std::vector<std::shared_ptr<ui::Label>>& pointLabels() const { return pointLabels_; }

  protected:
    void createBackground() override;
    void createCustomView() override;

  private:
    void showFirstTimeNotice();

    std::shared_ptr<ui::Label> questionLabel_;
    std::vector<std::string> pointList_;
    std::size_t currentPointIndex_ = 0;
    double baseOffset_ = 0;
    double duration_ = kFirstDuration;
    std::vector<std::shared_ptr<ui::Label>> pointLabels_;
};
