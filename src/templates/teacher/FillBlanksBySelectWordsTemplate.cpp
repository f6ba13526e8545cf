/*
 * Lays out a picture, a sentence with a blank and a bar of four word buttons, then swaps in the
 * full sentence after a right answer. createCustomView works from top to bottom: the sentence is
 * placed from the picture's frame, so the picture must be settled first, and the buttons come
 * last. A tap goes through the buttons' shared action into answer, which leaves the judging to the
 * base class, and customRespondToResult reacts to the verdict. Vertical places are multiplied by
 * heightScale, while the sizes set here follow the device's UI scale.
 */
#include "src/templates/teacher/FillBlanksBySelectWordsTemplate.h"

#include <algorithm>
#include <optional>

#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

const gfx::Size kPictureSize{480, 320};
// Below the picture to the sentence's centre.
constexpr double kQuestionGap = 60;
// The picture's centre above the page's middle.
constexpr double kPictureRaise = 100;
// The page height the places above are measured on (the tablet's).
constexpr double kTabletPageHeight = 768;
const gfx::Color kWordColour = gfx::Color::fromRGB255(64, 64, 64);
const gfx::Color kWordPressedColour = gfx::Color::fromRGB255(170, 170, 170);

struct ButtonPictures {
    const char* normal;
    const char* highlighted;
};
// Creation order: middle left, middle right, left end, right end.
constexpr ButtonPictures kPictures[] = {
    {"wordTestButtonLightMiddle.png", "wordTestButtonDarkMiddle.png"},
    {"wordTestButtonLightMiddle.png", "wordTestButtonDarkMiddle.png"},
    {"wordTestButtonLightLeft.png", "wordTestButtonDarkLeft.png"},
    {"wordTestButtonLightRight.png", "wordTestButtonDarkRight.png"},
};

}  // namespace

std::shared_ptr<FillBlanksBySelectWordsTemplate> FillBlanksBySelectWordsTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<FillBlanksBySelectWordsTemplate>(frame, record);
}

// Shrinks heights on a short page but does not stretch them on a tall one. A page 384 high gives
// 0.5, which moves the bar's centre from 628 to 314; a page 1000 high still gives 1.
double FillBlanksBySelectWordsTemplate::heightScale() const {
    return std::min(1.0, bounds().height() / kTabletPageHeight);
}

gfx::Rect FillBlanksBySelectWordsTemplate::pictureFrame() const {
    // A picture on the page answers for itself; the box below is computed only when there is none.
    // With both scales at 1 and a 1024 by 768 background at the origin, the box has x 272 and y
    // 384 - 100 - 160 = 124, so its bottom edge is at 444.
    if (questionImageView_) return questionImageView_->frame();
    const gfx::Rect b = backgroundView_ ? backgroundView_->frame() : frame();
    // The picture maker halves the picture on phones; its box here does the same.
    const double w = kPictureSize.width * uiScale_, h = kPictureSize.height * uiScale_;
    return {b.midX() - w / 2, b.midY() - kPictureRaise * heightScale() - h / 2, w, h};
}

void FillBlanksBySelectWordsTemplate::createCustomView() {
    // Unreadable or not a stored picture's id: no picture, the sentence keeps its place.
    std::optional<std::string> image;
    if (auto id = info_.get("image").asString()) image = std::string(*id);
    questionImageView_ =
        PLEUICreator::createImageViewFromCachedImagename_inscribedImageSize(image, kPictureSize);
    if (questionImageView_ && backgroundView_) {
        const gfx::Rect b = backgroundView_->bounds();
        questionImageView_->setCenter({b.midX(), b.midY() - kPictureRaise * heightScale()});
        backgroundView_->addSubview(questionImageView_);
    } else {
        // A picture that was not added to a background must not stay in the field, or pictureFrame
        // would place the sentence by a picture that is not on the page.
        questionImageView_.reset();
    }

    createQuestionLabel(info_.get("question").stringValue());

    std::weak_ptr<FillBlanksBySelectWordsTemplate> weak =
        sharedAs<FillBlanksBySelectWordsTemplate>();
    // The page owns the buttons and the buttons keep this action, so the page is held weakly; a
    // shared pointer here would make a cycle that keeps them all alive.
    auto action = [weak](ui::Control& control) {
        auto self = weak.lock();
        auto* button = dynamic_cast<AnswerItemButton*>(&control);
        if (self && button) self->answer(*button);
    };
    answerItems_.clear();
    // The code below indexes the buttons up to kButtonCount, so kPictures must keep exactly that
    // many entries, in this order.
    for (const ButtonPictures& pictures : kPictures) {
        answerItems_.push_back(
            PLEUICreator::createAnswerButtonWithNormalImage_highlightedImage_target_action_pathType(
                pictures.normal, pictures.highlighted, action, 0));
    }
    const double middle = frame().width() / 2;
    // The tablet's places, at the page's height: the bar stays on a phone's shorter page.
    const double barY = kButtonCentreY * heightScale();
    auto place = [barY](const std::shared_ptr<AnswerItemButton>& button, double x) {
        button->setCenter({x, barY});
    };
    auto& items = answerItems_;
    // The middle buttons meet at the page's middle and the ends are measured from them, so they
    // are placed first. With buttons 200 wide on a page 1024 wide, the four centres are 412, 612,
    // 212 and 812.
    place(items[0], middle - items[0]->frame().width() / 2);
    place(items[1], middle + items[1]->frame().width() / 2);
    place(items[2],
          items[0]->center().x - items[0]->frame().width() / 2 - items[2]->frame().width() / 2);
    place(items[3],
          items[1]->center().x + items[1]->frame().width() / 2 + items[3]->frame().width() / 2);

    base::Value words = base::Value::array();
    // Right and wrong words share one list before the shuffle, so a word's place in the bar does
    // not give it away.
    for (const char* key : {"right", "wrong"})
        for (const base::Value& word : info_.get(key).items()) words.append(word);
    words = PLECommonTools::getShuffledArray(words);
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        AnswerItemButton& button = *items[i];
        // The circle must exist before the title insets are set, because its right edge is where
        // the word's room begins.
        button.createFlag(0);
        if (i < words.count()) {
            const std::string word = words.at(i).stringValue();
            setButtonTitle_withTitle(button, word);
            // The word is centred in the room right of the circle, so a long word never runs
            // under it.
            if (const auto& mark = button.flagImageView())
                button.setTitleEdgeInsets({0, mark->frame().maxX(), 0, 0});
            button.setAnswer(word);
            button.setShowFlag(AnswerItemButton::RoundMark);
        }
        addSubview(items[i]);
    }
}

void FillBlanksBySelectWordsTemplate::createQuestionLabel(const std::string& text) {
    const gfx::Rect picture = pictureFrame();
    // This also runs after a right answer, when the sentence with the blank is still on the page
    // and would show under the new one.
    if (questionLabel_) questionLabel_->removeFromSuperview();
    questionLabel_ = PLEUICreator::createLabel_constrainedSize_color_font(
        text, {frame().width() - 100 * uiScale_, 400 * uiScale_}, gfx::Color::white(),
        gfx::Font::systemFont(kQuestionFontSize * uiScale_));
    // Only the centre is fixed, so a longer sentence grows equally up and down. With the picture's
    // bottom edge at 444 and a height scale of 1, the centre is at 504.
    questionLabel_->setCenter(
        {picture.midX(), picture.midY() + picture.height() / 2 + kQuestionGap * heightScale()});
    if (backgroundView_)
        backgroundView_->addSubview(questionLabel_);
    else
        addSubview(questionLabel_);
}

void FillBlanksBySelectWordsTemplate::setButtonTitle_withTitle(AnswerItemButton& button,
                                                               const std::string& title) {
    button.setTitle_forState(title, ui::ControlState::Normal);
    button.setTitle_forState(title, ui::ControlState::Highlighted);
    button.setTitleColor_forState(kWordColour, ui::ControlState::Normal);
    button.setTitleColor_forState(kWordPressedColour, ui::ControlState::Highlighted);
    // A static method has no page to ask for uiScale_, so the scale comes from DeviceTools.
    button.titleLabel()->setFont(gfx::Font::systemFont(kWordFontSize * DeviceTools::getUIScale()));
}

void FillBlanksBySelectWordsTemplate::answer(AnswerItemButton& button) {
    button.setAnswerResult();
    TeacherTestBaseTemplateView::answer(button);
}

void FillBlanksBySelectWordsTemplate::customRespondToResult(bool right) {
    // A wrong word leaves the sentence and its blank untouched.
    if (right) createQuestionLabel(info_.get("answer").stringValue());
}
