/*
 * Drives a tappable character through showing, flipping and hiding a speech bubble. The factories
 * construct the object and then place its avatar; a tap builds the strip and text, moves the
 * avatar in an animation, and reveals and speaks the text when that animation ends. Hiding runs
 * the way back and drops the views. Blocks that outlive a bubble compare their captured views with
 * textView_ and bkView_ to tell whether it is still the current one. refWidth_ carries the width
 * of the visible face to the layout code, so it has to be set before positioning.
 */
#include "DialogueAvatar.h"

#include <algorithm>

#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/Common/widgets/TransitionTextView.h"
#include "src/Common/widgets/UIView_WithGesture.h"
#include "src/media/PLEAudioManager.h"
#include "ui/ImageView.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"

namespace {
namespace dialogue_avatar {

// The model's alignment codes, as the course data writes them.
gfx::TextAlignment alignmentOfCode(std::int32_t code) {
    // Code 0 and unlisted numbers end up as Left. The value -1 is replaced by the default for the
    // avatar's type before this is called.
    switch (code) {
        case 1:
            return gfx::TextAlignment::Center;
        case 2:
            return gfx::TextAlignment::Right;
        case 3:
            return gfx::TextAlignment::Justified;
        case 4:
            return gfx::TextAlignment::Natural;
        default:
            return gfx::TextAlignment::Left;
    }
}

// Used by both the voice jump and the drum jump. At two steps a jump, the eight rounds in
// settleAvatar cover up to four jumps; raise that limit along with kJumpTimes if it goes beyond.
constexpr double kJumpOffset = 10;
constexpr int kJumpTimes = 2;

}  // namespace dialogue_avatar
}  // namespace

std::shared_ptr<DialogueAvatar> DialogueAvatar::initWithType_parentView_info(
    std::int64_t type, const std::shared_ptr<ui::View>& parentView,
    std::shared_ptr<DialogueAvatarInfo> info) {
    return initWithType_parentView_info_scale(type, parentView, std::move(info),
                                              kDefaultAvatarScale);
}

std::shared_ptr<DialogueAvatar> DialogueAvatar::initWithType_parentView_info_scale(
    std::int64_t type, const std::shared_ptr<ui::View>& parentView,
    std::shared_ptr<DialogueAvatarInfo> info, double scale) {
    // Set-up is a second step because it calls shared_from_this, which works only once a
    // shared_ptr owns the object, so not in the constructor. An object constructed directly has no
    // avatar view yet.
    auto avatar = std::make_shared<DialogueAvatar>(type, parentView, std::move(info), scale);
    avatar->setUpAvatar(scale);
    return avatar;
}

// A null info becomes an empty record, so the other methods read info_ without a check. The page
// is held weakly, which is why each method locks it and copes with its absence.
DialogueAvatar::DialogueAvatar(std::int64_t type, const std::shared_ptr<ui::View>& parentView,
                               std::shared_ptr<DialogueAvatarInfo> info, double scale)
    : type_(type),
      parentView_(parentView),
      info_(info ? std::move(info) : DialogueAvatarInfo::create()),
      initAvatarScale_(scale) {}

DialogueAvatar::~DialogueAvatar() {
    // The avatar takes its own views with it. The shared audio helper stays as it is: its
    // recording and music belong to the rest of the app.
    if (avatar_) avatar_->removeFromSuperview();
    // These two are null before the first bubble and again after a finished hide.
    if (textView_) textView_->removeFromSuperview();
    if (bkView_) bkView_->removeFromSuperview();
}

void DialogueAvatar::setUpAvatar(double scale) {
    isContentShowed_ = false;
    avatar_ = PLEUICreator::createImageViewFromImagename_use2X(info_->avatarImage, true);
    if (!avatar_) avatar_ = ui::ImageView::create(gfx::Rect{});
    // The scale is applied before the frame is read, so the corner position is worked out from the
    // size as shown.
    setAvatarScale(scale);
    auto parent = parentView_.lock();
    if (parent) parent->addSubview(avatar_);
    const double W = parent ? parent->bounds().width() : 0;
    const double H = parent ? parent->bounds().height() : 0;
    const gfx::Size size = avatar_->frame().size;
    // Puts the avatar flush in its corner. With a frame of 100 by 150 on a page of 1024 by 768,
    // type 0 is centred at (974, 75) and type 1 at (50, 693). hideContent returns to this point.
    originalCenter_ = type_ != 0 ? gfx::Point{size.width / 2, H - size.height / 2}
                                 : gfx::Point{W - size.width / 2, size.height / 2};
    avatar_->setCenter(originalCenter_);
    std::weak_ptr<DialogueAvatar> weak = shared_from_this();
    // The block holds the object weakly, since the object itself owns avatar_ and a strong capture
    // could keep both alive.
    UIView_WithGesture::whenTapped(avatar_, [weak] {
        if (auto self = weak.lock()) self->whenAvatarTapped();
    });
}

void DialogueAvatar::settleAvatar() {
    // A jump in progress goes on step by step from each step's end, also when that step is cut
    // short. Cutting it short inside another animation block would start the next step from
    // within that block, so the steps are run out here first (two jumps are four steps).
    for (int step = 0; step < 8 && avatar_->layerRef().hasAnimations(); ++step)
        avatar_->layerRef().removeAllAnimations();
}

// Sets an absolute scale instead of multiplying the current one: going from 0.5 to 0.8 gives 0.8,
// not 0.4.
void DialogueAvatar::setAvatarScale(double scale) {
    avatar_->setTransform(gfx::AffineTransform::makeScale(scale, scale));
}

void DialogueAvatar::whenAvatarTapped() {
    // The flag turns true as soon as showAnimation starts, so a second tap during the move speaks
    // the sentence and does not build another bubble.
    if (isContentShowed_) {
        playVoice();
    } else {
        showAnimation();
    }
}

void DialogueAvatar::showAnimation() {
    auto parent = parentView_.lock();
    // Without a page nothing has changed yet: the delegate is not told and the flag stays false,
    // so a later tap may try again.
    if (!parent) return;
    if (auto d = delegate_.lock()) d->willDialogueContentShow();
    isContentShowed_ = true;
    textView_ = createDialogueTextViewWithAvatarType(type_);
    textView_->setAlpha(0);
    // The strip and text were added to the page after the avatar and would otherwise cover it.
    parent->bringSubviewToFront(avatar_);

    std::weak_ptr<DialogueAvatar> weak = shared_from_this();
    // Remembers which bubble this run belongs to; the completion compares it with textView_.
    auto text = textView_;
    settleAvatar();
    ui::View::animate(
        kMoveSeconds,
        [weak, text] {
            auto self = weak.lock();
            if (!self) return;
            // The scale comes first because setAvatarPosition reads the avatar's frame size.
            self->setAvatarScale(self->avatarShowScale_);
            self->setAvatarPosition(text);
        },
        [weak, text](bool) {
            auto self = weak.lock();
            // The bubble may have been put back meanwhile (this animation then ends early, inside
            // the one putting it back); a new one speaks for itself.
            if (!self || !self->isContentShowed_ || self->textView_ != text) return;
            text->setAlpha(1);
            PelinorAnimator::revealFromLeftByView_duration(text, float(kRevealSeconds));
            self->playVoice();
            if (auto d = self->delegate_.lock()) d->didDialogueContentShowed();
        });

    // The recogniser is made on the first show and kept for later ones, so repeated shows do not
    // stack swipes on the avatar.
    if (!swipe_) {
        swipe_ = std::make_shared<ui::SwipeGestureRecognizer>();
        swipe_->setDirection(type_ != 0 ? ui::SwipeDirection::Down : ui::SwipeDirection::Up);
        swipe_->addTarget_action(shared_from_this(), &DialogueAvatar::handleSwipe);
        swipe_->setDelegate(
            std::static_pointer_cast<ui::GestureRecognizerDelegate>(shared_from_this()));
        avatar_->addGestureRecognizer(swipe_);
    }
}

std::shared_ptr<ui::View> DialogueAvatar::createDialogueTextViewWithAvatarType(std::int64_t type) {
    auto parent = parentView_.lock();
    const double W = parent ? parent->bounds().width() : 0;
    auto transition = TransitionTextView::create({0, 0, W - spaceWidthForAvatar_, 100});
    transition->setUserInteractionEnabled(true);

    // The last argument is only the default by type; a textAlignment other than -1 in the info
    // overrides it.
    sentenceTextView_ = createDialogueTextView_text_font_textAlignment(
        type, info_->sentence, gfx::Font(kFontName, kSentenceFontSize),
        type == 1 ? 0 /* left */ : 2 /* right */);
    // The bubble opens on the sentence, so its width is the one the layout below uses.
    refWidth_ = sentenceTextView_->bounds().width();
    explanationTextView_.reset();
    if (!info_->explanation.empty()) {
        explanationTextView_ = createDialogueTextView_text_font_textAlignment(
            type, info_->explanation, gfx::Font(kFontName, kExplanationFontSize),
            type == 1 ? 0 : 2);
    }

    // The extra 10 leaves 5 above and below the text, which is centred on the strip: a text 90
    // high gets a strip of 100.
    bkView_ = ui::View::create({0, 0, W, sentenceTextView_->bounds().height() + 10});
    bkView_->setBackgroundColor(gfx::Color::clear());
    PLEUICreator::createBlurBackgroundWithView_alpha(bkView_, 0.7);
    bkView_->setUserInteractionEnabled(true);
    if (parent) parent->addSubview(bkView_);

    std::weak_ptr<DialogueAvatar> weak = shared_from_this();
    if (explanationTextView_) {
        transitionView_ = transition;
        auto sentence = sentenceTextView_;
        auto explanation = explanationTextView_;
        const auto& front = transition->primaryView();
        const auto& back = transition->secondaryView();
        front->setFrame(sentence->bounds());
        back->setFrame(explanation->bounds());
        front->addSubview(sentence);
        back->addSubview(explanation);
        gfx::Rect frame = transition->frame();
        // Both faces share one card, so it takes the height of the taller one. With faces 90 and
        // 130 high the card is 130, while the strip follows the visible face.
        frame.size.height = std::max(sentence->bounds().height(), explanation->bounds().height());
        transition->setFrame(frame);
        if (parent) parent->addSubview(transition);
        setPositionsByTransitonVIew_bkView_textView_avatarType(transition, bkView_, sentence, type);
        // The tapped text views sit inside the card, so a strong capture of the card in their
        // blocks could form a cycle.
        std::weak_ptr<TransitionTextView> weakTransition = transition;
        UIView_WithGesture::whenTapped(sentence, [weak, weakTransition] {
            auto self = weak.lock();
            auto card = weakTransition.lock();
            // Taps during a flip are dropped, so the width and strip height cannot change to the
            // other face halfway through.
            if (!self || !card || card->isFlipping()) return;
            // Set before the call, because the positioning inside it reads refWidth_ for the face
            // about to appear.
            self->refWidth_ = self->explanationTextView_->bounds().width();
            self->handleTextViewTapped_transitionView_textView(
                self->explanationTextView_->bounds().height() + 10, card,
                self->explanationTextView_);
        });
        UIView_WithGesture::whenTapped(explanation, [weak, weakTransition] {
            auto self = weak.lock();
            auto card = weakTransition.lock();
            if (!self || !card || card->isFlipping()) return;
            self->refWidth_ = self->sentenceTextView_->bounds().width();
            self->handleTextViewTapped_transitionView_textView(
                self->sentenceTextView_->bounds().height() + 10, card, self->sentenceTextView_);
        });
        return transition;
    }

    // A bubble without explanation has no card, so one left from an earlier bubble is let go.
    transitionView_.reset();
    UIView_WithGesture::whenTapped(bkView_, [weak] {
        auto self = weak.lock();
        if (!self) return;
        PelinorAnimator::jump_withOffset_jumpTimes(self->avatar_, dialogue_avatar::kJumpOffset,
                                                   dialogue_avatar::kJumpTimes);
        PLEAudioManager::sharedInstance()->playSound_mutedBySystem(kDrumSound, false);
    });
    // Added after the strip so that the text lies in front of it.
    if (parent) parent->addSubview(sentenceTextView_);
    setPositionsByTransitonVIew_bkView_textView_avatarType(nullptr, bkView_, sentenceTextView_,
                                                           type);
    return sentenceTextView_;
}

std::shared_ptr<ui::TextView> DialogueAvatar::createDialogueTextView_text_font_textAlignment(
    std::int64_t type, const std::string& text, const gfx::Font& font, std::int32_t textAlignment) {
    auto parent = parentView_.lock();
    const double W = parent ? parent->bounds().width() : 0;
    // Leaves room for the avatar and a margin. On a page 1024 wide, type 0 gets 904 and type 1
    // gets 864. With the page gone the result is negative, and the clamp below makes it 0.
    double width = W - spaceWidthForAvatar_ - 20;
    if (type == 1) width -= 40;
    auto view = ui::TextView::create({0, 0, std::max(0.0, width), 10});
    const std::int32_t code = info_->textAlignment != -1 ? info_->textAlignment : textAlignment;
    view->setTextAlignment(dialogue_avatar::alignmentOfCode(code));
    view->setFont(font);
    view->setText(text);
    view->setTextColor(gfx::Color::white());
    view->setBackgroundColor(gfx::Color::clear());
    view->setEditable(false);
    view->setSelectable(false);
    // The text view's own tap (caret and selection) would win over the bubble's tap that flips it.
    for (const auto& recognizer : view->gestureRecognizers())
        if (std::dynamic_pointer_cast<ui::TapGestureRecognizer>(recognizer))
            recognizer->setEnabled(false);
    view->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(shared_from_this()));
    // Fitting comes after font and text, since the size depends on both. Callers take the strip's
    // height and refWidth_ from the resulting bounds.
    PLECommonTools::sizeToFitForTextView_withHeightLimit(view, 0);
    PLEUICreator::addShadowToView_withColor(view, gfx::Color::black());
    view->setUserInteractionEnabled(true);
    return view;
}

void DialogueAvatar::setPositionsByTransitonVIew_bkView_textView_avatarType(
    const std::shared_ptr<TransitionTextView>& transitionView,
    const std::shared_ptr<ui::View>& bkView, const std::shared_ptr<ui::View>& textView,
    std::int64_t type) {
    auto parent = parentView_.lock();
    if (!parent || !bkView) return;
    const double W = parent->bounds().width(), H = parent->bounds().height();
    if (transitionView) transitionView->setSubViewToCenter();
    // The conditional yields a new shared_ptr, and binding it to a const reference keeps it alive
    // to the end of the function.
    const auto& placed =
        transitionView ? std::static_pointer_cast<ui::View>(transitionView) : textView;
    const double stripHeight = bkView->bounds().height();
    // The text starts 100 from the avatar's side. At refWidth_ 600 on a page 1024 wide, type 1 is
    // centred at x 400 (100 to 700) and the other side at 624 (324 to 924). The strip touches its
    // page edge: 100 high on a page of 768, its centre is at y 718 or 50.
    if (type == 1) {
        bkView->setCenter({W / 2, H - stripHeight / 2});
        if (placed) placed->setCenter({100 + refWidth_ / 2, bkView->center().y});
    } else {
        bkView->setCenter({W / 2, stripHeight / 2});
        if (placed) placed->setCenter({W - (100 + refWidth_ / 2), bkView->center().y});
    }
}

void DialogueAvatar::setAvatarPosition(const std::shared_ptr<ui::View>& view) {
    auto parent = parentView_.lock();
    if (!parent || !view) return;
    const double W = parent->bounds().width();
    const gfx::Size size = avatar_->frame().size;
    const gfx::Rect frame = view->frame();
    if (type_ != 0) {
        // Lines the avatar's top up with the view's top, flush with the left page edge.
        avatar_->setCenter({size.width / 2, frame.minY() + size.height / 2});
    } else {
        // The vertical centre works out as the view's bottom minus 36: a view from 0 to 100 gives
        // 64. Horizontally a gap of 20 stays at the right edge.
        avatar_->setCenter({W - size.width / 2 - 20, frame.midY() + frame.height() / 2 - 36});
    }
}

void DialogueAvatar::handleTextViewTapped_transitionView_textView(
    double height, const std::shared_ptr<TransitionTextView>& transitionView,
    const std::shared_ptr<ui::TextView>& textView) {
    auto parent = parentView_.lock();
    if (!parent || !transitionView || !bkView_) return;
    // The flip starts first and runs alongside the strip's resize below, which does not wait for
    // it.
    transitionView->horizontalFlipWithCompletion(nullptr);
    std::weak_ptr<DialogueAvatar> weak = shared_from_this();
    auto strip = bkView_;
    const double H = parent->bounds().height();
    settleAvatar();
    ui::View::animate(kMoveSeconds, [weak, strip, transitionView, textView, height, H] {
        auto self = weak.lock();
        if (!self) return;
        gfx::Rect frame = strip->frame();
        frame.size.height = height;
        // The strip keeps the page edge it hangs from.
        if (self->type_ != 0) frame.origin.y = H - height;
        // The order matters: positioning reads the strip's new height, and the avatar is then
        // placed against the strip's final frame. For type 1, growing from 100 to 140 on a page of
        // 768 moves the top from 668 to 628.
        strip->setFrame(frame);
        self->setPositionsByTransitonVIew_bkView_textView_avatarType(transitionView, strip,
                                                                     textView, self->type_);
        self->setAvatarPosition(strip);
    });
}

void DialogueAvatar::handleSwipe(ui::GestureRecognizer&) {
    hideContent();
}

void DialogueAvatar::hideContent() {
    // Cleared before settleAvatar, so that a show animation cut short there finds the flag false
    // in its completion and neither reveals nor speaks.
    isContentShowed_ = false;
    // Local copies let both blocks finish on these views even if the object goes away or opens a
    // new bubble meanwhile.
    auto avatar = avatar_;
    auto text = textView_;
    auto strip = bkView_;
    const gfx::Point center = originalCenter_;
    const double scale = initAvatarScale_;
    settleAvatar();
    ui::View::animate(
        kMoveSeconds,
        [avatar, text, strip, center, scale] {
            avatar->setCenter(center);
            avatar->setTransform(gfx::AffineTransform::makeScale(scale, scale));
            if (text) text->setAlpha(0);
            if (strip) strip->setAlpha(0);
        },
        [weak = std::weak_ptr<DialogueAvatar>(shared_from_this()), avatar, text, strip,
         center](bool) {
            if (text) text->removeFromSuperview();
            if (strip) strip->removeFromSuperview();
            avatar->setCenter(center);
            auto self = weak.lock();
            if (!self) return;
            // Only the members that still point to the hidden views are cleared; a bubble opened
            // during the hide keeps its own.
            if (self->textView_ == text) self->textView_.reset();
            if (self->bkView_ == strip) self->bkView_.reset();
        });
}

void DialogueAvatar::playVoice() {
    // Does not look at isContentShowed_, so a direct call speaks and jumps with the bubble closed
    // too.
    PLEAudioManager::sharedInstance()->playResourceSound(info_->soundId);
    PelinorAnimator::jump_withOffset_jumpTimes(avatar_, dialogue_avatar::kJumpOffset,
                                               dialogue_avatar::kJumpTimes);
}

bool DialogueAvatar::textViewShouldBeginEditing(ui::TextView&) {
    return false;
}

bool DialogueAvatar::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(
    ui::GestureRecognizer&, ui::GestureRecognizer&) {
    return false;
}
