/*
 * Shows one answer option as a label that reports taps and is coloured from outside. A tap runs
 * the block given to setDidSelected; the label does not change its own look then, so the owner
 * answers with selected, unSelected, markRight or markWrong. The option text, mark offset and size
 * flags are read at the moment of marking and have to be set before it.
 */
#include "src/templates/student/AnswerItemLabel.h"

#include "base/Range.h"
#include "base/Strings.h"
#include "gfx/AffineTransform.h"
#include "gfx/AttributedString.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/ImageView.h"
#include "ui/TapGestureRecognizer.h"

std::shared_ptr<AnswerItemLabel> AnswerItemLabel::initWithFrame(const gfx::Rect& frame) {
    return initWithFrame_textColor(frame, gfx::Color::black());
}

std::shared_ptr<AnswerItemLabel> AnswerItemLabel::initWithFrame_textColor(const gfx::Rect& frame,
                                                                          const gfx::Color& color) {
    return ui::View::make<AnswerItemLabel>(frame, color);
}

AnswerItemLabel::AnswerItemLabel(const gfx::Rect& frame, const gfx::Color& color)
    : ui::Label(frame), originalTextColor_(color) {}

// Done here and not in the constructor because sharedAs needs an object that a shared pointer
// already holds.
void AnswerItemLabel::setUp() {
    ui::Label::setUp();
    setTextColor(originalTextColor_);
    setUserInteractionEnabled(true);
    // The label holds the recognizer and the recognizer holds this block, so a strong pointer
    // would keep the label alive for ever.
    std::weak_ptr<AnswerItemLabel> weak = sharedAs<AnswerItemLabel>();
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->handleSingleTap();
    }));
}

void AnswerItemLabel::handleSingleTap() {
    if (didSelected_) didSelected_(*this);
}

void AnswerItemLabel::selected() {
    setTextColor(kSelectedColor);
}

void AnswerItemLabel::unSelected() {
    setTextColor(originalTextColor_);
}

// A right answer of normal size gives "select_right_answer" on iPad and
// "select_right_answer_iPhone.png" on a phone.
std::string AnswerItemLabel::markImageName(bool right) const {
    std::string name = isSamllType_
                           ? (right ? "select_word_right_answer" : "select_word_wrong_answer")
                           : (right ? "select_right_answer" : "select_wrong_answer");
    return DeviceTools::isPad() ? name : name + "_iPhone.png";
}

void AnswerItemLabel::mark(bool right) {
    setTextColor(right ? kRightColor : kWrongColor);
    // The former mark goes first, so judging twice does not stack two pictures.
    if (markView_) markView_->removeFromSuperview();
    markView_ = PLEUICreator::createImageViewFromImagename_use2X(markImageName(right), true);
    if (markView_) {
        if (!DeviceTools::isPad() && needSmallMark_)
            markView_->setTransform(gfx::AffineTransform::makeScale(0.6, 0.6));
        PositionTools::placeView_atTheLeftTopOfTheView_offset(markView_, sharedAs<ui::View>(),
                                                              markOffset_);
    }
    // Comes last so that the clear colour is laid over the green or red set above.
    resetAnswerText();
}

void AnswerItemLabel::resetAnswerText() {
    if (option_.empty()) return;
    const std::string content = text();
    const auto at = content.find(option_);
    if (at == std::string::npos) return;
    gfx::AttributedString styled = attributedText();
    // find counts bytes while attribute ranges count UTF-16 units. In "é b. went" the option "b"
    // is at byte 3, but the range starts at unit 2 and has length 1.
    const std::size_t start = base::utf16Length(content.substr(0, at));
    gfx::TextAttributes clear;
    clear.foregroundColor = gfx::Color::clear();
    styled.addAttributes(clear, base::Range{start, base::utf16Length(option_)});
    setAttributedText(styled);
}
