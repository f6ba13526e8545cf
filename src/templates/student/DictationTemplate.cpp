/*
 * Builds a typed-answer test page and moves its parts around the keyboard. Construction fills in
 * the record's right answer, then places the picture, the input measured from the picture, the
 * observers and the tool bar, and ends with the inherited build. From then on the page is driven
 * by callbacks: the end of the page transition starts the sound and the focus, the return key
 * hands the text to the inherited answer(), and keyboard notifications shift the container and the
 * bar. The resting centre, the picture's first size and the picture-to-input gap are taken once
 * during building, and the keyboard handlers work from them. The counters and typed answers
 * gathered meanwhile go into the event recorded by the destructor, before the audio manager is
 * cleared.
 */
#include "src/templates/student/DictationTemplate.h"

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Strings.h"
#include "gfx/Font.h"
#include "media/AudioPlayer.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/PLEAudioManager.h"
#include "src/templates/student/PageBehaviourRecord.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"

using base::Value;

namespace dictation_template {
constexpr double kPictureTop = 108;
// Measured from the picture's bottom to the bottom of the input, not to its top, so a taller input
// grows towards the picture.
constexpr double kInputBelowPicture = 121;
constexpr double kFieldHeight = 80;
// Smallest gap kept between the input and the keyboard. Unlike the picture, input and field
// measures it is not multiplied by scale_.
constexpr double kKeyboardMargin = 28;
constexpr double kJumpOffset = 10;
constexpr int kJumpTimes = 2;
const gfx::Color kUnderlineColor = gfx::Color::fromRGB255(204, 204, 204).withAlpha(0.5);
const gfx::Color kCursorColor = gfx::Color::fromRGB255(255, 204, 36);
const gfx::Color kToolColor = gfx::Color::fromRGB255(208, 211, 216);

// A missing key and a value of another type both give an empty string, so callers test for
// emptiness alone.
std::string text(const Value& info, const char* key) {
    const Value v = info.get(key);
    return v.isString() ? v.string() : std::string();
}
}  // namespace dictation_template

// Each row gives picture box, input size, input height with keyboard, underline width and font
// size. The third is read on the pad alone, where the input grows from 27 to 40; the phone rows
// repeat their resting height there. The last row serves devices that none of the tests match.
DictationTemplate::Layout DictationTemplate::layout() {
    if (DeviceTools::isPad()) return {{480, 320}, {320, 27}, 40, 300, 30};
    if (DeviceTools::is5p5InchPhone()) return {{746, 764}, {260, 29}, 29, 260, 24};
    if (DeviceTools::is4p7InchPhone()) return {{480, 320}, {258.06, 31.671}, 31.671, 234.6, 21.114};
    if (DeviceTools::is4InchPhone()) return {{480, 520}, {220, 27}, 27, 200, 18};
    return {{480, 400}, {220, 27}, 27, 200, 18};
}

std::string DictationTemplate::rightAnswerFromWord(const std::string& word) {
    std::string out;
    const std::string ellipsis = "\u2026";
    // Walks bytes, not characters. The ellipsis is matched as its whole byte sequence and other
    // bytes are copied unchanged, so other multi-byte characters survive. Near the end compare()
    // looks at no more than the bytes that are left. For example " wait… " becomes " wait... "
    // here and "wait..." after trimming.
    for (std::size_t i = 0; i < word.size();) {
        if (word.compare(i, ellipsis.size(), ellipsis) == 0) {
            out += "...";
            i += ellipsis.size();
        } else {
            out += word[i++];
        }
    }
    return base::trimmed(out);
}

std::shared_ptr<DictationTemplate> DictationTemplate::create(const gfx::Rect& frame,
                                                             const Value& info) {
    // The page writes a "right" entry into its record while building, so it works on a copy and
    // leaves the caller's record as it was.
    return ui::View::make<DictationTemplate>(frame, info.copy());
}

DictationTemplate::~DictationTemplate() {
    // Must come first: the event asks the audio manager for the length of the sound, which has to
    // happen before that manager is cleared below.
    recordBehaviourEvent();
    // The address of exitTimes_ is the token under which addObservers() registers its observers,
    // so this one call removes them together.
    base::NotificationCenter::defaultCenter().removeObserver(&exitTimes_);
    base::RunLoop::main().cancelAll(this);
    if (audioManager_) audioManager_->clear();
    if (textField_) textField_->setDelegate({});
}

// ---- Building ---------------------------------------------------------------------------------

void DictationTemplate::createCustomView() {
    exitTimes_ = audioPlayTimes_ = acquiredGold_ = 0;
    audioManager_ = PLEAudioManager::create();
    contentContainer_ = ui::View::create(bounds());
    contentContainer_->setUserInteractionEnabled(true);
    contentContainer_->setAccessibilityIdentifier("dictationContainer");
    addSubview(contentContainer_);
    // The place the container returns to when the keyboard goes. keyboardWasShown() also compares
    // against it to tell whether the container is already raised.
    originalCenter_ = contentContainer_->center();
    // The record's own "right" answers take the place of the word (the base reads them).
    const Value right = info_.get("right");
    const Value list = info_.get("list");
    // For a record with a list, the last item is the one examined. The word is used only if
    // neither the record nor that item has an array under "right" and the word is not empty after
    // trimming; a "right" of another type is replaced.
    const bool listRight =
        list.isArray() && list.count() > 0 && list.at(list.count() - 1).get("right").isArray();
    const std::string word = rightAnswerFromWord(dictation_template::text(info_, "word"));
    if (!right.isArray() && !listRight && !word.empty())
        info_.set("right", Value::array({Value(word)}));
    // The picture must exist before the input, which is placed from the picture's frame. The
    // inherited build comes last, when the right answer is already in the record.
    createQuestionImage();
    createInput();
    addObservers();
    createToolView();
    StudentBaseTestTemplateView::createCustomView();
}

void DictationTemplate::createQuestionImage() {
    const Layout l = layout();
    std::optional<std::string> image;
    if (auto id = info_.get("image").asString()) image = std::string(*id);
    auto picture =
        PLEUICreator::createImageViewFromCachedImagename_inscribedImageSize(image, l.pictureBox);
    // Without a readable picture the input still keeps its place under the picture's top.
    questionImage_ = picture ? std::shared_ptr<ui::View>(picture) : ui::View::create({0, 0, 1, 0});
    questionImage_->setAccessibilityIdentifier("dictationPicture");
    questionImage_->setUserInteractionEnabled(true);
    contentContainer_->addSubview(questionImage_);
    gfx::Rect f = questionImage_->frame();
    // Kept as the full size. Shrinking and restoring start from it and not from the current frame,
    // so repeated keyboard appearances do not make the picture smaller each time.
    questionImageSize_ = f.size;
    f.origin = {(bounds().width() - f.width()) / 2, dictation_template::kPictureTop * scale_};
    questionImage_->setFrame(f);
    // The page owns the picture and the picture its recognizer, so a strong reference in the
    // handler would form a cycle and keep the page from being released.
    std::weak_ptr<DictationTemplate> weak = sharedAs<DictationTemplate>();
    questionImage_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->whenImageTapped();
        }));
}

void DictationTemplate::createInput() {
    const Layout l = layout();
    inputBk_ = ui::View::create({0, 0, l.input.width, l.input.height});
    inputBk_->setAccessibilityIdentifier("dictationInput");
    // At scale 1 a picture 320 high ends at 108 + 320 = 428, so the input's bottom is at 549. An
    // input 27 high then starts at 522, which makes the gap saved below 94.
    const double bottom =
        questionImage_->frame().maxY() + dictation_template::kInputBelowPicture * scale_;
    inputBk_->setFrame({(bounds().width() - l.input.width) / 2, bottom - l.input.height,
                        l.input.width, l.input.height});
    contentContainer_->addSubview(inputBk_);
    underline_ = ui::View::create(
        {(l.input.width - l.underlineWidth) / 2, l.input.height - 1, l.underlineWidth, 1});
    underline_->setBackgroundColor(dictation_template::kUnderlineColor);
    // Keeps the line on the input's bottom edge when the pad makes the input taller for the
    // keyboard.
    underline_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
    inputBk_->addSubview(underline_);
    spanBetweenImageAndInput_ = inputBk_->frame().y() - questionImage_->frame().maxY();

    // The field is taller than its background at usual scales and is centred on it, so it reaches
    // out above and below. Its width stays 20 short of the underline.
    const double height = dictation_template::kFieldHeight * scale_;
    textField_ = ui::TextField::create({0, 0, l.underlineWidth - 20, height});
    textField_->setCenter({l.input.width / 2, l.input.height / 2});
    textField_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin |
                                    ui::Autoresizing::FlexibleBottomMargin);
    textField_->setTextAlignment(gfx::TextAlignment::Center);
    textField_->setFont(PLECommonTools::getSanfranciscoLightFontWithSize(l.fontSize));
    textField_->setBorderStyle(ui::TextBorderStyle::None);
    textField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    textField_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    textField_->setKeyboardType(ui::KeyboardType::ASCIICapable);
    textField_->setReturnKeyType(ui::ReturnKeyType::Done);
    textField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    textField_->setPlaceholder(kPlaceholder);
    textField_->setTintColor(dictation_template::kCursorColor);
    textField_->setAccessibilityIdentifier("dictationField");
    textField_->setDelegate(sharedAs<DictationTemplate>());
    inputBk_->addSubview(textField_);
}

void DictationTemplate::createToolView() {
    std::weak_ptr<DictationTemplate> weak = sharedAs<DictationTemplate>();
    const std::string image = PLECommonTools::getImageNameByDeviceBasedOnPad(kVoiceButtonImage);
    voiceBtn_ = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action(
        image, image, [weak](ui::Control&) {
            if (auto self = weak.lock()) self->playVoice();
        });
    // Without the button image a plain 44 by 44 button stands in, so replay still works and the
    // bar still gets a height.
    if (!voiceBtn_) voiceBtn_ = ui::Button::create({0, 0, 44, 44});
    voiceBtn_->setBackgroundColor(dictation_template::kToolColor);
    voiceBtn_->setAccessibilityIdentifier("dictationVoiceButton");
    const double barHeight = voiceBtn_->bounds().height();
    // Starts right below the page's lower edge, out of view until the keyboard appears. It is
    // added to the page and not to the container, so raising the container does not carry it
    // along.
    toolView_ = ui::View::create({0, bounds().height(), bounds().width(), barHeight});
    toolView_->setBackgroundColor(dictation_template::kToolColor);
    toolView_->setAccessibilityIdentifier("dictationToolView");
    toolView_->addSubview(voiceBtn_);
    voiceBtn_->setCenter({bounds().width() / 2, barHeight / 2});
    addSubview(toolView_);
}

void DictationTemplate::addObservers() {
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<DictationTemplate> weak = sharedAs<DictationTemplate>();
    // Registers the handlers that need the notification itself, for the keyboard's frame. The weak
    // reference turns a notification that arrives after release into a no-op.
    auto on = [&](const char* name, void (DictationTemplate::*handler)(const base::Notification&)) {
        center.addObserver(&exitTimes_, name, [weak, handler](const base::Notification& n) {
            if (auto self = weak.lock()) ((*self).*handler)(n);
        });
    };
    center.addObserver(&exitTimes_, ui::TextInputCurrentInputModeDidChangeNotification,
                       [weak](const base::Notification&) {
                           if (auto self = weak.lock()) self->textInputModeChanged();
                       });
    center.addObserver(&exitTimes_, notify::kMsgDidHideDoWrongTipView,
                       [weak](const base::Notification&) {
                           if (auto self = weak.lock()) self->handleDoWrongTipViewDidHide();
                       });
    on(ui::KeyboardWillShowNotification, &DictationTemplate::keyboardWillShow);
    on(ui::KeyboardDidShowNotification, &DictationTemplate::keyboardWasShown);
    on(ui::KeyboardWillHideNotification, &DictationTemplate::keyboardWillBeHidden);
    center.addObserver(&exitTimes_, notify::kAppDidEnterBackground,
                       [weak](const base::Notification&) {
                           if (auto self = weak.lock()) ++self->exitTimes_;
                       });
}

// ---- Showing and sound ------------------------------------------------------------------------

void DictationTemplate::whenPageTransitionFinished() {
    // Set before the sound starts, so a replay requested during this first playing is recognised
    // as an interruption.
    setNeverPlayed(true);
    StudentBaseTestTemplateView::whenPageTransitionFinished();
    // While the wrong-answer tip is showing the keyboard stays down; handleDoWrongTipViewDidHide()
    // gives the field its focus later.
    if (!courseRun().isShowingDoWrongTips() && textField_) textField_->becomeFirstResponder();
    playSound();
}

void DictationTemplate::playSound() {
    const std::string voice = dictation_template::text(info_, "voice");
    if (voice.empty() || !audioManager_) return;
    audioManager_->playResourceSound_withDelegate(voice, sharedAs<DictationTemplate>());
}

void DictationTemplate::playVoice() {
    // The flag falls only when a playing finishes, so replays after the first complete playing do
    // not count as interruptions.
    if (neverPlayed()) setInterruptFirstPlaying(true);
    playSound();
}

void DictationTemplate::whenImageTapped() {
    PelinorAnimator::jump_withOffset_jumpTimes(questionImage_, dictation_template::kJumpOffset,
                                               dictation_template::kJumpTimes);
    playVoice();
}

// Counts playings that reach this callback, not those started, and ignores the success flag. The
// player's length is added to the run's listening total each time.
void DictationTemplate::audioPlayerDidFinishPlaying_successfully(media::AudioPlayer& player, bool) {
    setNeverPlayed(false);
    ++audioPlayTimes_;
    CourseRun& run = courseRun();
    run.setPhraseListeningDuration(run.phraseListeningDuration() + player.duration());
}

// ---- Answering --------------------------------------------------------------------------------

bool DictationTemplate::textFieldShouldReturn(ui::TextField& field) {
    const std::string typed = base::trimmed(field.text());
    // The inherited judging takes its answer from a control, so the typed text is wrapped in a
    // button that is never put on the page.
    auto control = AnswerItemButton::create();
    control->setAnswer(typed);
    answer(*control);
    field.resignFirstResponder();
    // Each submitted text is kept, wrong and empty ones included, in the order of the tries, for
    // the behaviour event.
    inputAnswerArray_.push_back(typed);
    return true;
}

void DictationTemplate::calculateTotalRightScore() {
    calculateTotalRightScore(kDictationScore);
    // Remembered for the behaviour event. A wrong result leaves the zero set while building.
    acquiredGold_ = kDictationScore;
}

void DictationTemplate::calculateTotalWrongScore() {
    calculateTotalWrongScore(kDictationScore);
}

void DictationTemplate::performStatistic() {
    beginWordStatistic_pageType(getTextForWordStatistic_info({"word"}, info_), kStatisticPageType);
}

void DictationTemplate::textInputModeChanged() {
    if (ui::Keyboard::sharedInstance().primaryLanguage() == kDictationInputMode && textField_)
        textField_->resignFirstResponder();
}

void DictationTemplate::handleDoWrongTipViewDidHide() {
    courseRun().setIsShowingDoWrongTips(false);
    if (textField_) textField_->becomeFirstResponder();
}

bool DictationTemplate::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                                             ui::Touch& touch) {
    // Touches on the field, on views inside it and on any image view are refused here; the rest
    // follow the inherited rule.
    const auto view = touch.view();
    if (view && (view == textField_ || view->isDescendantOfView(textField_) ||
                 std::dynamic_pointer_cast<ui::ImageView>(view)))
        return false;
    return StudentBaseTestTemplateView::gestureRecognizer_shouldReceiveTouch(recognizer, touch);
}

// ---- Keyboard ---------------------------------------------------------------------------------

void DictationTemplate::keyboardWillShow(const base::Notification& n) {
    const gfx::Rect keyboard = ui::Keyboard::frameEnd(n);
    // The keyboard's top where the page stands on the screen; a page that ends at the screen's
    // bottom has it at its height less the keyboard's.
    const double top = window() ? convertRect_fromView(keyboard, nullptr).minY()
                                : bounds().height() - keyboard.height();
    std::weak_ptr<DictationTemplate> weak = sharedAs<DictationTemplate>();
    ui::View::animate(kToolViewSeconds, [weak, top] {
        auto self = weak.lock();
        if (!self || !self->toolView_) return;
        gfx::Rect f = self->toolView_->frame();
        // Puts the bar's lower edge on the keyboard's top. With the keyboard's top at 672 and a
        // bar 44 high, the bar goes to 628.
        f.origin.y = top - f.height();
        self->toolView_->setFrame(f);
    });
}

void DictationTemplate::keyboardWasShown(const base::Notification& n) {
    const Layout l = layout();
    // The pad's input grows downwards, since its top stays put. This must precede the measuring
    // below, which uses the input's new bottom.
    if (DeviceTools::isPad()) {
        gfx::Rect f = inputBk_->frame();
        f.size.height = l.inputHeightWithKeyboard;
        inputBk_->setFrame(f);
    }
    // The notification can come again while the keyboard is up. A raised container is left alone,
    // as a second pass would measure from the shifted position.
    if (contentContainer_->center() != originalCenter_) return;
    const double keyboard = ui::Keyboard::frameEnd(n).height();
    // The input's frame is in the container's coordinates, so the container's own offset is added
    // to get its place on the page.
    const double below =
        bounds().height() - (inputBk_->frame().maxY() + contentContainer_->frame().y());
    // How far the input falls short of the wanted gap. With 217 below the input and a keyboard 258
    // high, e is 258 + 28 - 217 = 69, and the container rises by 79, leaving 38 above the
    // keyboard. At zero or less nothing moves and the picture keeps its size.
    const double e = keyboard + dictation_template::kKeyboardMargin - below;
    if (e <= 0) return;
    std::weak_ptr<DictationTemplate> weak = sharedAs<DictationTemplate>();
    ui::View::animate(kContainerSeconds, [weak, e] {
        auto self = weak.lock();
        if (!self) return;
        gfx::Point c = self->originalCenter_;
        c.y -= e + 10;
        self->contentContainer_->setCenter(c);
        // The pad only moves the container; phones also shrink the picture.
        if (DeviceTools::isPad()) return;
        const double shrink = DeviceTools::is3p5InchPhone() ? 0.6 : 0.8;
        gfx::Rect f = self->questionImage_->frame();
        f.size = {self->questionImageSize_.width * shrink,
                  self->questionImageSize_.height * shrink};
        self->questionImage_->setFrame(f);
        // Must follow the resize, because the picture's new height decides where its top goes.
        self->placeImageAboveInput();
    });
}

void DictationTemplate::keyboardWillBeHidden(const base::Notification&) {
    std::weak_ptr<DictationTemplate> weak = sharedAs<DictationTemplate>();
    ui::View::animate(kContainerSeconds, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Back at the saved centre exactly, so the next keyboard appearance passes the check in
        // keyboardWasShown() and can raise the container again.
        self->contentContainer_->setCenter(self->originalCenter_);
        if (DeviceTools::is3p5InchPhone()) {
            gfx::Rect f = self->questionImage_->frame();
            f.size = self->questionImageSize_;
            self->questionImage_->setFrame(f);
            self->placeImageAboveInput();
        }
    });
    ui::View::animate(kContainerSeconds, [weak] {
        auto self = weak.lock();
        if (!self || !self->toolView_) return;
        gfx::Rect f = self->toolView_->frame();
        f.origin.y = self->bounds().height();
        self->toolView_->setFrame(f);
    });
}

// Centres the picture and keeps its first gap to the input at its current height. With the input
// at 522 and a gap of 94, a picture 320 high starts at 108 and one shrunk to 256 at 172. Both
// frames are in the container's coordinates, so a raised container makes no difference.
void DictationTemplate::placeImageAboveInput() {
    gfx::Rect f = questionImage_->frame();
    f.origin = {(bounds().width() - f.width()) / 2,
                inputBk_->frame().y() - spanBetweenImageAndInput_ - f.height()};
    questionImage_->setFrame(f);
}

// ---- Behaviour event --------------------------------------------------------------------------

Value DictationTemplate::behaviourEventData() const {
    const Value checksum = info_.get("checksum");
    Value answers = Value::array();
    for (const std::string& a : inputAnswerArray_) answers.append(a);
    return Value::dictionary({
        {"answers_array", answers},
        {"timeout", isTimeOut()},
        {"gold", acquiredGold_},
        {"vocab_id", checksum},
        {"hint_before_answer", hintBeforeAnswer()},
        {"audio_original_length",
         audioManager_ ? audioManager_->getPlaySourceTotalDuration() : 0.0},
        {"interrupted", interruptFirstPlaying()},
        {"phrase_audio_times", audioPlayTimes_},
        {"text", info_.get("word")},
        {"problem_checksum", checksum},
        {"duration", (base::RunLoop::main().now() - enterTime()) * 1000.0},
        {"exit_times", exitTimes_},
    });
}

void DictationTemplate::recordBehaviourEvent() {
    // Runs from the destructor, where weak references to the page have already expired, so the
    // callback captures this directly. An empty result means that nothing is recorded.
    const auto data = countedPageBehaviourData(info_, [this] { return behaviourEventData(); });
    if (!data) return;
    if (auto sink = PLEDataCollector::sharedInstance())
        sink->startStudentDictationTemplateCollectWithDataInfo(*data);
}
