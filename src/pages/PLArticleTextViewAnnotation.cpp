#include "src/pages/PLArticleTextViewAnnotation.h"

std::map<std::int64_t, std::string>
PLArticleTextViewAnnotation::getAnnotationInfoByOriginArticleText(const std::string&) {
    return {};
}
std::string PLArticleTextViewAnnotation::getFinalArticleText(const std::string& text) {
    return text;
}
bool PLArticleTextViewAnnotation::isMatchedAnnotationFromString(const std::string&,
                                                                const std::optional<std::string>&) {
    return false;
}
void PLArticleTextViewAnnotation::addArticleAnnotaionsWithTextView(
    const std::shared_ptr<ui::TextView>&, const std::optional<std::string>&, gfx::Color,
    gfx::Color) {}
void PLArticleTextViewAnnotation::removeAllButtons() {
    buttons_.clear();
}
