#pragma once
// PLETeacherArticleAnnotationTextView: the footnote panel of a teacher page: a framed sheet titled
// "注释" that lists every footnote of the page's text, numbered in ascending order, or a red
// notice when the text has none. The whole content is built by one call from the page's footnote
// tool; the template base presents it.

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
class TextView;
}  // namespace ui
class PLArticleTextViewAnnotation;

class PLETeacherArticleAnnotationTextView : public ui::View {
  public:
    static constexpr const char* kTitle = "注释";
    static constexpr const char* kNoAnnotationNotice = "当前文章还未出现注释喔...";

    static std::shared_ptr<PLETeacherArticleAnnotationTextView> create();
    using ui::View::View;
    std::string className() const override { return "PLETeacherArticleAnnotationTextView"; }

    // Sizes the panel, builds its subviews and fills the list. Called once, right after creation;
    // a null tool lists nothing.
    void showArticleAnnotationTextWithTool(
        const std::shared_ptr<PLArticleTextViewAnnotation>& tool);
    // The listed text ("1. note\n\n2. note\n\n"), or the notice when there are no footnotes.
    std::string listedText() const;
    // The list text of a tool: its source article's footnotes, else those of the page's text.
    static std::string annotationListOfTool(const PLArticleTextViewAnnotation& tool);

    const std::shared_ptr<ui::ImageView>& backgroundView() const { return background_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }

  private:
    std::shared_ptr<ui::ImageView> background_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::TextView> textView_;
};
