#include "src/templates/teacher/TeacherSelectImageTemplate.h"

#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/AnswerItemButton.h"
#include "src/Common/PLECommonTools.h"
#include "src/Common/PLEUICreator.h"
#include "src/Common/PositionTools.h"
#include "src/media/PLEAudioManager.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

constexpr const char* kLetters[] = {"A", "B", "C", "D"};
constexpr std::size_t kMaxPictures = 4;
constexpr const char* kPlayButtonImage = "playButton.png";
// Shown when the bundle lacks the page's own play picture, so the sound stays reachable.
constexpr const char* kPlayButtonFallbackImage = "blue-play.png";

}  // namespace

std::shared_ptr<TeacherSelectImageTemplate> TeacherSelectImageTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<TeacherSelectImageTemplate>(frame, record);
}

TeacherSelectImageTemplate::~TeacherSelectImageTemplate() {
    base::RunLoop::main().cancelAll(this);
}

std::int64_t TeacherSelectImageTemplate::pageKind() const {
    const std::int64_t type = info_.get("type").longLongValue();
    return type == 0 ? info_.get("subtype").longLongValue() : type;
}

gfx::Point TeacherSelectImageTemplate::gridCenter(std::size_t index, std::int64_t kind) {
    const double column = static_cast<double>(index / 2);
    const double row = static_cast<double>(index % 2);
    return {313 + 391 * column, 251 + 267 * row + (kind == 1 ? kWordPageGridDrop : 0)};
}

void TeacherSelectImageTemplate::createCustomView() {
    createAnswerButtons();

    questionTitle_ = info_.get("word").stringValue();
    if (auto voice = info_.get("voice").asString(); voice && !voice->empty())
        questionSound_ = std::string(*voice);

    std::weak_ptr<TeacherSelectImageTemplate> weak = sharedAs<TeacherSelectImageTemplate>();
    const std::int64_t kind = pageKind();
    if (kind == 1) {
        wordLabel_ = ui::Label::create({0, 0, 1024, 80});
        wordLabel_->setText(questionTitle_);
        wordLabel_->setTextColor(gfx::Color::white());
        wordLabel_->setFont(gfx::Font("Gill Sans", 42));
        wordLabel_->setTextAlignment(gfx::TextAlignment::Center);
        wordLabel_->setBackgroundColor(gfx::Color::clear());
        wordLabel_->setCenter({frame().width() / 2, 80});
        addSubview(wordLabel_);
    } else if (kind == 2) {
        const char* picture =
            gfx::Image::imageNamed(kPlayButtonImage) ? kPlayButtonImage : kPlayButtonFallbackImage;
        playButton_ =
            PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
                picture, "",
                [weak](ui::Control&) {
                    if (auto self = weak.lock()) self->playVoice();
                },
                true);
        playButton_->setAccessibilityIdentifier("playButton");
        gfx::Rect f = playButton_->frame();
        f.origin = {928, 672};
        playButton_->setFrame(f);
        addSubview(playButton_);
    }
}

void TeacherSelectImageTemplate::createAnswerButtons() {
    base::Value all = base::Value::array();
    for (const char* key : {"right", "wrong"}) {
        const base::Value list = info_.get(key);
        for (const base::Value& item : list.items()) all.append(item);
    }
    options_ = PLECommonTools::getShuffledArray(all);

    std::weak_ptr<TeacherSelectImageTemplate> weak = sharedAs<TeacherSelectImageTemplate>();
    const std::int64_t kind = pageKind();
    answerButtons_.clear();
    for (std::size_t i = 0; i < options_.count() && i < kMaxPictures; ++i) {
        const base::Value option = options_.at(i);
        const std::string name = option.isString() ? option.string() : std::string();
        // A picture id that is not a resource id reads as missing: the place shows white.
        auto button = PLEUICreator::
            createAnswerButtonWithNormalImage_highlightedImage_target_action_pathType_specifiedHeight_circumscribedSize(
                name, "",
                [weak](ui::Control& control) {
                    auto self = weak.lock();
                    auto* tapped = dynamic_cast<AnswerItemButton*>(&control);
                    if (self && tapped) self->answer(*tapped);
                },
                1, 0, {kPictureWidth, kPictureHeight});
        button->setShowFlag(AnswerItemButton::CornerBadge);
        button->setExclusiveTouch(true);
        button->layer()->setCornerRadius(20);
        button->setClipsToBounds(true);
        button->setAnswer(name);
        button->setCenter(gridCenter(i, kind));
        addSubview(button);

        auto letter = ui::Label::create();
        letter->setText(kLetters[i]);
        letter->setTextColor(gfx::Color::white());
        letter->setFont(gfx::Font::systemFont(42));
        letter->setShadowColor(gfx::Color::darkGray());
        letter->setShadowOffset({2, 2});
        letter->setBackgroundColor(gfx::Color::clear());
        letter->sizeToFit();
        PositionTools::placeView_atTheLeftBottomOfTheView_offset(letter, button, {10, 10});
        answerButtons_.push_back(button);
    }
}

void TeacherSelectImageTemplate::playVoice() {
    if (!questionSound_) return;
    PLEAudioManager::sharedInstance()->playResourceSound(*questionSound_);
}

void TeacherSelectImageTemplate::read() {
    std::weak_ptr<TeacherSelectImageTemplate> weak = sharedAs<TeacherSelectImageTemplate>();
    base::RunLoop::main().postDelayed(
        kVoiceDelay,
        [weak] {
            if (auto self = weak.lock()) self->playVoice();
        },
        this);
}

void TeacherSelectImageTemplate::whenPageTransitionFinished() {
    TeacherTestBaseTemplateView::whenPageTransitionFinished();
    read();
}
