/*
 * Lays out the exercise from top to bottom and judges the choices as one whole. offset_ is the
 * running y position: the text rows advance it, the headings are placed back up from it, and each
 * sentence moves it on by its own height. A sentence's position in the list is also its segment
 * row's tag, which is how classify finds the entry of answers_ to overwrite. confirm then compares
 * answers_ with rightAnswers_, and the resulting face stays in avatar_ until the next choice or
 * confirmation.
 */
#include "src/templates/teacher/ClassifyPracticeTemplate.h"

#include <algorithm>

#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/DeselectableUISegmentedControl.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/media/PLEAudioManager.h"
#include "src/templates/teacher/DragableItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

constexpr double kAvatarSize = 160;
constexpr double kSentenceWidth = 500;
constexpr double kSegmentHeight = 40;

}  // namespace

std::shared_ptr<ClassifyPracticeTemplate> ClassifyPracticeTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<ClassifyPracticeTemplate>(frame, record);
}

// The order matters: the scale feeds every measure after it, and the question rows must have moved
// offset_ on before the headings and sentences use it.
void ClassifyPracticeTemplate::createCustomView() {
    // The sizes are the tablet's; a phone shows the same page smaller.
    scale_ = DeviceTools::scaledValue(1.0);
    offset_ = 60 * scale_;
    span_ = 50 * scale_;
    createQuestion();
    createClassifyContent();
    createConfirmButton();
}

void ClassifyPracticeTemplate::createQuestion() {
    addTextRow("question", 20 * scale_);
    addTextRow("directive", 60 * scale_);
}

std::shared_ptr<ui::Label> ClassifyPracticeTemplate::addTextRow(const std::string& key,
                                                                double gapBelow) {
    // A missing text still takes its gap: the headings above the rows stand on the offset.
    const std::string text = info_.get(key).stringValue();
    auto label = PLEUICreator::createLabel_constrainedSize_color_font(
        text, {bounds().width() - 2 * span_, 1000}, fontColor_,
        gfx::Font::systemFont(fontSize_ * scale_));
    label->setTextAlignment(gfx::TextAlignment::Left);
    gfx::Rect f = label->frame();
    f.origin = {span_, offset_};
    // An empty row has no height, so only its gap counts: with both texts missing at scale 1,
    // offset_ goes from 60 to 80 to 140, and the headings are centred at y = 100.
    if (text.empty()) f.size = {0, 0};
    label->setFrame(f);
    addSubview(label);
    offset_ = f.maxY() + gapBelow;
    return label;
}

void ClassifyPracticeTemplate::createClassifyContent() {
    const double width = bounds().width();
    classifyName_.clear();
    const base::Value classifications = info_.get("classifications");
    for (const base::Value& entry : classifications.items()) {
        const std::string name = entry.stringValue();
        // The name is dropped only from the shown list; a sentence may still have it as its right
        // category.
        if (name != kEmpty) classifyName_.push_back(name);
    }
    const std::size_t n = classifyName_.size();
    const double k = scale_;
    const double headingWidth = kHeadingWidth * k;

    // Headings right-aligned above the rows, the first category leftmost.
    for (std::size_t i = 0; i < n; ++i) {
        // Placed from the right, so the last name comes first. On a page 1024 wide at scale 1 with
        // two categories, the centres are x = 874 for the second and x = 674 for the first.
        auto heading = PLEUICreator::createLabel_frame_color_font(
            classifyName_[n - 1 - i], {0, 0, headingWidth, 60 * k}, DragableItem::randomHueColor(),
            gfx::Font::systemFont(30 * k));
        heading->setCenter(
            {width - span_ - headingWidth * static_cast<double>(i) - 100 * k, offset_ - 40 * k});
        addSubview(heading);
        // Inserting at the front undoes the backward walk, so headingLabels_ ends up in the order
        // of classifyName_.
        headingLabels_.insert(headingLabels_.begin(), heading);
    }
    // Left edge of the segment rows. In the same example it is 1024 - 50 - 400 = 574, so two
    // segments of 200 have their middles at 674 and 874, right under the headings.
    const double x0 = width - span_ - headingWidth * static_cast<double>(n);
    // Sentences wrap before the category segments, so a long one never runs under them.
    const double sentenceWidth = std::max(0.0, std::min(kSentenceWidth * k, x0 - span_ - 10 * k));

    // The page holds the controls and they hold their actions, so a strong capture would keep the
    // page alive through a cycle.
    std::weak_ptr<ClassifyPracticeTemplate> weak = sharedAs<ClassifyPracticeTemplate>();
    const base::Value sentences = info_.get("sentences");
    for (const auto& [sentence, category] : sentences.entries()) {
        // Taken before the push, so it is the new sentence's place in both rightAnswers_ and
        // answers_, which grow together.
        const std::size_t index = rightAnswers_.size();
        rightAnswers_.push_back(category.stringValue());
        answers_.emplace_back(kEmpty);

        auto label = PLEUICreator::createLabel_constrainedSize_color_font(
            sentence, {sentenceWidth, 1000}, gfx::Color::white(), gfx::Font::systemFont(28 * k));
        label->setTextAlignment(gfx::TextAlignment::Left);
        gfx::Rect f = label->frame();
        f.origin = {span_, offset_};
        label->setFrame(f);
        addSubview(label);
        sentenceLabels_.push_back(label);
        offset_ = f.maxY() + 20 * k;

        // Without shown categories there is nothing to choose: the sentence is listed without a
        // row and its answer stays "[empty]".
        if (n == 0) continue;
        auto control = DeselectableUISegmentedControl::initWithItems(classifyName_);
        const double controlWidth = headingWidth * static_cast<double>(n);
        control->setFrame({0, 0, controlWidth, kSegmentHeight * k});
        control->setCenter({x0 + controlWidth / 2, label->center().y});
        control->setTag(static_cast<int>(index));
        control->addAction(
            [weak](ui::Control& sender) {
                auto self = weak.lock();
                auto* row = dynamic_cast<DeselectableUISegmentedControl*>(&sender);
                if (self && row) self->classify(*row);
            },
            ui::ControlEvent::ValueChanged);
        addSubview(control);
        segmentControls_.push_back(control);
    }
}

void ClassifyPracticeTemplate::createConfirmButton() {
    std::weak_ptr<ClassifyPracticeTemplate> weak = sharedAs<ClassifyPracticeTemplate>();
    confirmButton_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            "确认", gfx::Color::white(), gfx::Font::systemFont(30 * scale_),
            {0, 0, 80 * scale_, 60 * scale_}, ui::ButtonType::Custom, [weak](ui::Control&) {
                if (auto self = weak.lock()) self->confirm();
            });
    confirmButton_->setCenter({bounds().width() - 80 * scale_, bounds().height() - 70 * scale_});
    addSubview(confirmButton_);
}

void ClassifyPracticeTemplate::classify(DeselectableUISegmentedControl& control) {
    removeAvatar();
    const int tag = control.tag();
    if (tag < 0 || static_cast<std::size_t>(tag) >= answers_.size()) return;
    const int chosen = control.selectedSegmentIndex();
    // An index outside the names, such as a negative one, means no choice. With names A and B,
    // index 1 stores "B" and -1 stores "[empty]".
    answers_[static_cast<std::size_t>(tag)] =
        chosen < 0 || static_cast<std::size_t>(chosen) >= classifyName_.size()
            ? std::string(kEmpty)
            : classifyName_[static_cast<std::size_t>(chosen)];
}

void ClassifyPracticeTemplate::confirm() {
    // An unchosen sentence reads "[empty]": right only when it belongs to no shown category.
    const bool right = answers_ == rightAnswers_;
    // Confirming twice would otherwise overwrite avatar_ and leave the first face on the page with
    // nothing left to remove it by.
    removeAvatar();
    const double size = kAvatarSize * scale_;
    avatar_ = showJudgementFace(
        right, {bounds().width() - size - 80 * scale_, bounds().height() - size - 40 * scale_},
        size);
}

void ClassifyPracticeTemplate::removeAvatar() {
    if (!avatar_) return;
    avatar_->removeFromSuperview();
    // A null avatar_ stands for no face showing, which lets callers run this at any time.
    avatar_.reset();
}
