/*
 * Shows a heading and then raises one entry per tap. createCustomView collects the entries in
 * pointList_ and sets baseOffset_ to the first free height under the heading. showPoint takes the
 * entry at currentPointIndex_, sends its label to that height, and moves the offset, the duration
 * and the index on together, so the next tap finds all three ready. Heading and entries get their
 * labels from the same maker, which measures the text; the callers do the placing.
 */
#include "src/templates/teacher/OralLearningSurfaceTemplate.h"

#include <algorithm>

#include "base/UserDefaults.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// Used both for the label's first frame and as the bound when its text is measured.
constexpr double kSurfaceLabelMaxHeight = 400;
constexpr double kSurfaceHeadingGap = 40;
constexpr double kSurfaceGapAfterTopic = 30;
constexpr double kSurfaceGapAfterPoint = 10;
constexpr double kSurfaceDurationStep = 0.2;

// Keeps a missing or non-string value apart from an empty string: the first gives a label of zero
// size, the second is still measured as text.
std::optional<std::string> surfaceTextOf(const base::Value& value) {
    if (auto text = value.asString()) return std::string(*text);
    return std::nullopt;
}

}  // namespace

std::shared_ptr<OralLearningSurfaceTemplate> OralLearningSurfaceTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<OralLearningSurfaceTemplate>(frame, record);
}

void OralLearningSurfaceTemplate::createBackground() {
    TeacherBaseTemplateView::createBackground(kBackgroundImage);
}

std::shared_ptr<ui::Label> OralLearningSurfaceTemplate::createShadowLabelWithtext_textColor_font(
    const std::optional<std::string>& text, const gfx::Color& color, const gfx::Font& font) {
    const double width = bounds().width() - 100;
    auto label = ui::Label::create({0, 0, width, kSurfaceLabelMaxHeight});
    // Zero lifts the limit on lines, so a long text wraps within the width.
    label->setNumberOfLines(0);
    label->setTextColor(color);
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(font);
    if (!text) {
        label->setBounds({0, 0, 0, 0});
        return label;
    }
    // The attributed text carries the font itself because boundingRect measures from the
    // attributes and knows nothing of the label.
    gfx::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    gfx::ParagraphStyle paragraph;
    paragraph.alignment = gfx::TextAlignment::Left;
    attributes.paragraphStyle = paragraph;
    gfx::Shadow shadow;
    shadow.color = gfx::Color::black().withAlpha(0.5);
    shadow.offset = {0, -2};
    shadow.blurRadius = 5;
    attributes.shadow = shadow;
    const gfx::AttributedString attributed(*text, attributes);
    label->setAttributedText(attributed);
    const gfx::Rect needed = gfx::boundingRect(
        attributed, {width, kSurfaceLabelMaxHeight},
        gfx::StringDrawingUsesLineFragmentOrigin | gfx::StringDrawingUsesFontLeading);
    // Settles the size alone. The callers place the label afterwards, the heading by its origin
    // and the entries by their centre.
    label->setBounds({0, 0, needed.width(), needed.height()});
    return label;
}

void OralLearningSurfaceTemplate::createCustomView() {
    questionLabel_ = createShadowLabelWithtext_textColor_font(
        surfaceTextOf(info_.get("question")), gfx::Color::white(), gfx::Font("Helvetica", 32));
    gfx::Rect heading = questionLabel_->frame();
    heading.origin = {kLeft, kHeadingTop};
    questionLabel_->setFrame(heading);
    addSubview(questionLabel_);
    // A heading 40 high ends at 160, so the first entry starts at 200. Without a question the
    // label has no height and the first entry starts at 160.
    baseOffset_ = heading.maxY() + kSurfaceHeadingGap;

    // Values that are not strings are skipped here, so no tap is spent on a blank entry.
    pointList_.clear();
    if (auto topic = info_.get("topic").asString()) pointList_.emplace_back(*topic);
    for (const base::Value& point : info_.get("pointlist").items()) {
        if (auto text = point.asString()) pointList_.emplace_back(*text);
    }
    // The page holds the recognizer, so a strong reference in its action would keep the page alive
    // in a cycle.
    std::weak_ptr<OralLearningSurfaceTemplate> weak = sharedAs<OralLearningSurfaceTemplate>();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->showPoint();
    });
    addGestureRecognizer(tap);
    duration_ = kFirstDuration;

    createAdditionalInfoButton();
    showFirstTimeNotice();
}

void OralLearningSurfaceTemplate::showFirstTimeNotice() {
    auto& defaults = base::UserDefaults::standard();
    // The presence of the key counts, not its value: storing false would suppress the notice as
    // well.
    if (defaults.has(kHasShownKey)) return;
    defaults.setBool_forKey(true, kHasShownKey);
    // Saved at once: the notice must not come back even if the app ends before its next save.
    defaults.synchronize();
    PLECommonTools::showMsgBox(kFirstTimeNotice);
}

void OralLearningSurfaceTemplate::showPoint() {
    if (currentPointIndex_ >= pointList_.size()) return;
    const std::string& entry = pointList_[currentPointIndex_];
    // The first entry gets the larger type by its position, whether it came from the topic or from
    // the points.
    const bool first = currentPointIndex_ == 0;
    auto label = first ? createShadowLabelWithtext_textColor_font(entry, gfx::Color::white(),
                                                                  gfx::Font("Helvetica", 38))
                       : createShadowLabelWithtext_textColor_font("● " + entry, gfx::Color::white(),
                                                                  gfx::Font("Helvetica", 32));
    // The animator is given a centre, so half the size is added. With an offset of 200, a label of
    // 200 by 40 goes to (160, 220), which puts its left edge at 60 and its top at 200.
    const gfx::Size size = label->bounds().size;
    PelinorAnimator::moveFromBottom_withParentView_offsetX_toPosition_duration(
        label, sharedAs<ui::View>(), static_cast<float>(kLeft),
        {size.width / 2 + kLeft, baseOffset_ + size.height / 2}, duration_);
    pointLabels_.push_back(label);
    // After that label as the first entry the offset is 200 + 40 + 30 = 270; a point 36 high then
    // moves it to 316.
    baseOffset_ += size.height + (first ? kSurfaceGapAfterTopic : kSurfaceGapAfterPoint);
    // The lower bound keeps the duration from reaching zero: 0.2 less the step would leave the
    // fifth and later gaps without a visible movement.
    duration_ = std::max(duration_ - kSurfaceDurationStep, kShortestDuration);
    ++currentPointIndex_;
}
