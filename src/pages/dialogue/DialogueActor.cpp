/*
 * Lays out one dialogue line and drives it as a chain in which the end of one sound starts the
 * next step. playShowAnimation leads to playDialogueAnimation, which either walks the segments
 * through showSentenceByIndex or stretches the whole text out at once. Sound ends, real or
 * simulated by endSoundLater, meet in handleSoundEnded, which picks the next step from
 * hasShownAllSentence_, playForImageViewTapped_ and sentenceIndex_. These flags must therefore be
 * set before a sound starts. Text changes made during the reveal go through updateSelfSubViews,
 * which refits the text, the translation and the actor's own height. Deferred work holds the actor
 * weakly and is cancelled when the view is removed.
 */
#include "DialogueActor.h"

#include <algorithm>

#include "DialogueActorInfo.h"
#include "PLEDialogueHelper.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/AttributedString.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/Transition.h"
#include "media/AudioPlayer.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/tools/RandomColorDistributor.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/Common/widgets/UIView_WithGesture.h"
#include "src/media/PLEAudioManager.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {
namespace dialogue_actor {

// Avatar height, gap between avatar and text, translation font size: tablet, 5.5-inch phone,
// 4.7-inch phone, other phones.
struct ActorSizes {
    double avatarHeight, gap, notesFontSize;
};

ActorSizes actorSizes() {
    if (DeviceTools::isPad()) return {42, 30, 14};
    if (DeviceTools::is5p5InchPhone()) return {40, 5, 13};
    if (DeviceTools::is4p7InchPhone()) return {30.498, 17.595, 14.076};
    return {26, 15, 12};
}

// Only 1 means the right side; every other value is treated as left, here and in the layout code
// below.
gfx::TextAlignment alignmentOf(std::int32_t showType) {
    return showType == 1 ? gfx::TextAlignment::Right : gfx::TextAlignment::Left;
}

}  // namespace dialogue_actor
}  // namespace

std::shared_ptr<DialogueActor> DialogueActor::initWithFrame_actorInfo(
    const gfx::Rect& frame, std::shared_ptr<DialogueActorInfo> info) {
    return make<DialogueActor>(frame, std::move(info));
}

// A null info is replaced by a fresh one, so info_ is never null and the other methods use it
// without checking.
DialogueActor::DialogueActor(const gfx::Rect& frame, std::shared_ptr<DialogueActorInfo> info)
    : ui::View(frame), info_(info ? std::move(info) : DialogueActorInfo::create()) {}

// The run loop and the notification center know this actor by its raw pointer, so both must forget
// it before the memory goes. willMoveToSuperview does the same on removal; this covers an actor
// that was never taken out of a parent.
DialogueActor::~DialogueActor() {
    base::RunLoop::main().cancelAll(this);
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

// Builds the sub-path for a speaker's picture: "Tom" gives "actor/Tom.png", while "", ".x", "a/b"
// and "a..b" give nullopt, which makes setUp use the built-in avatar.
std::optional<std::string> DialogueActor::actorImageSubpath(const std::string& actorName) {
    // The name comes from course text: it may only ever name a file inside "actor/".
    if (actorName.empty() || actorName.front() == '.') return std::nullopt;
    if (actorName.find('/') != std::string::npos || actorName.find('\\') != std::string::npos)
        return std::nullopt;
    if (actorName.find("..") != std::string::npos) return std::nullopt;
    // An embedded zero byte ends the path early in C file calls, so the name would stand for
    // another file than the string shows.
    if (actorName.find('\0') != std::string::npos) return std::nullopt;
    return "actor/" + actorName + ".png";
}

std::weak_ptr<DialogueActor> DialogueActor::weakSelf() {
    return sharedAs<DialogueActor>();
}

// The delegate is weak because the actor itself owns the audio manager; a strong reference held
// there would keep both alive forever.
std::weak_ptr<media::AudioPlayerDelegate> DialogueActor::selfAsPlayerDelegate() {
    return std::static_pointer_cast<media::AudioPlayerDelegate>(sharedAs<DialogueActor>());
}

// ---- Layout ----

void DialogueActor::setUp() {
    ui::View::setUp();
    // This is a copy of the line's sound id. setOriginalAudio can replace it later, and both the
    // line's own play and the avatar's replay use the current value.
    originalAudio_ = info_->audioId;
    canPlay_ = true;
    // Each actor has its own manager, which lets playOriginalAudioWithDelegate recognise failures
    // of its own player by the sender.
    audioManager_ = PLEAudioManager::create();
    const auto sizes = dialogue_actor::actorSizes();
    avatarGap_ = sizes.gap;

    // The speaker's own picture when the course ships one, else the side's built-in one.
    gfx::ImagePtr image;
    if (const auto subpath = actorImageSubpath(info_->actorName)) {
        if (const auto path = PathTools::getUpdatableResourcePathBySubpath(*subpath)) {
            image = gfx::Image::fromFile(*path);
            // The name is recorded only once the file has really been decoded, so a missing or
            // broken picture still falls through to the built-in one below.
            if (image) avatarImageName_ = *subpath;
        }
    }
    if (!image) {
        avatarImageName_ = info_->showType == 1 ? kRightSideAvatar : kLeftSideAvatar;
        image = gfx::Image::imageNamed(avatarImageName_);
    }
    image = PLEUICreator::getScaledImage_withFixHeight(image, float(sizes.avatarHeight));
    actorImageView_ = ui::ImageView::create(image);
    // Without any picture the view still gets a square of the avatar height, 40 by 40 on a
    // 5.5-inch phone, so the text beside it has a width and an edge to be placed against.
    if (!image) actorImageView_->setFrame({0, 0, sizes.avatarHeight, sizes.avatarHeight});
    std::weak_ptr<DialogueActor> weak = weakSelf();
    // The actor owns the image view and the view keeps this closure, so capturing the actor
    // strongly would create a cycle.
    UIView_WithGesture::whenTapped(actorImageView_, [weak] {
        if (auto self = weak.lock()) self->handleActorImageTapped();
    });

    const double width = bounds().width();
    const double avatarWidth = actorImageView_->bounds().width();
    // The text gets what the avatar and the gap leave: with a width of 300, an avatar 40 wide and
    // a gap of 5 it is 255. The lower limit of 0 keeps a very narrow frame from giving a negative
    // width.
    const double textWidth = std::max(0.0, width - avatarWidth - sizes.gap);
    scriptTextView_ =
        PLTextViewWithDictionaryView::create({0, 0, textWidth, bounds().height()}, info_->script);
    scriptTextView_->setDefaultTextColor(info_->textColor);
    scriptTextView_->setTextColor(info_->textColor);
    scriptTextView_->setFont(info_->font);
    scriptTextView_->setTextAlignment(dialogue_actor::alignmentOf(info_->showType));
    scriptTextView_->setText(info_->script);
    scriptTextView_->setBackgroundColor(gfx::Color::clear());
    scriptTextView_->setEditable(false);
    PLECommonTools::sizeToFitForTextView_withHeightLimit(scriptTextView_, 0);
    scriptTextView_->setScrollEnabled(false);
    if (!PLECommonTools::isStudentVersion()) {
        // Teacher pages put the lines over a scene picture: the shadow keeps white text readable.
        auto& layer = scriptTextView_->layerRef();
        layer.setShadowColor(gfx::Color::black());
        layer.setShadowOffset({0, 1});
        layer.setShadowOpacity(1);
        layer.setShadowRadius(1);
    }

    if (!info_->translation.empty()) {
        // The height of 10000 is practically no limit, so a long translation wraps within the
        // text's width instead of being cut.
        notesLabel_ = PLEUICreator::createLabel_constrainedSize_color_font(
            info_->translation, {textWidth, 10000}, gfx::Color::fromRGB255(128, 128, 128),
            gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"),
                      sizes.notesFontSize));
        notesLabel_->setTextAlignment(dialogue_actor::alignmentOf(info_->showType));
        // Hidden by alpha only: updateSelfFrame counts the label's height all the same, so showing
        // the translation later does not move the lines.
        notesLabel_->setAlpha(0);
    }

    const auto self = sharedAs<ui::View>();
    if (info_->showType == 1) {
        PositionTools::placeView_atTheRightTopOfTheView_offset(actorImageView_, self, {0, 7});
        PositionTools::placeView_atTheRightTopOfTheView_offset(scriptTextView_, self,
                                                               {avatarWidth, 0});
    } else {
        PositionTools::placeView_atTheLeftTopOfTheView_offset(actorImageView_, self, {0, 7});
        PositionTools::placeView_atTheLeftTopOfTheView_offset(scriptTextView_, self,
                                                              {actorImageView_->frame().maxX(), 0});
    }
    if (notesLabel_) addSubview(notesLabel_);
    // The label is placed from the text's frame and the actor's height from both, so the text must
    // already be sized and in position here.
    resetNotesLabelPosition();
    updateSelfFrame();
    // Taken once with the full script in place. Later refits during the reveal do not change it,
    // so it stays the height of the whole text at the normal font.
    scriptHeight_ = scriptTextView_->frame().height();
}

std::int32_t DialogueActor::showType() const {
    return info_->showType;
}

// Call this after anything that changes the text's content or font. The order matters: text size
// first, then the label that hangs below it, then the height that encloses both.
void DialogueActor::updateSelfSubViews() {
    PLECommonTools::sizeToFitForTextView_withHeightLimit(scriptTextView_, 0);
    // Sizing keeps the left edge; a right-side line keeps its text against the avatar instead.
    if (info_->showType == 1) {
        gfx::Rect frame = scriptTextView_->frame();
        // Puts the text's right edge on the avatar's left edge: width 300, avatar 40 and text 120
        // give x = 140, so the text ends at 260.
        frame.origin.x = bounds().width() - actorImageView_->bounds().width() - frame.width();
        scriptTextView_->setFrame(frame);
    }
    resetNotesLabelPosition();
    updateSelfFrame();
}

// Places the translation under the text and lines it up with the outer text edge of the side. With
// the offset of -2, text ending at y = 40 puts the label at 38; on the right side, text ending at
// x = 260 and a label 100 wide give x = 160.
void DialogueActor::resetNotesLabelPosition() {
    if (!notesLabel_) return;
    const gfx::Rect text = scriptTextView_->frame();
    gfx::Rect label = notesLabel_->frame();
    label.origin.y = text.maxY() + notesOffsetY_;
    label.origin.x = info_->showType == 1 ? text.maxX() - label.width() : text.minX();
    notesLabel_->setFrame(label);
}

// The height is the larger of the avatar and the text with its translation: text 40 and label 16
// with offset -2 give 54, which beats an avatar of 42. Only the height changes; origin and width
// stay.
void DialogueActor::updateSelfFrame() {
    double height = scriptTextView_->frame().height();
    if (notesLabel_) height += notesLabel_->frame().height() + notesOffsetY_;
    height = std::max(height, actorImageView_->frame().height());
    gfx::Rect frame = this->frame();
    frame.size.height = height;
    setFrame(frame);
}

// ---- Revealing ----

void DialogueActor::playShowAnimation() {
    if (notesLabel_) notesLabel_->setAlpha(0);
    scriptTextView_->setAlpha(0);
    std::weak_ptr<DialogueActor> weak = weakSelf();
    PelinorAnimator::pulse_completion(actorImageView_, [weak] {
        if (auto self = weak.lock()) self->playDialogueAnimation();
    });
}

void DialogueActor::playDialogueAnimation() {
    scriptTextView_->setAlpha(1);
    // Segments are stepped through only until the line has been fully shown once; after that the
    // same call takes the stretch path below.
    if (!hasShownAllSentence_ && info_->segmentCount() > 0) {
        showSentenceStepByStep();
        return;
    }
    // The text grows out of the avatar's inner edge at the avatar's middle height: leftwards
    // (out of the point's left side) for an avatar on the right, else rightwards.
    const gfx::Rect avatar = actorImageView_->frame();
    // The source of the stretch is a 1 by 1 point just outside the avatar: x = 259 for a
    // right-side avatar starting at 260, x = 40 for a left-side one ending at 40.
    const double x = info_->showType == 1 ? avatar.minX() - 1 : avatar.maxX();
    gfx::Transition stretch(gfx::TransitionType::GenieOutOf,
                            info_->showType == 1 ? gfx::TransitionSubtype::FromLeft
                                                 : gfx::TransitionSubtype::FromRight);
    stretch.setGenieRect({x, avatar.midY(), 1, 1});
    stretch.setDuration(kStretchSeconds);
    std::weak_ptr<DialogueActor> weak = weakSelf();
    stretch.setCompletion([weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->playOriginalAudio();
        base::NotificationCenter::defaultCenter().post(
            notify::kDidLearnedDialogueText, {},
            base::Value::dictionary({{kDialogueDialogueTextKey, self->scriptTextView_->text()}}));
    });
    scriptTextView_->layer()->addAnimation(stretch, gfx::Transition::Key);
    if (hasShownNotes_ && notesLabel_) {
        auto label = notesLabel_;
        ui::View::animate(kStretchSeconds, [label] { label->setAlpha(1); });
    }
    addAnnotations();
}

void DialogueActor::showSentenceStepByStep() {
    // Set before the first segment sounds, so that a tap on the avatar cannot start a replay
    // during the reveal.
    revealingSegments_ = true;
    scriptTextView_->setText("");
    showSentenceByIndex(0);
}

// Shows segment `index` and arranges for the next one, or finishes the line when the index has
// reached the count. With three segments, indexes 0 to 2 each append text and 3 does the ending.
// The step onward comes from handleSoundEnded or from the silent delay, never from a loop here.
void DialogueActor::showSentenceByIndex(std::int64_t index) {
    sentenceIndex_ = index;
    const auto count = static_cast<std::int64_t>(info_->segmentCount());
    if (index < count) {
        const base::Value segment = info_->scriptArray.at(static_cast<std::size_t>(index));
        const std::string text = segment["segment"].stringValue();
        const std::string audio = segment["audio"].stringValue();
        if (!text.empty()) {
            showNextSentenceWithAttributeString_nextSentence(scriptTextView_->attributedText(),
                                                             text);
        }
        // A segment lacking either text or sound is not played; it takes the fixed pause instead.
        // One with sound but no text adds nothing to the view.
        if (!text.empty() && !audio.empty()) {
            playAudioWithId(audio);
        } else {
            showNextSegmentAfterSilence();
        }
        return;
    }
    revealingSegments_ = false;
    // Replaces the pieced-together segments with the script itself, in the normal font and text
    // colour, so the spaces put before segments disappear. The annotations must come after this,
    // since it sets the view's whole text anew.
    showNextSentenceWithAttributeString_nextSentence(gfx::AttributedString(info_->script),
                                                     std::nullopt);
    addAnnotations();
    // Must be set before the sound starts: its end then calls didFinishedPlayAudio_ instead of
    // asking for another segment. Even a sound that cannot start ends on a later turn, so
    // didShowAllSentence_ below runs first.
    hasShownAllSentence_ = true;
    playOriginalAudio();
    // The whole text has appeared and its sound starts, as after the stretch of a line without
    // segments: the run state counts the line's words from this.
    base::NotificationCenter::defaultCenter().post(
        notify::kDidLearnedDialogueText, {},
        base::Value::dictionary({{kDialogueDialogueTextKey, scriptTextView_->text()}}));
    if (didShowAllSentence_) {
        auto block = didShowAllSentence_;
        block();
    }
}

void DialogueActor::showNextSegmentAfterSilence() {
    std::weak_ptr<DialogueActor> weak = weakSelf();
    // The value at the time of scheduling is kept with the step. Removal raises the counter, so a
    // step that belongs to an earlier state finds a mismatch and does nothing.
    const auto generation = pendingGeneration_;
    base::RunLoop::main().postDelayed(
        kSilentSegmentSeconds,
        [weak, generation] {
            auto self = weak.lock();
            if (!self || self->pendingGeneration_ != generation) return;
            self->showSentenceByIndex(self->sentenceIndex_ + 1);
        },
        this);
}

// Rebuilds the text for one step. With a next sentence, the earlier text goes back to the normal
// font and the new piece is appended in the big font with a random colour; without one, the text
// gets the line's final colour.
void DialogueActor::showNextSentenceWithAttributeString_nextSentence(
    const gfx::AttributedString& shown, const std::optional<std::string>& nextSentence) {
    gfx::AttributedString text = shown;
    gfx::TextAttributes base;
    base.font = info_->font;
    gfx::ParagraphStyle paragraph;
    paragraph.alignment = dialogue_actor::alignmentOf(info_->showType);
    base.paragraphStyle = paragraph;
    // Covers everything shown so far, which shrinks the previous big segment. Only font and
    // paragraph style are set here, so the segments keep the colours they were given.
    text.addAttributes(base, {0, text.length()});
    if (nextSentence) {
        if (!randomColorDistributor_)
            randomColorDistributor_ = RandomColorDistributor::initWithDefaultColors();
        gfx::TextAttributes big = base;
        big.font = info_->bigFont;
        big.foregroundColor = *randomColorDistributor_->getRandomColor();
        text.append(" " + *nextSentence, big);
    } else {
        gfx::TextAttributes color;
        color.foregroundColor = info_->textColor;
        // Measured through an AttributedString so that it counts in the same units as
        // text.length(); the byte length of the script could differ for non-ASCII text. The
        // minimum keeps the range within the text.
        const std::size_t length = gfx::AttributedString(info_->script).length();
        text.addAttributes(color, {0, std::min(length, text.length())});
    }
    scriptTextView_->setAttributedText(std::move(text));
    updateSelfSubViews();
}

// ---- Sounds ----

void DialogueActor::playOriginalAudio() {
    // The line's own play (not the avatar's replay): its end moves the dialogue on.
    playForImageViewTapped_ = false;
    // Untappable only while it plays: a line that may not play keeps its avatar.
    if (canPlay_) actorImageView_->setUserInteractionEnabled(false);
    playOriginalAudioWithDelegate(selfAsPlayerDelegate());
}

void DialogueActor::playOriginalAudioWithDelegate(
    std::weak_ptr<media::AudioPlayerDelegate> delegate) {
    // A blocked actor neither plays nor reports an end, so no callback follows and the dialogue
    // does not move on from here.
    if (!canPlay_) return;
    if (originalAudio_.empty()) {
        endSoundLater();
        return;
    }
    // Only this actor's own helper reports this start's failure, and only during the start: other
    // players' failures are none of this line's business, and a later failure of this helper
    // belongs to a later start.
    bool failed = false;
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(
        this, PLEAudioManager::kPlayerInitFailedNotification,
        [&failed](const base::Notification&) { failed = true; },
        base::Value(std::static_pointer_cast<base::Object>(audioManager_)));
    const bool started =
        audioManager_->playResourceSound_withDelegate(originalAudio_, std::move(delegate));
    // The observer writes to a local variable by reference, so it has to be removed before this
    // method returns.
    center.removeObserver(this, PLEAudioManager::kPlayerInitFailedNotification);
    // A start can fail by its return value, by the notice, or by both; testing them together
    // schedules just one end.
    if (!started || failed) endSoundLater();
}

void DialogueActor::playAudioWithId(const std::string& audioId) {
    playForImageViewTapped_ = false;
    if (!audioManager_->playResourceSound_withDelegate(audioId, selfAsPlayerDelegate()))
        endSoundLater();
}

// Ends the sound on a later run loop turn, so the caller finishes its own steps first. Calling
// handleSoundEnded directly would nest showSentenceByIndex inside itself for a row of segments
// whose sounds cannot start.
void DialogueActor::endSoundLater() {
    std::weak_ptr<DialogueActor> weak = weakSelf();
    const auto generation = pendingGeneration_;
    base::RunLoop::main().postDelayed(
        0,
        [weak, generation] {
            auto self = weak.lock();
            if (self && self->pendingGeneration_ == generation) self->handleSoundEnded(0);
        },
        this);
}

// The success flag is not looked at: a sound that stopped with an error also counts as ended, and
// the dialogue continues.
void DialogueActor::audioPlayerDidFinishPlaying_successfully(media::AudioPlayer& player, bool) {
    handleSoundEnded(player.duration());
}

// Decides what follows a sound. A replay only gives the avatar its taps back. Otherwise a fully
// shown line reports didFinishedPlayAudio_, a line still in its segments goes to the next index,
// and a line without segments is marked as shown and reports didShowAllSentence_ on its first end;
// later ends report didFinishedPlayAudio_.
void DialogueActor::handleSoundEnded(double duration) {
    base::NotificationCenter::defaultCenter().post(
        notify::kDidListenedDialogueAudio, {},
        base::Value::dictionary({{kDialogueAudioDurationKey, duration}}));
    actorImageView_->setUserInteractionEnabled(true);
    if (playForImageViewTapped_) {
        playForImageViewTapped_ = false;
        return;
    }
    if (hasShownAllSentence_) {
        if (didFinishedPlayAudio_) {
            // The callback is copied before the call because it may remove this actor from its
            // parent, which clears the member while the function is still running.
            auto block = didFinishedPlayAudio_;
            block();
        }
    } else if (info_->segmentCount() > 0) {
        showSentenceByIndex(sentenceIndex_ + 1);
    } else {
        hasShownAllSentence_ = true;
        if (didShowAllSentence_) {
            auto block = didShowAllSentence_;
            block();
        }
    }
}

void DialogueActor::handleActorImageTapped() {
    // A replay during the segment-by-segment reveal would replace the segment's sound, whose end
    // moves the reveal on, and leave the line half shown.
    if (revealingSegments_) return;
    base::NotificationCenter::defaultCenter().post(kActorImageTapped);
    // Set before the start because the end of the sound reads it. playOriginalAudio is not used
    // here, as it would clear the flag and the replay would advance the dialogue.
    playForImageViewTapped_ = true;
    PelinorAnimator::pulse(actorImageView_);
    playOriginalAudioWithDelegate(selfAsPlayerDelegate());
}

// Only blocks later starts of the line's sound; one that is already playing goes on to its end.
// cancelPlay also stops the player.
void DialogueActor::stopPlay() {
    canPlay_ = false;
}

void DialogueActor::setSelfcanPlay() {
    canPlay_ = true;
}

void DialogueActor::cancelPlay() {
    stopPlay();
    audioManager_->stopPlayer();
}

// ---- Notes and recording ----

void DialogueActor::showNotes() {
    if (notesLabel_) notesLabel_->setAlpha(1);
    // Remembered so that the stretch animation and endRecord can bring the translation back after
    // it was hidden.
    hasShownNotes_ = true;
}

void DialogueActor::addAnnotations() {
    if (!PLECommonTools::isStudentVersion()) return;
    // The marks are added once at most; a second call, such as when the line is shown again, would
    // otherwise mark the text twice.
    if (info_->notes.empty() || hasAddedAnnotation_) return;
    if (!dialogueHelper_) dialogueHelper_ = PLEDialogueHelper::create();
    dialogueHelper_->addAnnotations_toTextView(info_->notes, scriptTextView_);
    hasAddedAnnotation_ = true;
    // Marks can change the size of the text, so everything below it is fitted again.
    updateSelfSubViews();
}

void DialogueActor::promptNeedRecord() {
    PelinorAnimator::blink_duration(scriptTextView_, 1.0);
    if (notesLabel_) notesLabel_->setAlpha(0);
}

// Starts a take: plays the start sound, brings the text back to full view, announces the script
// and then records. The translation is hidden while the learner speaks.
void DialogueActor::beginRecord() {
    audioManager_->playSound(kSpeakingStartSound);
    // Drops an animation still running on the text, such as the blink from promptNeedRecord; the
    // alpha is then set in case it was left partly transparent.
    scriptTextView_->layerRef().removeAllAnimations();
    scriptTextView_->setAlpha(1);
    if (!info_->script.empty())
        base::NotificationCenter::defaultCenter().post(kMsgActorDidBeginRecord,
                                                       base::Value(info_->script));
    audioManager_->recordWithDelegate(
        std::static_pointer_cast<media::AudioRecorderDelegate>(sharedAs<DialogueActor>()));
    if (notesLabel_) notesLabel_->setAlpha(0);
}

void DialogueActor::endRecord() {
    // Without a running recording nothing happens, so a second call neither posts the end notice
    // again nor touches recordAudio_.
    if (!audioManager_->isRecording()) return;
    base::NotificationCenter::defaultCenter().post(kMsgActorDidEndRecord);
    // The recorder stops before the checksum is taken, so the checksum is of the finished take,
    // and before the end sound plays, so that sound is not recorded. Without a checksum,
    // recordAudio_ keeps its earlier value.
    audioManager_->stopRecorder();
    if (const auto checksum = PLEAudioManager::getRecordFileChecksum()) {
        recordAudio_ = *checksum;
        PLEAudioManager::copyRecordFileTo(*checksum);
    }
    if (hasShownNotes_ && notesLabel_) notesLabel_->setAlpha(1);
    audioManager_->playSound(kSpeakingEndSound);
}

// Nothing to do here: endRecord has already stored the take right after stopping the recorder.
void DialogueActor::audioRecorderDidFinishRecording_successfully(media::AudioRecorder&, bool) {}

// ---- Removal ----

void DialogueActor::willMoveToSuperview(ui::View* newSuperview) {
    ui::View::willMoveToSuperview(newSuperview);
    // Being added to a parent, or moved to another one, leaves sounds and callbacks as they are;
    // only a null parent means removal.
    if (newSuperview) return;
    // Taken out of the dialogue: nothing of this line may sound or call back any more.
    ++pendingGeneration_;
    base::RunLoop::main().cancelAll(this);
    revealingSegments_ = false;
    audioManager_->clear();
    didFinishedPlayAudio_ = nullptr;
    base::NotificationCenter::defaultCenter().removeObserver(this);
}
