/*
 * Lays out a keyword with a text below it that grows sentence by sentence, and adds a video a
 * moment later if the record has one. createCustomView places the keyword, works out where the
 * text begins and connects the stepping object to the text view. After each step the delegate call
 * fits the text view again and puts it back at that stored offset. The delayed video is tied to
 * the page's lifetime, so it is dropped when the page goes first.
 */
#include "src/templates/teacher/OralLearningDetailTemplate.h"

#include <vector>

#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "src/Common/widgets/FramedSnapshotImageView.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/media/MoviePlayerView.h"
#include "src/pages/TeacherTextMarkView.h"
#include "ui/Label.h"

namespace {

constexpr gfx::Color kDetailKeywordColor = gfx::Color::fromRGB255(59, 59, 59);
constexpr double kDetailLabelMaxHeight = 400;

}  // namespace

std::shared_ptr<OralLearningDetailTemplate> OralLearningDetailTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<OralLearningDetailTemplate>(frame, record);
}

// Work still waiting on the run loop under this page's key is cancelled, the text view loses its
// delegate in case it outlives the page, and a movie that was made is stopped.
OralLearningDetailTemplate::~OralLearningDetailTemplate() {
    base::RunLoop::main().cancelAll(this);
    if (textMarkView_) textMarkView_->setDelegate({});
    if (moviePlayer_) moviePlayer_->stop();
}

// Only tests that a value is present and not null; what the value holds is not looked at.
bool OralLearningDetailTemplate::hasVideo() const {
    return info_.has("video") && !info_.get("video").isNilOrNull();
}

void OralLearningDetailTemplate::createBackground() {
    TeacherBaseTemplateView::createBackground(kBackgroundImage);
}

void OralLearningDetailTemplate::createCustomView() {
    const bool video = hasVideo();
    // On a page 1024 wide with a video the keyword may take 674, so from 60 it ends at 734 at the
    // latest; the snapshot frame starts at 1024 - 60 - 200 - 20 = 744. A larger video or margin
    // needs a larger deduction here.
    const double widthLimit = bounds().width() - (video ? 350 : 100);
    const double gap = video ? 100 : 30;
    const std::string keyword(info_.get("keyword").asString().value_or(""));
    keywordLabel_ = PLEUICreator::createLabel_constrainedSize_color_font(
        keyword, {widthLimit, kDetailLabelMaxHeight}, kDetailKeywordColor,
        gfx::Font("Georgia-Bold", video ? 64 : 36));
    keywordLabel_->setTextAlignment(gfx::TextAlignment::Left);
    gfx::Rect frame = keywordLabel_->frame();
    frame.origin = {kLeft, kKeywordTop};
    keywordLabel_->setFrame(frame);
    addSubview(keywordLabel_);
    // A keyword 40 high without a video puts the text at 120 + 40 + 30 = 190. The value is kept
    // because didStepForwarded needs it after every step.
    baseOffset_ = frame.maxY() + gap;

    // Each model sentence starts a line of its own: run together they would read as one text.
    std::vector<std::string> sentences;
    for (const base::Value& entry : info_.get("simpleSentence").items()) {
        auto text = entry.asString();
        if (!text) continue;
        // The line break depends on what has been collected, not on the entry's index, so a
        // skipped first entry does not leave an empty line at the top.
        sentences.push_back((sentences.empty() ? "" : "\n") + std::string(*text));
    }
    const auto self = sharedAs<OralLearningDetailTemplate>();
    stepByStepShowTextView_ =
        StepByStepShowTextView::initWithContainer_sentenceList(self, std::move(sentences));
    // The delegate comes before the text mark view, so the page gets no pinch of its own.
    stepByStepShowTextView_->setDelegate(self);
    stepByStepShowTextView_->setAnnotationTools(annotationTools_);
    textMarkView_ = TeacherTextMarkView::create({0, 0, bounds().width() - 100, 30}, std::string(),
                                                defaultTextColor_, textFont_);
    stepByStepShowTextView_->setTextMarkView(textMarkView_);
    textMarkView_->setHeightLimit(static_cast<float>(bounds().height() - 300));
    gfx::Rect textFrame = textMarkView_->frame();
    textFrame.origin = {kLeft, baseOffset_};
    textMarkView_->setFrame(textFrame);
    addSubview(textMarkView_);

    if (video) {
        // The weak pointer keeps the waiting task from holding the page alive; passing the page as
        // the key lets the destructor cancel it.
        std::weak_ptr<OralLearningDetailTemplate> weak = self;
        base::RunLoop::main().postDelayed(
            kVideoDelay,
            [weak] {
                if (auto page = weak.lock()) page->addVideo();
            },
            this);
    }
    createAdditionalInfoButton();
}

void OralLearningDetailTemplate::addVideo() {
    // A second call would otherwise put another player and frame over the first.
    if (moviePlayer_) return;
    moviePlayer_ = MoviePlayerView::createWithFrame_withInfo_autoplay_showControl(
        {0, 0, kVideoSize.width, kVideoSize.height}, info_, false, true);
    moviePlayer_->setFrame({bounds().width() - kLeft - kVideoSize.width, kKeywordTop,
                            kVideoSize.width, kVideoSize.height});
    const gfx::Rect movie = moviePlayer_->frame();
    // For a movie at 764, 120 the frame starts at 744, 100 and measures 240 by 190. It is added
    // before the player so that the movie lies on top of it.
    snapshotView_ = FramedSnapshotImageView::create(
        {movie.x() - kSnapshotMargin, movie.y() - kSnapshotMargin,
         movie.width() + 2 * kSnapshotMargin, movie.height() + 2 * kSnapshotMargin},
        gfx::Image::imageNamed(kSnapshotImage));
    addSubview(snapshotView_);
    addSubview(moviePlayer_);
}

// Fitting may change the view's frame, so the origin is set again to hold the top left corner
// still while the text grows downwards. Before the text view exists the call does nothing.
void OralLearningDetailTemplate::didStepForwarded() {
    if (!textMarkView_) return;
    textMarkView_->sizeToFit();
    gfx::Rect frame = textMarkView_->frame();
    frame.origin = {kLeft, baseOffset_};
    textMarkView_->setFrame(frame);
}
