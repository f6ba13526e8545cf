/*
 * Builds a word card around a picture and a sentence panel, and moves that panel over the card's
 * edge. The set-up gathers sentences and sounds in two parallel lists, hangs the background, the
 * text area and the step buttons in the panel, and parks it out of sight. alterInfo slides it in
 * or out by showExplanation_, while plus and minus move currentSentenceIndex_ and rebuild text,
 * frames and buttons through resetSentence. playSentenceSound reads the same index, so sound and
 * text stay together. The delegate gets the panel's place when it slides in and after a step, and
 * hears when it leaves.
 */
#include "src/templates/teacher/SingleWordExplanationView.h"

#include "src/Common/tools/StringTools.h"

#include <algorithm>

#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "src/Common/state/SettingInfoManager.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/Common/widgets/TransitionTextView.h"
#include "src/media/PLEAudioManager.h"
#include "src/pages/GestureManager.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"
#include "ui/Touch.h"

namespace {

constexpr double kButtonFade = 0.5;
constexpr double kRevealDuration = 0.4;

// A stepping button from its bundle picture at half size. Without the picture it would be an
// invisible 0 x 0 control, so it falls back to a plain sign the teacher can still see and tap.
std::shared_ptr<ui::Button> makeStepButton(const char* picture, const char* sign,
                                           ui::Control::Action action) {
    auto button = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        picture, picture, std::move(action), true);
    if (button->frame().isEmpty()) {
        const double side = WordExplanationView::deviceValue(44, 30);
        button->setFrame(gfx::Rect(0, 0, side, side));
        button->setTitle_forState(std::string(sign), ui::ControlState::Normal);
        button->setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
    }
    // The shrink covers the picture and the fallback sign alike.
    if (DeviceTools::isPhone()) button->setTransform(gfx::AffineTransform::makeScale(0.86, 0.86));
    return button;
}

}  // namespace

std::shared_ptr<SingleWordExplanationView> SingleWordExplanationView::create(
    std::shared_ptr<WordExplanationInfo> info, const gfx::Rect& frame,
    std::weak_ptr<SingleWordExplanationViewDelegate> delegate) {
    return ui::View::make<SingleWordExplanationView>(frame, std::move(info), std::move(delegate));
}

// ---- Construction ----

void SingleWordExplanationView::setUp() {
    // The base set-up must come first: the code below reads transitionTextView_ and
    // explanationImageView_, which this method does not create.
    WordExplanationWithMenuView::setUp();
    showSentence_ = true;
    // A value of 1 puts the panel at the top edge, any other value at the bottom. It has to be
    // read before panelHiddenCenter is used below.
    wordsDisplayPosition_ =
        static_cast<int>(SettingInfoManager::sharedInstance().wordDisplayPosition());
    // The two lists run in parallel: one index names a sentence and its sound, so every push to
    // one needs a push to the other.
    sentenceList_.clear();
    sentenceVoiceList_.clear();
    auto self = sharedAs<SingleWordExplanationView>();

    if (!info_->sentence().empty()) {
        sentenceList_.push_back(info_->sentence());
        sentenceVoiceList_.push_back(info_->sentenceSoundId);

        // The 20 extra points leave 10 below the text, set by setExplanationTextPosition, and 10
        // above it.
        const double width = std::max(pictureFrame().width(), getViewWidth());
        const double height = transitionTextView_->frame().height() + 20;
        textBaseView_ = ui::View::create(gfx::Rect(0, 0, width, height));
        addSubview(textBaseView_);
        // The background is a sibling under the text area, not its parent, so showAll can fade it
        // without fading the text.
        sentenceBk_ = ui::View::create(gfx::Rect(0, 0, width, height));
        sentenceBk_->setBackgroundColor(gfx::Color::clear());
        sentenceBk_->setAlpha(1);
        textBaseView_->addSubview(sentenceBk_);
        PLEUICreator::createBlurBackgroundWithView_alpha(sentenceBk_, 0.7);

        showExplanation_ = false;
        // The panel starts outside the card, in step with showExplanation_ being false, so the
        // first alterInfo slides it in.
        textBaseView_->setCenter(panelHiddenCenter());

        if (!info_->sentenceList.empty()) {
            for (const auto& entry : info_->sentenceList.items()) {
                const auto sentence = entry.get("sentence");
                // An entry without a text is skipped before either push, which keeps the lists
                // aligned.
                if (!sentence.isString()) continue;
                sentenceList_.push_back(StringTools::filtHtmlTag(sentence.string()));
                const auto voice = entry.get("sentenceVoice").asString();
                // A missing sound still takes a place. If the first extra sentence has none, index
                // 1 holds an empty string and the second extra sentence keeps its sound at index
                // 2.
                sentenceVoiceList_.emplace_back(voice ? std::string(*voice) : std::string());
            }
            // The card owns the buttons and the buttons own their actions, so a strong pointer
            // here would keep the card alive for good.
            std::weak_ptr<SingleWordExplanationView> weak = self;
            plusButton_ = makeStepButton("plusbutton.png", "+", [weak](ui::Control&) {
                if (auto card = weak.lock()) card->plus();
            });
            minusButton_ = makeStepButton("minusbutton.png", "-", [weak](ui::Control&) {
                if (auto card = weak.lock()) card->minus();
            });
            const auto& face = transitionTextView_->primaryView();
            // As children of the text face the buttons move with it, and their places are counted
            // in its bounds.
            face->addSubview(plusButton_);
            face->addSubview(minusButton_);
            setFuncButtonPosition();
            // The first sentence has nothing before it, so minus starts invisible; setButtonStatus
            // fades it in after a step.
            minusButton_->setAlpha(0);
        }

        if (SettingInfoManager::sharedInstance().autoPronounce()) {
            // The card may be gone before the delay ends; the weak pointer then turns the call
            // into nothing.
            std::weak_ptr<SingleWordExplanationView> weak = self;
            base::RunLoop::main().postDelayed(
                kAutoPronounceDelay,
                [weak] {
                    if (auto card = weak.lock()) card->playSound();
                },
                static_cast<WordExplanationView*>(this));
        }

        // From here the text area is placed in the panel's coordinates, not the card's, so its
        // centre has to be worked out again. Added after the background, it lies above it.
        textBaseView_->addSubview(transitionTextView_);
        setExplanationTextPosition();
    } else if (transitionTextView_) {
        // Nothing to show: the text area waits out of sight under the card's bottom edge.
        const double h = transitionTextView_->frame().height();
        transitionTextView_->setCenter(gfx::Point(bounds().width() / 2, bounds().height() + h / 2));
    }

    GestureManager::addPinchGesture(explanationImageView_);

    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The action is named through the base class, but playSound is virtual, so a tap runs this
    // class's version with the jump.
    tap->addTarget_action(std::static_pointer_cast<WordExplanationView>(self),
                          &WordExplanationView::playSound);
    // As the tap's delegate, the card filters touches in gestureRecognizer_shouldReceiveTouch.
    tap->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
    addGestureRecognizer(tap);
}

void SingleWordExplanationView::createBkView() {
    // Only the size of the frame is used: a child's origin counts from the card's own corner, not
    // from its parent's.
    auto page = ui::View::create(gfx::Rect(gfx::Point(0, 0), frame().size));
    page->setBackgroundColor(gfx::Color::white());
    addSubview(page);
}

void SingleWordExplanationView::setWordFontSize() {
    const bool bigFont = SettingInfoManager::sharedInstance().displayByBigFont();
    wordFontSize_ = info_->fontSize * (bigFont ? 0.6 : 1.0);
}

double SingleWordExplanationView::getViewWidth() const {
    // Taking the longer side gives the same width in both orientations: a screen of 768 x 1024 and
    // one of 1024 x 768 both give 1024.
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    return std::max(screen.width(), screen.height());
}

double SingleWordExplanationView::getTextWidth() {
    return getViewWidth() - deviceValue(100, 120);
}

double SingleWordExplanationView::getTransitionTextWidth() {
    return getViewWidth() - deviceValue(100, 70);
}

void SingleWordExplanationView::setExplanationImagePosition() {
    if (!explanationImageView_) return;
    explanationImageView_->setCenter(gfx::Point(bounds().width() / 2, bounds().height() / 2));
}

void SingleWordExplanationView::resetTextViewHeightLimit() {
    // Read from the bounds at the time of the call, so a card that changes size needs this run
    // again.
    textViewHeightLimit_ = bounds().height() / 2;
}

void SingleWordExplanationView::setTextViewPosition() {
    if (transitionTextView_) transitionTextView_->setSubViewToCenter();
}

void SingleWordExplanationView::setExplanationTextPosition() {
    // Until the panel exists the text area has no place of its own.
    if (!textBaseView_ || !transitionTextView_) return;
    // The text area ends 10 points above the panel's bottom. In a panel 220 high, a text 200 high
    // gets its centre at 220 - 10 - 100 = 110 and covers 10 to 210.
    const gfx::Rect panel = textBaseView_->bounds();
    transitionTextView_->setCenter(gfx::Point(
        panel.width() / 2, panel.height() - 10 - transitionTextView_->frame().height() / 2));
}

void SingleWordExplanationView::setFuncButtonPosition() {
    if (!plusButton_ || !minusButton_ || !transitionTextView_) return;
    const gfx::Rect face = transitionTextView_->primaryView()->bounds();
    const gfx::Rect minus = minusButton_->frame();
    const gfx::Rect plus = plusButton_->frame();
    // This is the bottom edge both buttons share, so call this again whenever the face changes
    // size. With a face of 1024 x 300, a scale of 1 and buttons of 44 x 44, y is 280 and the
    // centres are (32, 258) for minus and (992, 258) for plus.
    const double y = face.height() - 20 * uiScale_;
    minusButton_->setCenter(gfx::Point(minus.width() / 2 + 10, y - minus.height() / 2));
    plusButton_->setCenter(gfx::Point(face.width() - plus.width() / 2 - 10, y - plus.height() / 2));
}

// ---- The sliding panel ----

gfx::Point SingleWordExplanationView::panelHiddenCenter() const {
    const double h = textBaseView_ ? textBaseView_->frame().height() : 0;
    const double x = pictureFrame().midX();
    // Half a panel beyond the edge hides it exactly. For a panel 220 high on a card 768 high, the
    // centre's y is -110 at the top or 768 + 110 = 878 at the bottom.
    return wordsDisplayPosition_ == 1 ? gfx::Point(x, -h / 2)
                                      : gfx::Point(x, bounds().height() + h / 2);
}

gfx::Point SingleWordExplanationView::panelShownCenter() const {
    const double h = textBaseView_ ? textBaseView_->frame().height() : 0;
    const double x = pictureFrame().midX();
    // One panel height inward from the hidden place: with the same numbers, y is 110 at the top or
    // 658 at the bottom.
    return wordsDisplayPosition_ == 1 ? gfx::Point(x, h / 2)
                                      : gfx::Point(x, bounds().height() - h / 2);
}

void SingleWordExplanationView::tellDelegateShownPanel() {
    auto delegate = delegate_.lock();
    if (!delegate) return;
    const gfx::Size size = sentenceBk_ ? sentenceBk_->bounds().size : gfx::Size();
    // The rectangle is worked out from the final place, not read from the moving view, so it can
    // be sent before a slide begins. With the card at (0, 20) and 768 high, a bottom panel 220
    // high is reported at y = 548 + 20 = 568.
    const double y = wordsDisplayPosition_ == 1 ? 0 : bounds().height() - size.height;
    const gfx::Rect own = frame();
    delegate->didShowSentence(gfx::Rect(pictureFrame().midX() - size.width / 2 + own.x(),
                                        y + own.y(), size.width, size.height));
}

void SingleWordExplanationView::alterInfo() {
    // A copy of the stored block is passed, so it serves later calls too. The overloads that take
    // a completion run that one instead of the stored block.
    alterInfo(nullptr, didAlterInfo_);
}

void SingleWordExplanationView::alterInfo(std::function<void()> completion) {
    alterInfo(nullptr, std::move(completion));
}

void SingleWordExplanationView::alterInfo(const std::shared_ptr<ui::View>& button,
                                          std::function<void()> completion) {
    // The flag changes when a slide starts, not when it ends, so a call in mid-slide turns the
    // panel back.
    if (showExplanation_)
        hideSentenceWithAnimation(button, std::move(completion));
    else
        showSentenceWithAnimation(button, std::move(completion));
}

void SingleWordExplanationView::showSentenceWithAnimation(std::function<void()> completion) {
    showSentenceWithAnimation(nullptr, std::move(completion));
}

void SingleWordExplanationView::showSentenceWithAnimation(const std::shared_ptr<ui::View>& button,
                                                          std::function<void()> completion) {
    // Set before the sentence check, so the next alterInfo takes the hiding branch even when only
    // the picture jumped.
    showExplanation_ = true;
    if (!info_->hasSentence()) {
        // Nothing to slide in: the picture jumps instead.
        PelinorAnimator::jump_withOffset_jumpTimes_completion(explanationImageView_, 10, 2,
                                                              std::move(completion));
        return;
    }
    if (button) button->setUserInteractionEnabled(false);
    tellDelegateShownPanel();
    // The button is switched off for the slide and on again in the end block. Held weakly, it is
    // not kept alive by the animation.
    std::weak_ptr<ui::View> weakButton = button;
    ui::View::animate(
        kSlideDuration,
        [this] {
            if (textBaseView_) textBaseView_->setCenter(panelShownCenter());
            setExplanationTextPosition();
        },
        [weakButton, completion = std::move(completion)](bool) {
            if (auto b = weakButton.lock()) b->setUserInteractionEnabled(true);
            if (completion) completion();
        });
}

void SingleWordExplanationView::hideSentenceWithAnimation(std::function<void()> completion) {
    hideSentenceWithAnimation(nullptr, std::move(completion));
}

void SingleWordExplanationView::hideSentenceWithAnimation(const std::shared_ptr<ui::View>& button,
                                                          std::function<void()> completion) {
    showExplanation_ = false;
    if (button) button->setUserInteractionEnabled(false);
    // The delegate hears this at the start of the slide, while the panel is still in view.
    if (auto delegate = delegate_.lock()) delegate->didHideSentence();
    std::weak_ptr<ui::View> weakButton = button;
    ui::View::animate(
        kSlideDuration,
        [this] {
            // Without a panel nothing moves, but the end block still gives the button back and
            // runs the completion.
            if (textBaseView_) textBaseView_->setCenter(panelHiddenCenter());
        },
        [weakButton, completion = std::move(completion)](bool) {
            if (auto b = weakButton.lock()) b->setUserInteractionEnabled(true);
            if (completion) completion();
        });
}

void SingleWordExplanationView::showAll() {
    if (sentenceWithMenuTextView_) sentenceWithMenuTextView_->setAlpha(1);
    if (sentenceBk_) sentenceBk_->setAlpha(0.5);
}

// ---- Stepping through the sentences ----

void SingleWordExplanationView::plus() {
    // The index stops at the last sentence and does not wrap. The size is cast to int before the
    // subtraction, so an empty list gives -1 and not a huge unsigned number.
    if (currentSentenceIndex_ < static_cast<int>(sentenceList_.size()) - 1) {
        ++currentSentenceIndex_;
        resetSentence();
    }
    setButtonStatus();
}

void SingleWordExplanationView::minus() {
    if (currentSentenceIndex_ > 0) {
        --currentSentenceIndex_;
        resetSentence();
    }
    setButtonStatus();
}

void SingleWordExplanationView::setButtonStatus() {
    if (sentenceList_.empty()) {
        if (minusButton_) minusButton_->setAlpha(0);
        if (plusButton_) plusButton_->setAlpha(0);
        return;
    }
    const int last = static_cast<int>(sentenceList_.size()) - 1;
    // With three sentences, index 0 shows plus alone, index 1 shows both buttons and index 2 shows
    // minus alone.
    const bool showMinus = currentSentenceIndex_ != 0;
    const bool showPlus = currentSentenceIndex_ == 0 || currentSentenceIndex_ != last;
    // Only a button at rest fades, so a second tap mid-fade does not restart it.
    auto fade = [](const std::shared_ptr<ui::Button>& button, bool show) {
        if (!button) return;
        if (show && button->alpha() == 0)
            ui::View::animate(kButtonFade, [button] { button->setAlpha(1); });
        else if (!show && button->alpha() == 1)
            ui::View::animate(kButtonFade, [button] { button->setAlpha(0); });
    };
    fade(minusButton_, showMinus);
    fade(plusButton_, showPlus);
}

void SingleWordExplanationView::resetSentence() {
    const auto& textView = sentenceWithMenuTextView_;
    if (!textView || !transitionTextView_ || currentSentenceIndex_ < 0 ||
        currentSentenceIndex_ >= static_cast<int>(sentenceList_.size()))
        return;
    // Later sentences are examples under the first: a size smaller.
    const double size =
        currentSentenceIndex_ == 0 ? info_->fontSize : info_->fontSize - 24 * uiScale_;
    textView->setFont(gfx::Font(info_->fontName, size));
    textView->setAlpha(0);
    textView->setText(sentenceList_[currentSentenceIndex_]);
    ui::View::animate(kSlideDuration, [textView] { textView->setAlpha(1); });

    // The order matters from here: font and text are already in, then the text view becomes the
    // face, the text area takes the face's frame, and the buttons are placed from the face's
    // bounds.
    restoreSentenceFrame();
    setTransitionPrimaryView(textView);
    transitionTextView_->setFrame(transitionTextView_->primaryView()->frame());
    transitionTextView_->setSubViewAlignTop();
    setFuncButtonPosition();
    // The buttons share the face with the sentence text and must lie on top to be seen and tapped.
    const auto& face = transitionTextView_->primaryView();
    if (minusButton_) face->bringSubviewToFront(minusButton_);
    if (plusButton_) face->bringSubviewToFront(plusButton_);
    setExplanationTextPosition();

    if (textBaseView_) {
        // The panel holds the whole text area (the word face can be taller than one sentence),
        // or the sentence would stand above the panel, white on the white page.
        const gfx::Rect panel(0, 0, getViewWidth(),
                              transitionTextView_->frame().height() + deviceValue(20, 24));
        textBaseView_->setFrame(panel);
        if (sentenceBk_) sentenceBk_->setFrame(panel);
        // The panel keeps to its edge as its height changes. At 240 high on a card 768 high, the
        // centre's y is 120 at the top or 648 at the bottom.
        const double y = wordsDisplayPosition_ == 1 ? panel.height() / 2
                                                    : bounds().height() - panel.height() / 2;
        textBaseView_->setCenter(gfx::Point(bounds().width() / 2, y));
        // Needed a second time: the call above used the panel's old height.
        setExplanationTextPosition();
    }
    PelinorAnimator::revealFromLeftByView_duration(transitionTextView_,
                                                   static_cast<float>(kRevealDuration));
    // Another sentence can change the panel's height, so the delegate needs the new rectangle.
    tellDelegateShownPanel();
}

// ---- Sound and the page-wide tap ----

void SingleWordExplanationView::playSound() {
    // Touches are off until the jump ends, so quick taps do not pile up jumps and sounds. The end
    // block must run to turn them on again.
    setUserInteractionEnabled(false);
    std::weak_ptr<SingleWordExplanationView> weak = sharedAs<SingleWordExplanationView>();
    PelinorAnimator::jump_withOffset_jumpTimes_completion(
        transitionTextView_, static_cast<float>(20 * uiScale_), 2, [weak] {
            if (auto card = weak.lock()) card->setUserInteractionEnabled(true);
        });
    WordExplanationWithMenuView::playSound();
}

void SingleWordExplanationView::playSentenceSound() {
    if (sentenceVoiceList_.empty()) return;
    // A negative index counts as the first sentence, and an index past the list plays nothing.
    const auto index = static_cast<std::size_t>(std::max(currentSentenceIndex_, 0));
    if (index < sentenceVoiceList_.size())
        audioManager_->playResourceSound(sentenceVoiceList_[index]);
}

bool SingleWordExplanationView::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&,
                                                                     ui::Touch& touch) {
    // Pictures, labels, text and buttons have taps of their own.
    auto view = touch.view();
    // A touch without a view counts as one on the page. The casts below also match derived
    // classes, so a custom button or label is refused as well, while plain views such as the
    // panel's background let the tap through.
    if (!view) return true;
    return !(std::dynamic_pointer_cast<ui::Button>(view) ||
             std::dynamic_pointer_cast<ui::ImageView>(view) ||
             std::dynamic_pointer_cast<ui::Label>(view) ||
             std::dynamic_pointer_cast<ui::TextView>(view));
}

// Agreeing to every pair lets the page tap work beside other recognizers, such as the pinch on the
// picture.
bool SingleWordExplanationView::
    gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(ui::GestureRecognizer&,
                                                                         ui::GestureRecognizer&) {
    return true;
}
