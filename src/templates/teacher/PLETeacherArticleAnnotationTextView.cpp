#include "src/templates/teacher/PLETeacherArticleAnnotationTextView.h"

std::shared_ptr<PLETeacherArticleAnnotationTextView> PLETeacherArticleAnnotationTextView::create() {
    return ui::View::make<PLETeacherArticleAnnotationTextView>(gfx::Rect{});
}

void PLETeacherArticleAnnotationTextView::showArticleAnnotationTextWithTool(
    const std::shared_ptr<PLArticleTextViewAnnotation>&) {}

std::string PLETeacherArticleAnnotationTextView::listedText() const {
    return {};
}
