#pragma once
// SimpleCourseContentTemplate: three plain content pages that frame a lesson (content page
// subtypes 105, 200 and 201). Whatever it shows flies in from the side the teacher last swiped
// from (from the left after a turn back, else from the right), one control after another.
//
//   105 mind map   "title" over the downloaded picture "image", on the mind-map background
//   200 title      "title" large and black in the middle of the page, or, when the updatable
//                  picture "image/<title>.png" exists, smaller below that picture; white text
//                  on the normal background with a "background" key, grey text on a white
//                  sheet without one
//   201 summary    "title" and the paragraph "detail" in white
//
// Any other subtype shows only the background. A title that could leave the "image/" folder
// (a "/", "\", "..", a NUL or a leading ".") has no picture.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/templates/teacher/TeacherBaseTemplateView.h"

class ControlsPrepareAnimationInfo;

class SimpleCourseContentTemplate : public TeacherBaseTemplateView {
  public:
    static constexpr const char* kMindMapBackground = "rootBackground.jpg";
    static constexpr std::int64_t kMindMap = 105;
    static constexpr std::int64_t kCommonTitle = 200;
    static constexpr std::int64_t kCommonSummary = 201;

    static std::shared_ptr<SimpleCourseContentTemplate> create(const gfx::Rect& frame,
                                                               const base::Value& record);
    using TeacherBaseTemplateView::TeacherBaseTemplateView;
    std::string className() const override { return "SimpleCourseContentTemplate"; }

    // The updatable-file sub-path of a title's picture, or none when the title is not one safe
    // file name.
    static std::optional<std::string> titleImageSubpath(const std::string& title);

    std::int64_t subtype() const;
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    // The mind map's picture.
    const std::shared_ptr<ui::ImageView>& image() const { return image_; }
    // The title page's picture from "image/<title>.png".
    const std::shared_ptr<ui::ImageView>& titleImageView() const { return titleImageView_; }
    // The white sheet of a title page without a "background".
    const std::shared_ptr<ui::View>& whiteSheet() const { return whiteSheet_; }
    // The summary page's paragraph.
    const std::shared_ptr<ui::TextView>& detailTextView() const { return detailTextView_; }
    const gfx::Color& fontColor() const { return fontColor_; }

  protected:
    void createBackground() override;
    void createCustomView() override;

  private:
    void createMindMap();
    void createCommonTitle();
    void createCommonSummary();
    // Each view flies to its centre in the page.
    void flyIn(const std::vector<std::pair<std::shared_ptr<ui::View>, gfx::Point>>& targets);

    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> image_;
    std::shared_ptr<ui::ImageView> titleImageView_;
    std::shared_ptr<ui::View> whiteSheet_;
    std::shared_ptr<ui::TextView> detailTextView_;
};
