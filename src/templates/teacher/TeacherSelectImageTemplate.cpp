/*
 * Builds a picture choice page from one record: it shuffles the options, puts up to four in a
 * lettered grid and adds a word or a sound button according to the page's kind. Positions are
 * worked out in tablet coordinates and then converted with one scale and one left offset, so new
 * parts should go through the same two values. A tapped picture is passed to the exercise base's
 * answer(). The sound can start from the button or, shortly after the page has turned in, from a
 * delayed task that is cancelled with the page.
 */
#include "src/templates/teacher/TeacherSelectImageTemplate.h"

#include <algorithm>

#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PageType.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/media/PLEAudioManager.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

constexpr const char* kLetters[] = {"A", "B", "C", "D"};
// This must not exceed the number of entries in kLetters, since the grid place is also the index
// of the letter.
constexpr std::size_t kMaxPictures = 4;
constexpr const char* kPlayButtonImage = "playButton.png";

}  // namespace

std::shared_ptr<TeacherSelectImageTemplate> TeacherSelectImageTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<TeacherSelectImageTemplate>(frame, record);
}

TeacherSelectImageTemplate::~TeacherSelectImageTemplate() {
    // Drops a sound still waiting from read(), which posts its task with this page as the owner.
    base::RunLoop::main().cancelAll(this);
}

std::int64_t TeacherSelectImageTemplate::pageKind() const {
    const std::int64_t type = info_.get("type").longLongValue();
    return type == PageType::Course ? info_.get("subtype").longLongValue() : type;
}

gfx::Point TeacherSelectImageTemplate::gridCenter(std::size_t index, std::int64_t kind) {
    // Places fill column by column: 0 is (313, 251), 1 is (313, 518), 2 is (704, 251) and 3 is
    // (704, 518). With pictures of 372 x 252 that leaves 19 between the columns and 15 between the
    // rows.
    const double column = static_cast<double>(index / 2);
    const double row = static_cast<double>(index % 2);
    return {313 + 391 * column,
            251 + 267 * row + (kind == PageType::WordChoosePicture ? kWordPageGridDrop : 0)};
}

double TeacherSelectImageTemplate::layoutScale() const {
    if (DeviceTools::isPad()) return 1;
    // The smaller ratio wins, so neither direction overflows: a page of 667 x 375 gives min(0.651,
    // 0.488) = 0.488.
    return std::min(frame().width() / 1024, frame().height() / 768);
}

double TeacherSelectImageTemplate::layoutLeft() const {
    // On that 667 x 375 page the layout is 500 wide, so it starts at 83.5. There is no matching
    // top offset: on a page that is relatively taller the layout stays at the top.
    return (frame().width() - 1024 * layoutScale()) / 2;
}

void TeacherSelectImageTemplate::createCustomView() {
    createAnswerButtons();

    questionTitle_ = info_.get("word").stringValue();
    // A missing or empty voice leaves questionSound_ unset, which is how playVoice knows there is
    // nothing to play.
    if (auto voice = info_.get("voice").asString(); voice && !voice->empty())
        questionSound_ = std::string(*voice);

    std::weak_ptr<TeacherSelectImageTemplate> weak = sharedAs<TeacherSelectImageTemplate>();
    const std::int64_t kind = pageKind();
    // A page of neither kind shows the grid alone. The label spans y 40 to 120 in tablet
    // coordinates, and the lowered grid starts at 251 + 20 - 126 = 145, just below it.
    if (kind == PageType::WordChoosePicture) {
        const double k = layoutScale();
        wordLabel_ = ui::Label::create({0, 0, 1024 * k, 80 * k});
        wordLabel_->setText(questionTitle_);
        wordLabel_->setTextColor(gfx::Color::white());
        wordLabel_->setFont(gfx::Font("Gill Sans", 42 * k));
        wordLabel_->setTextAlignment(gfx::TextAlignment::Center);
        wordLabel_->setBackgroundColor(gfx::Color::clear());
        wordLabel_->setCenter({frame().width() / 2, 80 * k});
        addSubview(wordLabel_);
    } else if (kind == PageType::SoundChoosePicture) {
        playButton_ =
            PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
                kPlayButtonImage, "",
                [weak](ui::Control&) {
                    if (auto self = weak.lock()) self->playVoice();
                },
                true);
        playButton_->setAccessibilityIdentifier("playButton");
        gfx::Rect f = playButton_->frame();
        // Only the position is scaled; the button keeps the size it was created with. At x 928 it
        // stands to the right of the grid, whose right edge is 704 + 186 = 890.
        f.origin = {layoutLeft() + 928 * layoutScale(), 672 * layoutScale()};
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
    // The list is joined with the right options first, so without the shuffle the right picture
    // would always take place A.
    options_ = PLECommonTools::getShuffledArray(all);

    std::weak_ptr<TeacherSelectImageTemplate> weak = sharedAs<TeacherSelectImageTemplate>();
    const std::int64_t kind = pageKind();
    const double k = layoutScale();
    answerButtons_.clear();
    for (std::size_t i = 0; i < options_.count() && i < kMaxPictures; ++i) {
        const base::Value option = options_.at(i);
        // An option that is not a string becomes an empty name, and the button still takes its
        // place in the grid, so the letters stay in step.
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
        // The button takes the picture's size on the page, whatever the picture's own scale.
        button->setFrame({0, 0, kPictureWidth * k, kPictureHeight * k});
        button->setShowFlag(AnswerItemButton::CornerBadge);
        button->setExclusiveTouch(true);
        button->layer()->setCornerRadius(20 * k);
        button->setClipsToBounds(true);
        // The same id names the picture and serves as the button's answer, so judging does not
        // depend on the place or letter the shuffle gave it.
        button->setAnswer(name);
        const gfx::Point at = gridCenter(i, kind);
        button->setCenter({layoutLeft() + at.x * k, at.y * k});
        addSubview(button);

        auto letter = ui::Label::create();
        letter->setText(kLetters[i]);
        letter->setTextColor(gfx::Color::white());
        letter->setFont(gfx::Font::systemFont(42 * k));
        letter->setShadowColor(gfx::Color::darkGray());
        letter->setShadowOffset({2, 2});
        letter->setBackgroundColor(gfx::Color::clear());
        // The label gets its size from its text and font, so this follows both and comes before
        // the placing call, which needs the size to set it in the corner.
        letter->sizeToFit();
        PositionTools::placeView_atTheLeftBottomOfTheView_offset(letter, button, {10 * k, 10 * k});
        answerButtons_.push_back(button);
    }
}

void TeacherSelectImageTemplate::playVoice() {
    if (!questionSound_) return;
    PLEAudioManager::sharedInstance()->playResourceSound(*questionSound_);
}

void TeacherSelectImageTemplate::read() {
    std::weak_ptr<TeacherSelectImageTemplate> weak = sharedAs<TeacherSelectImageTemplate>();
    // The weak pointer covers a task that runs after the page is gone, and passing this as the
    // owner lets the destructor cancel one still waiting.
    base::RunLoop::main().postDelayed(
        kVoiceDelay,
        [weak] {
            if (auto self = weak.lock()) self->playVoice();
        },
        this);
}

void TeacherSelectImageTemplate::whenPageTransitionFinished() {
    // The base finishes its own step before the sound is scheduled. Both kinds of page get the
    // sound this way, not only the one with a play button.
    TeacherTestBaseTemplateView::whenPageTransitionFinished();
    read();
}
