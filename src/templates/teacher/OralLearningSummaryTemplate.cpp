/*
 * Builds the page from the record in info_: first the sentence, then the film if there is one,
 * then the info button. The order matters because addVideo reads the sentence's final bottom edge
 * to choose between a place below it and one at the page's right. In the second case it goes back
 * to the sentence through fitSentenceLeftOf and narrows it. hasVideo settles both the sentence's
 * height limit and whether a player is made.
 */
#include "src/templates/teacher/OralLearningSummaryTemplate.h"

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/FramedSnapshotImageView.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/media/MoviePlayerView.h"

std::shared_ptr<OralLearningSummaryTemplate> OralLearningSummaryTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<OralLearningSummaryTemplate>(frame, record);
}

OralLearningSummaryTemplate::~OralLearningSummaryTemplate() {
    // moviePlayer() hands out shared ownership, so the player can outlive the page; it is stopped
    // here rather than left to its own destruction.
    if (moviePlayer_) moviePlayer_->stop();
    if (sentenceView_) sentenceView_->setDelegate({});
}

bool OralLearningSummaryTemplate::hasVideo() const {
    // A "video" key that holds null counts as no video, so the sentence then gets the larger
    // limit.
    return info_.has("video") && !info_.get("video").isNilOrNull();
}

void OralLearningSummaryTemplate::createBackground() {
    TeacherBaseTemplateView::createBackground(kBackgroundImage);
}

void OralLearningSummaryTemplate::createCustomView() {
    addSentence();
    if (hasVideo()) addVideo();
    createAdditionalInfoButton();
}

void OralLearningSummaryTemplate::addSentence() {
    const double width = bounds().width() - 100;
    const double limit = sentenceHeightLimit();
    sentenceView_ = PLEZoomableUITextView::create({0, 0, width, limit});
    const base::Value sentences = info_.get("simpleSentence");
    // An empty list leaves the text unset; a first item that is not a string gives an empty text.
    if (!sentences.items().empty()) {
        sentenceView_->setText(sentences.items().front().asString().value_or(""));
    }
    sentenceView_->setBackgroundColor(gfx::Color::clear());
    sentenceView_->setFont(gfx::Font::systemFont(30));
    sentenceView_->setTextColor(gfx::Color::black());
    sentenceView_->setTextAlignment(gfx::TextAlignment::Left);
    sentenceView_->setDelegate(
        std::weak_ptr<ui::TextViewDelegate>(sharedAs<OralLearningSummaryTemplate>()));
    // textViewShouldBeginEditing recognises the sentence by this tag and refuses to edit it;
    // without it the text would open for typing.
    sentenceView_->setTag(kSentenceTag);
    addSubview(sentenceView_);
    sentenceView_->addGestureToSuperView();

    PLECommonTools::sizeToFitForTextView_withHeightLimit(sentenceView_, 0);
    // The page's own cap is applied here: with a video, a fitted height of 420 is cut back to 300.
    // This also resets the origin, so the origin is set afterwards.
    if (sentenceView_->frame().height() > limit) sentenceView_->setFrame({0, 0, width, limit});
    gfx::Rect frame = sentenceView_->frame();
    frame.origin = kSentenceOrigin;
    sentenceView_->setFrame(frame);
}

void OralLearningSummaryTemplate::addVideo() {
    if (moviePlayer_) return;
    const double top = sentenceView_ ? sentenceView_->frame().maxY() + kVideoGap : kVideoGap;
    gfx::Rect place{kVideoLeft, top, kVideoSize.width, kVideoSize.height};
    // A sentence 300 high ends at 400, so the film would run from 420 to 670 and its frame to 690.
    // A page 768 high keeps it below; one 600 high moves it to the side.
    if (place.maxY() + kSnapshotMargin > bounds().height()) {
        place = {bounds().width() - kSideVideoRight - kSideVideoSize.width, kSideVideoTop,
                 kSideVideoSize.width, kSideVideoSize.height};
        // Leaves room for the snapshot's border and a gap. On a page 800 wide the film starts at
        // 540, so the sentence ends at 500 and is 450 wide.
        if (sentenceView_) fitSentenceLeftOf(place.x() - kSnapshotMargin - kVideoGap);
    }
    moviePlayer_ = MoviePlayerView::createWithFrame_withInfo_autoplay_showControl(
        {0, 0, place.width(), place.height()}, info_, false, true);
    moviePlayer_->setFrame(place);
    const gfx::Rect movie = moviePlayer_->frame();
    snapshotView_ = FramedSnapshotImageView::create(
        {movie.x() - kSnapshotMargin, movie.y() - kSnapshotMargin,
         movie.width() + 2 * kSnapshotMargin, movie.height() + 2 * kSnapshotMargin},
        gfx::Image::imageNamed(kSnapshotImage));
    // The snapshot goes in before the player, so that the film lies on top of its frame.
    addSubview(snapshotView_);
    addSubview(moviePlayer_);
}

void OralLearningSummaryTemplate::fitSentenceLeftOf(double right) {
    const gfx::Point origin = sentenceView_->frame().origin;
    const double width = right - origin.x;
    // Its height stays within the page, a margin above the page's bottom.
    const double limit = bounds().height() - origin.y - kSnapshotMargin;
    // The new width is set before fitting, since the text wraps to more lines in it and needs a
    // new height.
    sentenceView_->setFrame({origin.x, origin.y, width, limit});
    PLECommonTools::sizeToFitForTextView_withHeightLimit(sentenceView_, 0);
    if (sentenceView_->frame().height() > limit) sentenceView_->setFrame({0, 0, width, limit});
    gfx::Rect frame = sentenceView_->frame();
    frame.origin = origin;
    sentenceView_->setFrame(frame);
}

bool OralLearningSummaryTemplate::textViewShouldBeginEditing(ui::TextView& textView) {
    return textView.tag() != kSentenceTag;
}
