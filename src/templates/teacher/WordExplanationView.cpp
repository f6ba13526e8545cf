/*
 * Builds and runs one word card: a picture above a two-sided text area, with sounds, flipping,
 * zooming and a picture transition. setUp() makes the picture first, because it fixes the card's
 * frame, from which the text area takes its width and position. Taps play the sound of the side on
 * show, and showSentence_ must stay in step with that side. Zooming is agreed between the cards by
 * notification: one card grows and announces its new frame, and the others shrink and arrange
 * themselves around it. sizeMode_ is 0 at home, 1 when big and 2 when shrunk. layoutMode_ selects
 * the geometry, and index_ the card's place in it.
 */
#include "src/templates/teacher/WordExplanationView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/RunLoop.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/HtmlText.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/Common/widgets/TransitionTextView.h"
#include "src/media/PLEAudioManager.h"
#include "src/stats/WordsLearningRecorder.h"
#include "src/templates/teacher/TransitionInfo.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"

namespace {

constexpr double kZoomDuration = 0.5;
// Pause between the end of a zoom and the tap that the enlarged card then performs on itself.
constexpr double kTapAfterZoom = 0.2;
constexpr double kCornerRadius = 10;

// Lets a card's own taps fire together with the taps of the views they sit on.
class SimultaneousTaps : public ui::GestureRecognizerDelegate {
  public:
    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(
        ui::GestureRecognizer&, ui::GestureRecognizer&) override {
        return true;
    }
};

std::weak_ptr<ui::GestureRecognizerDelegate> simultaneousTaps() {
    // Callers get only a weak pointer, so this static is what keeps the delegate alive. It has no
    // state, so the cards can share one.
    static const auto delegate = std::make_shared<SimultaneousTaps>();
    return delegate;
}

}  // namespace

// Sizes for a phone are multiplied by the phone's size factor here, while deviceValue() returns
// them as given.
double WordExplanationView::scaledValue(double tablet, double phone) {
    return DeviceTools::isPad() ? tablet : phone * DeviceTools::phoneSizeFactor();
}

double WordExplanationView::deviceValue(double tablet, double phone) {
    return DeviceTools::isPad() ? tablet : phone;
}

// The card keeps the caller's model rather than a copy, and writes to it: handleImageIsTaped()
// clears isInitAsThumbnail, and createImageView() may fill in imageAutoFitSize.
std::shared_ptr<WordExplanationView> WordExplanationView::create(
    std::shared_ptr<WordExplanationInfo> info, const gfx::Rect& frame) {
    return ui::View::make<WordExplanationView>(frame, std::move(info));
}

WordExplanationView::~WordExplanationView() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    // Drops the tap that didDoubleTap() may have left waiting on the run loop under this card's
    // pointer.
    base::RunLoop::main().cancelAll(this);
    if (audioManager_) audioManager_->clear();
}

// ---- Construction ----

void WordExplanationView::setUp() {
    ui::View::setUp();
    // The steps below read the model without testing it, so a card made without one gets the
    // defaults.
    if (!info_) info_ = std::make_shared<WordExplanationInfo>();
    uiScale_ = DeviceTools::getUIScale();
    audioManager_ = PLEAudioManager::create();
    textViewHeightLimit_ = deviceValue(240, 80);
    sizeMode_ = 0;
    explanationFontSize_ = info_->fontSize;
    createBkView();
    // Must come before createTextView(): it sets the card's frame, and the text is measured and
    // placed from that frame and the picture's.
    createImageView();
    createTextView();
    auto self = sharedAs<WordExplanationView>();
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(self, kDoubleTappedNotification, &WordExplanationView::didDoubleTap);
    center.addObserver(self, kBigSetNotification, &WordExplanationView::didSetBigImage);
}

void WordExplanationView::createImageView() {
    const std::optional<std::string> id = info_->imageId;
    std::shared_ptr<ui::ImageView> picture;
    switch (info_->imageAutoFitType) {
        case 0:
            picture = PLEUICreator::createImageViewFromCachedImagename(id);
            break;
        case 1:
            picture = PLEUICreator::createImageViewFromCachedImagename_fixedHeight(
                id, static_cast<float>(info_->imageFixHeight));
            break;
        case 2:
            picture = PLEUICreator::createImageViewFromCachedImagename_fixedWidth(
                id, static_cast<float>(info_->imageFixWidth));
            break;
        case 3:
            picture = PLEUICreator::createImageViewFromCachedImagename_inscribedImageSize(
                id, info_->imageAutoFitSize);
            break;
        case 4:
            picture = PLEUICreator::createImageViewFromCachedImagename_circumscribedSize(
                id, info_->imageAutoFitSize);
            break;
        default:
            break;
    }
    // The plain maker answers an empty 0 x 0 view for a missing file: nothing anyone could see or
    // tap, so it counts as no picture.
    if (!picture || !picture->image()) {
        gfx::Size& size = info_->imageAutoFitSize;
        if (size.width == 0 || size.height == 0) {
            const double d = scaledValue(100, 50);
            size = gfx::Size(std::max(0.0, bounds().width() - d),
                             std::max(0.0, bounds().height() - d));
        }
        picture = ui::ImageView::create(gfx::Rect(0, 0, size.width, size.height));
        picture->setBackgroundColor(gfx::Color::white());
        CommonGlobal::sharedInstance().reportUnreadablePicture(info_->imageId);
    }
    explanationImageView_ = picture;
    addSubview(picture);
    picture->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget_action(sharedAs<WordExplanationView>(),
                          &WordExplanationView::handleImageIsTaped);
    // Kept because addDoubleTap() makes this recognizer wait for the double tap, so it has to be
    // set before that call.
    singletap_ = tap;
    picture->addGestureRecognizer(tap);
    // Layout mode 1 gets neither double tap nor pinch, so such a card cannot ask for a zoom. The
    // mode is read here once; setLayoutMode() does not add or remove these recognizers later.
    if (layoutMode_ != 1) addDoubleTap();

    const double width = info_->viewWidth > 0 ? info_->viewWidth : picture->frame().width();
    setFrame(gfx::Rect(0, 0, width, info_->viewHeight));
    // The size kept here is the unzoomed one that getTransformScale() divides by;
    // setOriginalCenter() later moves only the origin.
    originalFrame_ = frame();
    // Has to follow setFrame(), since the position is worked out from the card's bounds.
    setExplanationImagePosition();
}

void WordExplanationView::setExplanationImagePosition() {
    if (!explanationImageView_) return;
    const gfx::Rect picture = explanationImageView_->frame();
    // For a picture 200 high, an offset of 30 gives a center at 30 + 100 = 130. In a card 500
    // high, an offset of -20 gives 500 - 20 - 100 = 380, which puts the picture's bottom at 480.
    const double y = info_->imageOffsetY >= 0
                         ? info_->imageOffsetY + picture.height() / 2
                         : bounds().height() + info_->imageOffsetY - picture.height() / 2;
    explanationImageView_->setCenter(gfx::Point(bounds().width() / 2, y));
}

void WordExplanationView::addDoubleTap() {
    if (!explanationImageView_) return;
    auto self = sharedAs<WordExplanationView>();
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>();
    doubleTap->setNumberOfTapsRequired(2);
    doubleTap->addTarget_action(self, &WordExplanationView::handleImageIsDoubleTaped);
    doubletap_ = doubleTap;
    // The single tap waits for the double tap to fail, or every double tap would also play.
    if (singletap_) singletap_->requireGestureRecognizerToFail(doubleTap);
    explanationImageView_->addGestureRecognizer(doubleTap);

    std::weak_ptr<WordExplanationView> weak = self;
    auto pinch = std::make_shared<ui::PinchGestureRecognizer>();
    pinch->addTarget([weak](ui::GestureRecognizer& g) {
        auto card = weak.lock();
        // Only the finished pinch counts: the card does not follow the fingers, it takes the final
        // scale and animates to one of its fixed sizes.
        if (!card || g.state() != ui::GestureRecognizerState::Ended) return;
        card->pinchEnded(static_cast<ui::PinchGestureRecognizer&>(g).scale());
    });
    explanationImageView_->addGestureRecognizer(pinch);
}

void WordExplanationView::setWordFontSize() {
    wordFontSize_ = info_->fontSize;
}

double WordExplanationView::getTextWidth() {
    return frame().width();
}

double WordExplanationView::getTransitionTextWidth() {
    return frame().width();
}

void WordExplanationView::createTextView() {
    setWordFontSize();
    const double width = getTransitionTextWidth();
    const gfx::Font font(info_->fontName, wordFontSize_);
    // The back shows the word's explanation on one line that shrinks to the width. Without an
    // explanation it shows the sentence's translation instead, wrapped over as many lines as it
    // needs within a height of 1000.
    if (!info_->explanation().empty()) {
        wordLabel_ = PLEUICreator::createLabel_frame_color_font(
            info_->explanation(), gfx::Rect(0, 0, width, 1.5 * wordFontSize_), gfx::Color::white(),
            font);
        wordLabel_->setAdjustsFontSizeToFitWidth(true);
    } else {
        wordLabel_ = PLEUICreator::createLabel_constrainedSize_color_font(
            info_->sentenceExplanation(), gfx::Size(width, 1000), gfx::Color::white(), font);
        wordLabel_->setNumberOfLines(0);
    }
    wordLabel_->setTextAlignment(gfx::TextAlignment::Center);
    wordLabel_->setUserInteractionEnabled(true);
    phoneticLabel_ = PLEUICreator::createLabel_frame_color_font(
        info_->phonetic(), gfx::Rect(0, 0, width, wordFontSize_), gfx::Color::white(),
        gfx::Font::systemFont(0.6 * wordFontSize_));
    phoneticLabel_->setTextAlignment(gfx::TextAlignment::Center);

    // The height given here is provisional; it is replaced below once both sides have been
    // measured.
    transitionTextView_ = TransitionTextView::create(
        gfx::Rect(0, 0, width + deviceValue(100, 40), deviceValue(200, 80)));
    addSubview(transitionTextView_);
    const auto& secondary = transitionTextView_->secondaryView();
    secondary->addSubview(wordLabel_);
    secondary->addSubview(phoneticLabel_);
    // The center is saved and put back so that the new bounds grow or shrink the side around the
    // same point.
    const gfx::Point faceCenter = secondary->center();
    const double faceWidth = transitionTextView_->bounds().width();
    const double faceHeight = wordLabel_->frame().height() + phoneticLabel_->frame().height();
    secondary->setBounds(gfx::Rect(0, 0, faceWidth, faceHeight));
    secondary->setCenter(faceCenter);
    // The word sits at the top of the side and the phonetic at its bottom, without a gap. At font
    // size 40 a one-line word label is 60 high and the phonetic 40, so the side is 100 high with
    // centers at 30 and 80.
    wordLabel_->setCenter(gfx::Point(faceWidth / 2, wordLabel_->frame().height() / 2));
    phoneticLabel_->setCenter(
        gfx::Point(faceWidth / 2, faceHeight - phoneticLabel_->frame().height() / 2));

    // The back must have its size by now, because setTransitionPrimaryView() makes the front at
    // least as high as the back.
    setSentencetextView();

    // The area takes the higher of the two sides, so a flip to either one has room; the model's
    // span is added on top.
    const double height = std::max(transitionTextView_->primaryView()->frame().height(),
                                   secondary->frame().height()) +
                          info_->transitionViewAdjustSpan;
    const gfx::Rect area = transitionTextView_->frame();
    transitionTextView_->setFrame(gfx::Rect(area.x(), area.y(), area.width(), height));
    setTextViewPosition();
    // Comes after the final height is set, since half of that height goes into the center.
    setExplanationTextPosition();

    // The front holds the sentence, so the flag starts true and the first tap plays the sentence
    // sound.
    showSentence_ = true;
    setSentence();
    // A thumbnail starts with its text area transparent; only the picture shows.
    if (info_->isInitAsThumbnail) transitionTextView_->setAlpha(0);
}

// Lays the sentence out at the model's full text height first, then cuts the view to the height
// its content took. Layout mode 4 keeps the fixed height, so that longer text scrolls inside it.
void WordExplanationView::setSentencetextView() {
    auto textView = ui::TextView::create(gfx::Rect(0, 0, getTextWidth(), info_->textHeight));
    textView->setEditable(false);
    textView->setBackgroundColor(gfx::Color::clear());
    sentenceTextView_ = textView;
    setSentenceTextViewText_fontSize(info_->sentenceMarkup(), info_->fontSize);
    const gfx::Size content = textView->contentSize();
    textView->setBounds(
        gfx::Rect(0, 0, content.width, layoutMode_ == 4 ? info_->textHeight : content.height));
    setTransitionPrimaryView(textView);
    // The flip depends on the sentence's translation alone: a card that has only a word
    // explanation gets no flip tap.
    if (!info_->sentenceExplanation().empty()) addAlterTap(transitionTextView_);
}

void WordExplanationView::setTransitionPrimaryView(const std::shared_ptr<ui::View>& view) {
    if (!view || !transitionTextView_) return;
    const auto& face = transitionTextView_->primaryView();
    face->addSubview(view);
    const double height =
        std::max(view->frame().height(), transitionTextView_->secondaryView()->frame().height());
    const gfx::Point center = face->center();
    face->setBounds(gfx::Rect(0, 0, face->bounds().width(), height));
    // Changing the bounds leaves the side's place to its center, so the old center is set again
    // before the view is put at the top.
    face->setCenter(center);
    view->setCenter(gfx::Point(face->bounds().width() / 2, view->frame().height() / 2));
    // Remembered for restoreSentenceFrameByView(), which returns the sentence to this top after a
    // zoom.
    originalTextViewOriginY_ = view->frame().y();
}

void WordExplanationView::setTextViewPosition() {
    if (transitionTextView_) transitionTextView_->setSubViewAlignTop();
}

gfx::Rect WordExplanationView::pictureFrame() const {
    return explanationImageView_ ? explanationImageView_->frame() : gfx::Rect();
}

void WordExplanationView::setExplanationTextPosition() {
    if (!transitionTextView_) return;
    const gfx::Rect picture = pictureFrame();
    // Puts the area's top just below the picture. On a tablet, a picture ending at 300 and an area
    // 200 high give a center at 300 + 15 + 100 = 415.
    transitionTextView_->setCenter(gfx::Point(
        picture.midX(),
        picture.maxY() + deviceValue(15, 2) + transitionTextView_->frame().height() / 2));
}

std::string WordExplanationView::filt_withFontSize(const std::string& text, double fontSize) const {
    char size[64];
    // "%f" writes six decimals, so 24 becomes "24.000000"; snprintf cuts the text at the buffer's
    // size rather than writing past it.
    std::snprintf(size, sizeof size, "%f", fontSize);
    // Course text goes in as it is: the renderer's subset is closed (nothing loads or runs), and
    // markup it does not know shows as text.
    return "<div style='font-family:" + info_->fontName + "; font-size:" + size +
           ";color:" + info_->htmlFontColor + "'><center>" + text + "</center></div>";
}

void WordExplanationView::setSentenceTextViewText_fontSize(const std::string& text,
                                                           double fontSize) {
    if (!sentenceTextView_) return;
    sentenceTextView_->setAttributedText(
        gfx::attributedStringFromHtml(filt_withFontSize(text, fontSize),
                                      gfx::Font(info_->fontName, fontSize), gfx::Color::black()));
    // The size now in use is the starting point of the shrinking loop in adjustSentenceTextView().
    sentenceFontSize_ = fontSize;
}

// Goes back to the model's font size before fitting, so repeated flips do not shrink the sentence
// a little more each time.
void WordExplanationView::setSentence() {
    setSentenceTextViewText_fontSize(info_->sentenceMarkup(), info_->fontSize);
    adjustSentenceTextView(sentenceTextView_);
}

void WordExplanationView::adjustSentenceTextView(const std::shared_ptr<ui::TextView>& textView) {
    // A card without a height has nothing to fit into.
    if (!textView || info_->viewHeight <= 0) return;
    const gfx::Rect picture = pictureFrame();
    // Read anew at every test, because each step of the loop changes both the center and the
    // height.
    auto bottom = [&] { return textView->center().y + textView->bounds().height() / 2; };
    double size = sentenceFontSize_;
    // Each step moves the sentence under the picture, so a picture whose bottom is already past
    // the card's height would keep it there at every size: the floor ends the loop.
    while (bottom() > info_->viewHeight && size - 1 >= kMinSentenceFontSize) {
        size -= 1;
        setSentenceTextViewText_fontSize(info_->sentenceMarkup(), size);
        const gfx::Size content = textView->contentSize();
        textView->setBounds(gfx::Rect(0, 0, content.width, content.height));
        textView->setCenter(
            gfx::Point(picture.midX(), picture.maxY() + 20 * uiScale_ + content.height / 2));
    }
}

// ---- Layout mode and effects ----

void WordExplanationView::setLayoutMode(int mode) {
    layoutMode_ = mode;
    bigImageWidth_ = getBigImageWidth();
    resetSentenceFrameForFourUnitViewMode(sentenceTextView_);
}

// Sets the place a zoomed card returns to. The size stays: for a 200 x 100 card, a center of (300,
// 200) gives the origin (200, 150). restoreTransform() uses the center, and getBigViewCenter() the
// edges.
void WordExplanationView::setOriginalCenter(gfx::Point center) {
    originalCenter_ = center;
    originalFrame_.origin = {center.x - originalFrame_.size.width / 2,
                             center.y - originalFrame_.size.height / 2};
}

void WordExplanationView::resetSentenceFrameForFourUnitViewMode(
    const std::shared_ptr<ui::View>& view) {
    if (!view || layoutMode_ != 4) return;
    double width = view->frame().width();
    // A scroll view takes its content's width in place of its frame's; the horizontal center is
    // kept either way.
    if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view))
        width = scroll->contentSize().width;
    const double centerX = view->center().x;
    view->setFrame(gfx::Rect(0, 0, width, info_->textHeight));
    view->setCenter(gfx::Point(centerX, info_->textHeight / 2));
}

void WordExplanationView::setImageEffect() {
    if (!explanationImageView_) return;
    if (layoutMode_ != 1)
        PLEUICreator::makeRoundCorner_withView(kCornerRadius, explanationImageView_);
    // Removing the old reflection first lets this be called again without stacking a second one.
    if (reflectImageView_) reflectImageView_->removeFromSuperview();
    reflectImageView_ =
        PLEUICreator::createReflectedImageView_withHeight(explanationImageView_, 80);
    if (reflectImageView_) {
        PLEUICreator::makeRoundCorner_withView(kCornerRadius, reflectImageView_);
        reflectImageView_->setAlpha(0.3);
        insertSubview_belowSubview(reflectImageView_, explanationImageView_);
    }
    // The text area goes back on top, so that neither the picture nor its reflection covers it.
    if (transitionTextView_) bringSubviewToFront(transitionTextView_);
}

// ---- Taps, flips and sounds ----

void WordExplanationView::postWithSelf(const char* name) {
    base::NotificationCenter::defaultCenter().post(
        name, base::Value(),
        base::Value::dictionary({{kObjectKey, base::Value(std::shared_ptr<base::Object>(
                                                  sharedAs<WordExplanationView>()))}}));
}

void WordExplanationView::handleImageIsTaped() {
    // The first tap on a thumbnail only reports itself and plays nothing. Clearing the flag in the
    // shared model makes the next tap an ordinary one.
    if (info_->isInitAsThumbnail) {
        info_->isInitAsThumbnail = false;
        base::NotificationCenter::defaultCenter().post(kTappedNotification);
        return;
    }
    if (info_->hasAnimation) {
        const float offset = static_cast<float>(scaledValue(20, 10));
        PelinorAnimator::jump_withOffset_jumpTimes(explanationImageView_, offset, 2);
        // The negative offset sends the reflection the opposite way to the picture, as a mirror
        // image would move.
        PelinorAnimator::jump_withOffset_jumpTimes(reflectImageView_, -offset, 2);
    }
    playSound();
}

void WordExplanationView::playSound() {
    saveLearningRecord();
    if (showSentence_)
        playSentenceSound();
    else
        playWordSound();
}

void WordExplanationView::playSentenceSound() {
    audioManager_->playResourceSound(info_->sentenceSoundId);
}

void WordExplanationView::playWordSound() {
    audioManager_->playResourceSound(info_->soundId);
}

// Runs at every sound and every accepted flip; nothing here checks whether the word was recorded
// before.
void WordExplanationView::saveLearningRecord() {
    // The model keeps "" for a missing text; with neither there is nothing to record.
    if (info_->word().empty() && info_->sentence().empty()) return;
    WordsLearningRecorder::sharedInstance()->saveWordInfo(base::Value::dictionary(
        {{"word", base::Value(info_->word())}, {"sentence", base::Value(info_->sentence())}}));
}

void WordExplanationView::addAlterTap(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget_action(sharedAs<WordExplanationView>(), &WordExplanationView::alter);
    tap->setDelegate(simultaneousTaps());
    view->addGestureRecognizer(tap);
}

void WordExplanationView::alter() {
    if (!transitionTextView_) return;
    // A flip asked for mid-flip is dropped by the text area; the face flag must not move then,
    // or the sound would stop matching the face on show.
    if (transitionTextView_->isFlipping()) return;
    saveLearningRecord();
    showSentence_ = !showSentence_;
    // The sentence is set and fitted again before its side turns to the front.
    if (showSentence_) setSentence();
    transitionTextView_->horizontalFlipWithCompletion({});
}

// ---- Zoom ----

void WordExplanationView::handleImageIsDoubleTaped() {
    sizeMode_ = sizeMode_ == 1 ? 0 : 1;
    postWithSelf(kDoubleTappedNotification);
}

// A closing pinch takes a big card home, while a final scale of 1 or more asks for the big size.
void WordExplanationView::pinchEnded(double scale) {
    if (scale < 1) {
        if (sizeMode_ == 1) sizeMode_ = 0;
    } else if (sizeMode_ != 1) {
        sizeMode_ = 1;
    }
    postWithSelf(kDoubleTappedNotification);
}

void WordExplanationView::didDoubleTap(const base::Notification& notification) {
    auto poster = notification.userInfo.get(kObjectKey).objectAs<WordExplanationView>();
    if (!poster) return;
    if (poster->sizeMode() == 0) {
        // Every card of the page goes home, the shrunk ones too.
        sizeMode_ = 0;
        restoreTransform();
        return;
    }
    // Only the poster grows now. The other cards wait for the second notification, since their
    // places depend on the big card's new frame.
    if (poster.get() != this) return;
    const double width = frame().width();
    if (width <= 0) return;
    sizeMode_ = 1;
    // frame() already includes the present transform, and the factor is multiplied onto it. A card
    // 300 wide, shrunk to 150, with a big width of 600 gets 600 / 150 = 4, and 0.5 x 4 = 2 is its
    // new scale.
    const double s = bigImageWidth_ / width;
    std::weak_ptr<WordExplanationView> weak = sharedAs<WordExplanationView>();
    ui::View::animate(
        kZoomDuration,
        [this, s] {
            setTransform(transform().scaled(s, s));
            setCenter(getBigViewCenter());
            // Posted only after the transform and center are set: the other cards read this card's
            // frame to find their places beside it.
            postWithSelf(kBigSetNotification);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->resetSentenceFrameWhenZoomedIn();
            // The enlarged card then acts as if tapped, normally playing its sound. The card's
            // pointer is passed as owner so that the destructor can cancel the call.
            base::RunLoop::main().postDelayed(
                kTapAfterZoom,
                [weak] {
                    if (auto card = weak.lock()) card->handleImageIsTaped();
                },
                self.get());
        });
}

void WordExplanationView::didSetBigImage(const base::Notification& notification) {
    auto poster = notification.userInfo.get(kObjectKey).objectAs<WordExplanationView>();
    // The big card hears its own announcement and must not shrink itself.
    if (!poster || poster.get() == this) return;
    sizeMode_ = 2;
    ui::View::animate(kZoomDuration, [this, poster] {
        const double s = getSmallViewScale();
        // A factor of zero or less, or one that is not finite, would spoil the transform, so the
        // card then keeps its size and only moves.
        if (s > 0 && std::isfinite(s)) setTransform(transform().scaled(s, s));
        // Comes after the scaling, because the place is worked out from the shrunk frame.
        setCenter(getSmallViewCenter(*poster));
    });
}

// Drops every scaling at once and returns to the center given to setOriginalCenter(), so the sizes
// a card went through leave no rounding behind. The sentence gets its own frame back only when the
// movement has ended.
void WordExplanationView::restoreTransform() {
    std::weak_ptr<WordExplanationView> weak = sharedAs<WordExplanationView>();
    ui::View::animate(
        kZoomDuration,
        [this] {
            setTransform(gfx::AffineTransform::identity());
            setCenter(originalCenter_);
        },
        [weak](bool) {
            if (auto self = weak.lock()) self->restoreSentenceFrame();
        });
}

double WordExplanationView::getBigImageWidth() const {
    auto parent = superview();
    if (!parent) return 0;
    // On a tablet, a parent 1000 wide gives a big width of 500 in mode 3 and 600 in the other
    // modes.
    const double factor = layoutMode_ == 3 ? deviceValue(0.5, 0.3) : deviceValue(0.6, 0.4);
    return parent->frame().width() * factor;
}

gfx::Point WordExplanationView::getBigViewCenter() const {
    auto parent = superview();
    if (!parent) return center();
    const gfx::Rect p = parent->frame();
    const double big = bigImageWidth_;
    double y = p.height() / 2;
    if (layoutMode_ == 3) {
        // The outer cards keep their outer edge and grow inwards. With a big width of 500, a first
        // card starting at 50 gets its center at 300, and a last card ending at 950 gets 700; the
        // middle card keeps its center.
        if (index_ == 0) return {originalFrame_.x() + big / 2, y};
        if (index_ == 1) return {originalCenter_.x, y};
        if (index_ == 2) return {originalFrame_.maxX() - big / 2, y};
    } else if (layoutMode_ == 2) {
        if (index_ == 0) return {originalFrame_.x() + big / 2, y};
        if (index_ == 1) return {originalFrame_.maxX() - big / 2, y};
    } else if (DeviceTools::isPhone()) {
        y = p.height() * (layoutMode_ == 4 ? 0.49 : 0.65);
    }
    // The other modes, and an index the branches above do not name, put the big card at a fixed
    // distance from the left.
    return {deviceValue(80, 120) + big / 2, y};
}

double WordExplanationView::getSmallViewScale() const {
    auto parent = superview();
    const gfx::Rect f = frame();
    if (!parent) return 1;
    const gfx::Rect p = parent->frame();
    // Mode 4 stacks the small cards, so their height decides; in the other modes it is the width.
    // The factor is relative to the present frame: for a target of 150, a card 300 wide gets 0.5,
    // and one already shrunk to 150 gets 1.
    if (layoutMode_ == 4) return f.height() > 0 ? p.height() * 0.2 / f.height() : 1;
    const double target = p.width() * (layoutMode_ == 3 ? 0.15 : 0.2);
    return f.width() > 0 ? target / f.width() : 1;
}

gfx::Point WordExplanationView::getSmallViewCenter(const WordExplanationView& bigView) const {
    auto parent = superview();
    if (!parent) return {};
    const gfx::Rect p = parent->frame();
    const gfx::Rect f = frame();
    if (layoutMode_ == 4) {
        // Cards after the big one move up a row, so its place leaves no hole. With card 1 big,
        // card 3 takes row 2; in a parent 700 high at scale 1 its center is at 150 + 2 x (140 +
        // 20) = 470.
        const int r = index_ > bigView.index() ? index_ - 1 : index_;
        return {p.width() - f.width() / 2 - 40 * uiScale_,
                150 * uiScale_ + r * (p.height() * 0.2 + 20 * uiScale_)};
    }
    if (layoutMode_ == 3)
        return getSmallImageCenterByBigImaeFrame_centerY_imageSpan_imageWidth_refIndex(
            bigView.frame(), p.height() - deviceValue(60, 50) - f.height() / 2, 20,
            p.width() * 0.15, bigView.index());
    if (layoutMode_ == 2)
        return getSmallImageCenterByBigImaeFrame_centerY_imageSpan_imageWidth_refIndex(
            bigView.frame(), p.height() - deviceValue(80, 60) - f.height() / 2, 40, p.width() * 0.2,
            bigView.index());
    return {};
}

gfx::Point
WordExplanationView::getSmallImageCenterByBigImaeFrame_centerY_imageSpan_imageWidth_refIndex(
    const gfx::Rect& bigFrame, double centerY, double imageSpan, double imageWidth,
    int refIndex) const {
    // n counts places away from the big card and is at least 1 for another index. With width 150,
    // span 20 and a big card ending at 550, the next card's center is at 550 + 75 + 20 = 645 and
    // the one after it at 550 + 225 + 40 = 815, which leaves 20 between neighbors.
    const int n = std::abs(index_ - refIndex);
    const double l = imageWidth * (n - 0.5);
    const double x = index_ < refIndex ? bigFrame.x() - (l + n * imageSpan)
                                       : bigFrame.maxX() + l + n * imageSpan;
    return {x, centerY};
}

void WordExplanationView::resetViewFrameWithView_heightLimit(const std::shared_ptr<ui::View>& view,
                                                             double limit) {
    // Only ever lowers the height: a view within the limit keeps its frame, including its
    // position.
    if (!view || view->frame().height() <= limit) return;
    const double centerX = view->center().x;
    view->setFrame(gfx::Rect(0, 0, view->frame().width(), limit));
    view->setCenter(gfx::Point(centerX, limit / 2));
}

// The limit is set on the unscaled view, so on screen it grows with the card's zoom.
void WordExplanationView::resetSentenceFrameWhenZoomedIn() {
    resetViewFrameWithView_heightLimit(sentenceTextView_, 60 * uiScale_);
}

void WordExplanationView::restoreSentenceFrame() {
    restoreSentenceFrameByView(sentenceTextView_);
}

void WordExplanationView::restoreSentenceFrameByView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    if (layoutMode_ == 4) {
        resetSentenceFrameForFourUnitViewMode(view);
        return;
    }
    // Fits the text view to its text again, up to the normal limit, because the zoom had cut its
    // height.
    if (std::dynamic_pointer_cast<ui::ScrollView>(view))
        PLECommonTools::sizeToFitForTextView_withHeightLimit(
            view, static_cast<float>(textViewHeightLimit_));
    const double faceWidth = view->superview() ? view->superview()->bounds().width() : 0;
    const gfx::Rect f = view->frame();
    // Centered on its side again: a view 400 wide on a side 500 wide starts at x = 50.
    view->setFrame(
        gfx::Rect((faceWidth - f.width()) / 2, originalTextViewOriginY_, f.width(), f.height()));
}

// ---- Shared-picture transition ----

std::shared_ptr<ui::ImageView> WordExplanationView::getImageView(const std::string& imageId) {
    return info_->imageId == imageId ? explanationImageView_ : nullptr;
}

double WordExplanationView::getTransformScale() const {
    // A result of 0 means there is no original width to compare with; getTransitionInfo() then
    // reports unscaled values.
    if (originalFrame_.width() <= 0) return 0;
    return frame().width() / originalFrame_.width();
}

// Describes where this card shows the picture, for another card to move its own copy there. The
// picture's frame is in the card's unscaled coordinates, so the card's zoom is applied: at 1.5, a
// center of (200, 150) becomes (300, 225) and a size of 200 x 100 becomes 300 x 150.
std::shared_ptr<TransitionInfo> WordExplanationView::getTransitionInfo(const std::string& imageId) {
    auto picture = getImageView(imageId);
    if (!picture) return nullptr;
    auto result = std::make_shared<TransitionInfo>();
    result->sourceImageId = imageId;
    const double s = getTransformScale();
    const gfx::Point c = picture->center();
    const gfx::Rect f = picture->frame();
    if (s > 0) {
        result->targetCenter = gfx::Point(c.x * s, c.y * s);
        result->targetRect = gfx::Rect(0, 0, f.width() * s, f.height() * s);
    } else {
        result->targetCenter = c;
        result->targetRect = f;
    }
    result->targetAngle = 0;
    result->layoutMode = layoutMode_;
    return result;
}

void WordExplanationView::transition(const TransitionInfo& info, const std::string& imageId) {
    auto picture = getImageView(imageId);
    if (!picture) return;
    const gfx::Rect f = picture->frame();
    if (f.width() <= 0 || f.height() <= 0) return;
    const double rw = info.targetRect.width() / f.width();
    const double rh = info.targetRect.height() / f.height();
    // One factor for both directions keeps the picture's proportions. For a 200 x 100 picture and
    // a 300 x 120 target the ratios are 1.5 and 1.2: the smaller gives 240 x 120, which fits
    // inside, and the larger 300 x 150, which covers.
    double factor = std::min(rw, rh);
    // Cards of three and four crop their pictures to their cells: cover the cell, don't fit it.
    if ((layoutMode_ == 1 || layoutMode_ == 2) && (info.layoutMode == 3 || info.layoutMode == 4))
        factor = std::max(rw, rh);
    // The ratios come from the present frame, so the factor is added to the transform already
    // there instead of replacing it.
    picture->setTransform(picture->transform().scaled(factor, factor));
    picture->setCenter(info.targetCenter);
    picture->setTransform(picture->transform().rotated(info.targetAngle));
}
