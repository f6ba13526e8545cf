/*
 * Shows a question video with a caption that can be revealed, and an answer sheet that slides in
 * from the right. A single movie player serves both: showAnswer hands it to the sheet with the
 * answer's video, and backToQuestion returns it to the page with the question's. A non-null
 * answerView_ means that a sheet is open or moving, and it blocks a second one. Both caption
 * buttons lead to showCaption, which tells them apart by the button pressed. Animation ends check
 * that the page and the sheet they started with are still current.
 */
#include "src/templates/teacher/TeacherOpenQuestionTemplate.h"

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/media/MoviePlayerView.h"
#include "src/pages/GestureManager.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace {

constexpr gfx::Color kOpenQuestionButtonColor = gfx::Color::fromRGB255(240, 184, 0);

gfx::Font openQuestionButtonFont() {
    return PLECommonTools::getSanfranciscoLightFontWithSize(DeviceTools::scaledValue(22, 14));
}

}  // namespace

std::shared_ptr<TeacherOpenQuestionTemplate> TeacherOpenQuestionTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<TeacherOpenQuestionTemplate>(frame, record);
}

// The player may not have been made yet, hence the check; stopping it keeps the video from running
// on after its page.
TeacherOpenQuestionTemplate::~TeacherOpenQuestionTemplate() {
    if (moviePlayer_) moviePlayer_->stop();
}

// Each list gives the caption's width, its font size and the height it may grow to. The last line
// serves the devices that no test above matches.
TeacherOpenQuestionTemplate::CaptionMetrics TeacherOpenQuestionTemplate::captionMetrics() {
    if (DeviceTools::isPad()) return {864, 32, 400};
    if (DeviceTools::is5p5InchPhone()) return {614, 24, 288};
    if (DeviceTools::is4p7InchPhone()) return {586.5, 21.114, 316.71};
    if (DeviceTools::is3p5InchPhone()) return {400, 18, 270};
    return {500, 18, 270};
}

// The size the movie shrinks to when a caption is shown. The 3.5-inch phone has no case of its own
// and takes the last one.
gfx::Size TeacherOpenQuestionTemplate::captionPlayerSize() {
    if (DeviceTools::isPad()) return {350, 250};
    if (DeviceTools::is5p5InchPhone()) return {427, 272};
    if (DeviceTools::is4p7InchPhone()) return {387.09, 246.33};
    return {330, 210};
}

// Must run before createCustomView, since createMoviePlayer reads both values.
void TeacherOpenQuestionTemplate::initVariables() {
    moviePlayerBigFrame_ = {0, 0, DeviceTools::scaledValue(866, 346),
                            DeviceTools::scaledValue(486, 194)};
    moviePlayerOffset_ = DeviceTools::scaledValue(128, 40);
}

void TeacherOpenQuestionTemplate::createBackground() {
    setBackgroundColor(gfx::Color::black());
}

// The movie is made before the caption and the buttons. The black background is set again after
// the base class has built its part, so it holds whatever colour was set there.
void TeacherOpenQuestionTemplate::createCustomView() {
    TeacherBaseTemplateView::createCustomView();
    setBackgroundColor(gfx::Color::black());
    createMoviePlayer();
    createCaption();
    createButtons();
}

void TeacherOpenQuestionTemplate::createMoviePlayer() {
    // Works on a copy, so that putting the question's video under "video" leaves info_ as it came.
    // backToQuestion makes the same choice between the two keys and must stay in step with this.
    base::Value record = info_.copy();
    if (info_.has("question_video")) record.set("video", info_.get("question_video"));
    moviePlayer_ = MoviePlayerView::createWithFrame_withInfo(moviePlayerBigFrame_, record);
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(moviePlayer_, sharedAs<ui::View>(),
                                                            static_cast<float>(moviePlayerOffset_));
    GestureManager::addFreePanGesture(moviePlayer_);
}

std::shared_ptr<ui::TextView> TeacherOpenQuestionTemplate::createCaptionViewWithText_addInView(
    const std::string& text, const std::shared_ptr<ui::View>& view) {
    const CaptionMetrics metrics = captionMetrics();
    // The height of 100 is provisional; the text is fitted to its real height below, up to the
    // limit.
    auto caption = ui::TextView::create({0, 0, metrics.width, 100});
    caption->setBackgroundColor(gfx::Color::clear());
    caption->setTextColor(gfx::Color::white());
    caption->setFont(PLECommonTools::getSanfranciscoLightFontWithSize(metrics.fontSize));
    caption->setSelectable(false);
    caption->setEditable(false);
    caption->setText(text);
    // Without a parent view the caption is still made and sized, but not placed.
    if (view) {
        // Centres the caption across the page: 864 wide on a page 1024 wide, it starts at x = 80.
        // The page's bounds also suit the answer sheet, which is created with the same bounds.
        PositionTools::placeView_atTheLeftTopOfTheView_offset(
            caption, view,
            {(bounds().width() - metrics.width) / 2, DeviceTools::scaledValue(66, 24)});
    }
    PLECommonTools::sizeToFitForTextView_withHeightLimit(caption,
                                                         static_cast<float>(metrics.heightLimit));
    // Laid out but invisible, so showCaption can read its frame and only has to fade it in.
    caption->setAlpha(0);
    return caption;
}

std::shared_ptr<ui::Button> TeacherOpenQuestionTemplate::titleButton(
    const std::string& title, std::function<void(ui::Control&)> action) {
    return PLEUICreator::
        createButtonWithTitle_titleColor_font_additionalWidth_additionalHeight_target_action(
            title, kOpenQuestionButtonColor, openQuestionButtonFont(), 0, 0, std::move(action));
}

// Used for the question and for the answer sheet. The action passes on the pressed button, since
// showCaption decides by it which text to show.
std::shared_ptr<ui::Button> TeacherOpenQuestionTemplate::createCaptionButtonWithAcion() {
    std::weak_ptr<TeacherOpenQuestionTemplate> weak = sharedAs<TeacherOpenQuestionTemplate>();
    return titleButton(kCaptionTitle, [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->showCaption(sender);
    });
}

void TeacherOpenQuestionTemplate::createCaption() {
    // A missing or non-text question gives an empty caption, not an error.
    captionTextView_ = createCaptionViewWithText_addInView(
        std::string(info_.get("question_text").asString().value_or("")), sharedAs<ui::View>());
}

void TeacherOpenQuestionTemplate::createButtons() {
    // Offset and spacing are set before the first button joins the row.
    courseFunctionButtonManager_->setOffsetFromRight(
        {DeviceTools::scaledValue(42, 21), DeviceTools::scaledValue(46, 23)});
    courseFunctionButtonManager_->setItemSpan(DeviceTools::scaledValue(36, 18));
    captionBtn_ = CourseFunctionButton::create(createCaptionButtonWithAcion());
    captionBtn_->setType(kCaptionButtonType);
    courseFunctionButtonManager_->addButton(captionBtn_);

    // Only a written reference answer opens the answer sheet, whatever video it has.
    if (!info_.has("answer_text") || info_.get("answer_text").isNilOrNull()) return;
    std::weak_ptr<TeacherOpenQuestionTemplate> weak = sharedAs<TeacherOpenQuestionTemplate>();
    auto reference = titleButton(kReferenceTitle, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->showAnswer();
    });
    answerBtn_ = CourseFunctionButton::create(reference);
    answerBtn_->setType(kReferenceButtonType);
    answerBtn_->setHidden(false);
    courseFunctionButtonManager_->addButton(answerBtn_);
}

void TeacherOpenQuestionTemplate::showCaption(ui::Control& pressed) {
    if (!moviePlayer_) return;
    // Compares addresses, not titles, because both caption buttons carry the same title. Any other
    // sender counts as the answer sheet's button.
    const bool question = captionBtn_ && &pressed == captionBtn_->button().get();
    std::shared_ptr<ui::TextView> text = question ? captionTextView_ : answerTextView_;
    // The question's button is a row wrapper and the answer's a plain button, so both are cast to
    // their common base to be faded by the same code.
    std::shared_ptr<ui::View> retired = question
                                            ? std::static_pointer_cast<ui::View>(captionBtn_)
                                            : std::static_pointer_cast<ui::View>(answerCaptionBtn_);
    if (!text) return;

    const gfx::Size player = captionPlayerSize();
    const double pageHeight = bounds().height();
    // The movie goes just below the text, 30 lower on a pad: text ending at 200 puts it at 230. If
    // it would pass the page's bottom, as with text ending at 500 (530 + 250 = 780 on a page 768
    // high), it is moved up to end just above the edge.
    double y = text->frame().maxY() + (DeviceTools::isPad() ? 30 : DeviceTools::scaledValue(5, 5));
    if (y + player.height > pageHeight)
        y = pageHeight - player.height - DeviceTools::scaledValue(5, 5);
    // The movie's left edge lines up with the text's.
    const gfx::Rect target{text->frame().x(), y, player.width, player.height};

    std::weak_ptr<TeacherOpenQuestionTemplate> weak = sharedAs<TeacherOpenQuestionTemplate>();
    // Null while no answer sheet exists, so the question's caption has nothing to fade here.
    auto back = answerBackBtn_;
    ui::View::animate(
        kAnimationSeconds,
        [text, retired, back, movie = moviePlayer_, target] {
            text->setAlpha(1);
            if (retired) retired->setAlpha(0);
            movie->setFrame(target);
            if (back) back->setAlpha(0);
        },
        [weak, retired, question](bool) {
            auto self = weak.lock();
            if (!self) return;
            // The question's text is never hidden again, so its button isn't needed after a return
            // from the answer. The answer's button is made anew with each sheet.
            if (question && self->captionBtn_) {
                // The question's caption leaves the row for good.
                self->courseFunctionButtonManager_->removeButton(self->captionBtn_);
            } else if (retired) {
                retired->removeFromSuperview();
            }
            if (self->answerBackBtn_) {
                self->answerBackBtn_->removeFromSuperview();
                self->answerBackBtn_.reset();
            }
            // The movie's present parent is asked, since that may be the page or the answer sheet.
            if (self->moviePlayer_ && self->moviePlayer_->superview())
                self->moviePlayer_->superview()->bringSubviewToFront(self->moviePlayer_);
        });
}

void TeacherOpenQuestionTemplate::createAnswerView() {
    if (moviePlayer_) moviePlayer_->pause();
    // As large as the page, so positions worked out from the page's bounds hold inside the sheet
    // too.
    answerView_ = ui::View::create(bounds());
    answerView_->setBackgroundColor(gfx::Color::black());

    // Placed directly on the sheet, not in the function button row, so it moves and disappears
    // with the sheet.
    answerCaptionBtn_ = createCaptionButtonWithAcion();
    PositionTools::placeView_atTheRightBottomOfTheView_offset(
        answerCaptionBtn_, answerView_,
        {DeviceTools::scaledValue(42, 42), DeviceTools::scaledValue(46, 26)});
    answerTextView_ = createCaptionViewWithText_addInView(
        std::string(info_.get("answer_text").asString().value_or("")), answerView_);

    std::weak_ptr<TeacherOpenQuestionTemplate> weak = sharedAs<TeacherOpenQuestionTemplate>();
    answerBackBtn_ = ui::Button::create(
        {0, 0, DeviceTools::scaledValue(120, 120), DeviceTools::scaledValue(40, 40)});
    answerBackBtn_->setImage_forState(gfx::Image::imageNamed(kBackImage), ui::ControlState::Normal);
    answerBackBtn_->setTitle_forState(std::string(kQuestionTitle), ui::ControlState::Normal);
    answerBackBtn_->setTitleColor_forState(kOpenQuestionButtonColor, ui::ControlState::Normal);
    answerBackBtn_->titleLabel()->setFont(openQuestionButtonFont());
    answerBackBtn_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->backToQuestion();
        },
        ui::ControlEvent::TouchUpInside);
    PositionTools::placeView_atTheLeftTopOfTheView_offset(
        answerBackBtn_, answerView_,
        {DeviceTools::scaledValue(20, 15), DeviceTools::scaledValue(29, 10)});
    // Invisible until showAnswer has put the sheet in its starting place, so it doesn't flash up
    // over the question.
    answerView_->setAlpha(0);
}

void TeacherOpenQuestionTemplate::showAnswer() {
    // A sheet still sliding in or out is finished first.
    if (answerView_ || !moviePlayer_) return;
    // Saved, not recomputed later, because the movie may already have been shrunk and moved by
    // showCaption.
    moviePlayerOriFrame_ = moviePlayer_->frame();
    createAnswerView();
    const double w = bounds().width();
    // An offset of the full page width puts the sheet just beyond the right edge; on a page 1024
    // wide it slides from x = 1024 to 0.
    PositionTools::placeView_atTheLeftMiddleOfTheView_offset(answerView_, sharedAs<ui::View>(),
                                                             static_cast<float>(w));
    answerView_->setAlpha(1);
    std::weak_ptr<TeacherOpenQuestionTemplate> weak = sharedAs<TeacherOpenQuestionTemplate>();
    auto sheet = answerView_;
    const gfx::Point middle = bounds().center();
    ui::View::animate(
        kAnimationSeconds, [sheet, middle] { sheet->setCenter(middle); },
        [weak, sheet](bool) {
            auto self = weak.lock();
            // Nothing is moved if the page has gone or another sheet has taken this one's place.
            if (!self || self->answerView_ != sheet || !self->moviePlayer_) return;
            auto& movie = self->moviePlayer_;
            // The full size comes first: the movie may still have its caption size, and it is to
            // be centred at the size it will keep.
            movie->setFrame(self->moviePlayerBigFrame_);
            PositionTools::placeView_atTheTopMiddleOfTheView_offset(
                movie, sheet, static_cast<float>(self->moviePlayerOffset_));
            // The video changes only when the sheet has arrived; during the slide the movie stays
            // paused on the page.
            movie->changeContentWithResourseId(self->info_.get("answer_video"));
            movie->play();
        });
}

void TeacherOpenQuestionTemplate::backToQuestion() {
    // answerView_ stays set until the slide out has ended, so showAnswer can't open a new sheet
    // over a leaving one.
    if (!answerView_ || !moviePlayer_) return;
    moviePlayer_->pause();
    std::weak_ptr<TeacherOpenQuestionTemplate> weak = sharedAs<TeacherOpenQuestionTemplate>();
    auto sheet = answerView_;
    const double w = bounds().width();
    ui::View::animate(
        kAnimationSeconds,
        [sheet, w] {
            // Only x changes, so the sheet leaves to the right at its present height.
            gfx::Rect f = sheet->frame();
            f.origin.x = w;
            sheet->setFrame(f);
        },
        [weak, sheet](bool) {
            auto self = weak.lock();
            if (!self || self->answerView_ != sheet) return;
            auto& movie = self->moviePlayer_;
            if (movie) {
                // The movie gets its old frame and returns to the page before the sheet is
                // removed; left inside, it would vanish with the sheet.
                movie->setFrame(self->moviePlayerOriFrame_);
                self->addSubview(movie);
                movie->changeContentWithResourseId(self->info_.has("question_video")
                                                       ? self->info_.get("question_video")
                                                       : self->info_.get("video"));
                movie->play();
            }
            sheet->removeFromSuperview();
            // Clearing answerView_ allows the next showAnswer, which builds all four views afresh
            // with the caption hidden again.
            self->answerView_.reset();
            self->answerCaptionBtn_.reset();
            self->answerTextView_.reset();
            self->answerBackBtn_.reset();
        });
}
