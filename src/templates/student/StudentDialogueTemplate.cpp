/*
 * Runs a dialogue page as a series of passes through its lines: the first after the page
 * transition, later ones from the play-all button or from taking a speaker's part. The dialogue
 * container works through the lines, and notifications tell the page when to show its buttons,
 * start the speech recogniser or close a pass. The recogniser answers through
 * speechRecognizeDidFinished. Its result and the end of the pass can come in either order, so both
 * lead to didFinishSpeaking, which decides from the shared flags and speechResult_ what feedback
 * is due.
 */
#include "src/templates/student/StudentDialogueTemplate.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/PLEAudioManager.h"
#include "src/media/RecorderWithVolumeControlHelper.h"
#include "src/media/ShowSpeechResultManager.h"
#include "src/media/SpeechEvaluationResult.h"
#include "src/pages/dialogue/DialogueActor.h"
#include "src/pages/dialogue/DialogueContainer.h"
#include "src/pages/dialogue/SelectDialogueActorView.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"

using base::Value;

namespace {
namespace student_dialogue_template {

constexpr gfx::Color kNotesTitleColor = gfx::Color::fromRGB255(240, 184, 0);

}  // namespace student_dialogue_template
}  // namespace

StudentDialogueTemplate::Layout StudentDialogueTemplate::layout() {
    if (DeviceTools::isPad()) return {{636, 372}, 160, 24, {80, 40}, {40, 118}};
    if (DeviceTools::is5p5InchPhone()) return {{389, 281}, 105, 19, {70, 30}, {10, 55}};
    // The 4-inch sizes times 1.173, for example 300 × 1.173 = 351.9 and 32 × 1.173 = 37.536; the
    // 30 and the 10 are left unscaled.
    if (DeviceTools::is4p7InchPhone())
        return {{351.9, 258.06}, 93.84, 18.768, {70.38, 30}, {10, 37.536}};
    if (DeviceTools::is4InchPhone()) return {{300, 220}, 80, 16, {60, 30}, {10, 32}};
    // The remaining phones get a lower picture, 150 instead of 220, which leaves more of the page
    // to the lines.
    return {{280, 150}, 80, 16, {60, 30}, {10, 32}};
}

std::shared_ptr<StudentDialogueTemplate> StudentDialogueTemplate::create(const gfx::Rect& frame,
                                                                         const Value& info) {
    return ui::View::make<StudentDialogueTemplate>(frame, info);
}

StudentDialogueTemplate::~StudentDialogueTemplate() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    // The record folder is emptied as a whole, so no take can be counted on once the page is gone.
    PLEAudioManager::clearRecordFolder();
    // The recogniser is shared, so it is cancelled only while this page is its delegate; a
    // recognition started for another delegate must go on.
    if (SpeechEvaluationManager::sharedInstance()->delegate().get() == this)
        SpeechEvaluationManager::sharedInstance()->recognizeCancel();
}

gfx::Size StudentDialogueTemplate::getSwipHelpOffset() const {
    return DeviceTools::isPad() ? gfx::Size{340, 70} : gfx::Size{70.028, 35.868};
}

std::size_t StudentDialogueTemplate::lineCount() const {
    const Value list = info_.get("list");
    // A missing or malformed list counts as no lines, which the rest of the page treats as nothing
    // to play.
    if (!list.isArray()) return 0;
    // The lines the container shows: dictionaries that name their speaker.
    return std::size_t(std::count_if(list.items().begin(), list.items().end(), [](const Value& l) {
        // A list of one line with a speaker, one line without and one bare string counts as 1.
        return l.isDictionary() && !l.get("actor").isNilOrNull();
    }));
}

bool StudentDialogueTemplate::hasRolePlay() const {
    // A part can be chosen only when there are at least two lines with a speaker. With fewer, no
    // role-play button is made, and actionsWhenNoRolePlay gives the student a part directly.
    return lineCount() > 1;
}

// One translated line is enough. Only a nil or null translation counts as missing, so an empty
// string still makes this true.
bool StudentDialogueTemplate::hasTranslation() const {
    const Value list = info_.get("list");
    if (!list.isArray()) return false;
    for (const Value& line : list.items())
        if (line.isDictionary()) {
            const Value translation = line.get("translation");
            if (!translation.isNil() && !translation.isNull()) return true;
        }
    return false;
}

void StudentDialogueTemplate::createCustomView() {
    initVariables();
    // The order of the next steps matters: the play-all button is centred on the picture's frame,
    // and the container takes its top from the picture's lower edge.
    createDialogImageView();
    createPlayAllButton();
    createDialogContainer();
    createBeginPlayAsActorButton();
    createTransparentAskForHelpView();
    // Needs the play-all button to exist already, because the handlers use it without a null
    // check.
    addObservers();
    // A record without any line has nothing to hear or say: the page counts as done from the
    // start, so its swipes are those of a finished page (no help asking for a spoken line).
    if (lineCount() == 0) courseRun().updateFurthestPageIndex();
    addSwipeGesture();
}

void StudentDialogueTemplate::initVariables() {
    // isRecording_ lasts from the press of the record button to endRecord, and isRecognizing_
    // until the recogniser's result arrives. finishAllPlay_ marks a completed pass, and
    // hasShowScore_ keeps the score of one take from being shown twice.
    isRecording_ = isRecognizing_ = finishAllPlay_ = hasShowScore_ = false;
}

void StudentDialogueTemplate::createDialogImageView() {
    const Layout l = layout();
    const Value background = info_.get("background");
    if (background.isString())
        dialogImageView_ = PLEUICreator::createImageViewFromCachedImagename_inscribedImageSize(
            background.string(), l.picture);
    // A scene that cannot be read leaves an empty picture box; the rest of the page works.
    if (!dialogImageView_)
        dialogImageView_ = ui::ImageView::create({0, 0, l.picture.width, l.picture.height});
    // Pictures come at half size on phones; the scene still fills its box.
    const gfx::Rect f = dialogImageView_->frame();
    // An image without width or height would cause a division by zero below.
    if (f.width() > 0 && f.height() > 0) {
        // The smaller ratio keeps the proportions and fits the picture inside its box: 318 by 100
        // in the iPad box of 636 by 372 gives ratios of 2 and 3.72, so it becomes 636 by 200.
        const double fit = std::min(l.picture.width / f.width(), l.picture.height / f.height());
        dialogImageView_->setFrame({0, 0, f.width() * fit, f.height() * fit});
    }
    dialogImageView_->setClipsToBounds(true);
    dialogImageView_->setUserInteractionEnabled(true);
    dialogImageView_->setAccessibilityIdentifier("dialogImageView");
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(dialogImageView_, sharedAs<ui::View>(),
                                                            0);
}

void StudentDialogueTemplate::createPlayAllButton() {
    playAllButton_ = PLEUICreator::createImageViewFromImagename(kPlayAllImage);
    // Without its image the button is an empty box that can still be tapped; the halving for
    // phones below applies to it as well, giving 30 by 30.
    if (!playAllButton_) playAllButton_ = ui::ImageView::create({0, 0, 60, 60});
    if (DeviceTools::isPhone()) {
        const gfx::Rect f = playAllButton_->frame();
        playAllButton_->setFrame({f.x(), f.y(), f.width() / 2, f.height() / 2});
    }
    // This button is really an image view, so touches are switched on for the tap recogniser added
    // below.
    playAllButton_->setUserInteractionEnabled(true);
    playAllButton_->setExclusiveTouch(true);
    // Hidden at first; the handlers that follow a pass, or a tap on an ended dialogue, bring it
    // back.
    playAllButton_->setHidden(true);
    playAllButton_->setAccessibilityIdentifier("playAllButton");
    // The page owns the button, and the button keeps the recogniser with its closure. A strong
    // pointer in there would form a cycle and the page would never be destroyed; the other
    // callbacks use a weak one for the same reason.
    std::weak_ptr<StudentDialogueTemplate> weak = sharedAs<StudentDialogueTemplate>();
    playAllButton_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto page = weak.lock()) page->playAll();
        }));
    addSubview(playAllButton_);
    const gfx::Rect picture = dialogImageView_->frame();
    const gfx::Rect f = playAllButton_->frame();
    // Both views are children of the page, so the picture's frame can be used as it is: a button
    // 30 wide over a picture with its middle at 160 starts at 145.
    playAllButton_->setFrame(
        {picture.midX() - f.width() / 2, picture.midY() - f.height() / 2, f.width(), f.height()});
}

void StudentDialogueTemplate::createDialogContainer() {
    const Layout l = layout();
    const gfx::Rect picture = dialogImageView_->frame();
    const double gap = 20 * scale_;
    const double top = picture.maxY() + gap;
    // The lines get what is left between the picture and the space held for the controls. On a
    // page 568 high with a picture of 220, a gap of 20 and a reserve of 80, that is 248; a page
    // too short for all this gives 0 and not a negative height.
    const double height = std::max(0.0, bounds().height() - top - l.controlsReserve);
    // As wide as the picture's box, so a narrow picture does not squeeze the lines.
    const double width = std::min(l.picture.width, bounds().width());
    dialogueContainer_ = DialogueContainer::initWithFrame_dialogueInfo_DialogueFontStyle(
        {(bounds().width() - width) / 2, top, width, height}, info_, 1);
    // The page works on without a container; the methods that use it test for null.
    if (!dialogueContainer_) return;
    addSubview(dialogueContainer_);
    std::weak_ptr<StudentDialogueTemplate> weak = sharedAs<StudentDialogueTemplate>();
    dialogueContainer_->setDidTapped([weak](bool ended) {
        // Only a tap on a dialogue that has ended leads to the prompt; other taps need nothing
        // from the page.
        if (!ended) return;
        if (auto page = weak.lock()) page->promptIsPlayAsActor();
    });
}

void StudentDialogueTemplate::createBeginPlayAsActorButton() {
    // Leaving the button null is a signal of its own: actionsWhenNoRolePlay reads it as having no
    // part to choose.
    if (!hasRolePlay()) return;
    std::weak_ptr<StudentDialogueTemplate> weak = sharedAs<StudentDialogueTemplate>();
    const std::string image = PLECommonTools::getImageNameByDeviceBasedOnPad(kRolePlayImage);
    beginPlayAsActorButton_ =
        PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action(
            image, image, [weak](ui::Control&) {
                if (auto page = weak.lock()) page->selectActor();
            });
    if (!beginPlayAsActorButton_) return;
    beginPlayAsActorButton_->setExclusiveTouch(true);
    // Stays hidden while the first pass plays and is shown when the pass is over.
    beginPlayAsActorButton_->setHidden(true);
    beginPlayAsActorButton_->setAccessibilityIdentifier("beginPlayAsActorButton");
    beginPlayAsActorButton_->setAccessibilityLabel(kRolePlayImage);
    PositionTools::placeView_atTheBottomMiddleOfTheView_offset(beginPlayAsActorButton_,
                                                               sharedAs<ui::View>(), 20 * scale_);
}

void StudentDialogueTemplate::addObservers() {
    auto& center = base::NotificationCenter::defaultCenter();
    // The notification center can outlive the page, so each handler locks this pointer and does
    // nothing when the page is gone.
    std::weak_ptr<StudentDialogueTemplate> weak = sharedAs<StudentDialogueTemplate>();
    // The record button follows the turns: hidden while another speaker's line plays, shown by the
    // next handler when a line is to be recorded. It is null until playAsActor has run once.
    center.addObserver(this, notify::kPlayNormalActorAudio, [weak](const base::Notification&) {
        auto page = weak.lock();
        if (page && page->recordButton_) page->recordButton_->setHidden(true);
    });
    center.addObserver(this, notify::kNeedRecordAudio, [weak](const base::Notification&) {
        auto page = weak.lock();
        if (page && page->recordButton_) page->recordButton_->setHidden(false);
    });
    center.addObserver(this, notify::kDidFinishedAllDialogue, [weak](const base::Notification&) {
        if (auto page = weak.lock()) page->handleDidFinishedAllDialogue();
    });
    // The end of the audio alone only brings the buttons back. It does not set finishAllPlay_, so
    // it triggers no final feedback.
    center.addObserver(this, notify::kDidAllAudioPlayEnded, [weak](const base::Notification&) {
        auto page = weak.lock();
        if (!page) return;
        page->playAllButton_->setHidden(false);
        if (page->beginPlayAsActorButton_) page->beginPlayAsActorButton_->setHidden(false);
    });
    center.addObserver(this, notify::kMsgActorDidBeginRecord, [weak](const base::Notification& n) {
        if (auto page = weak.lock()) page->actorDidBeginRecord(n);
    });
    center.addObserver(this, notify::kMsgActorDidEndRecord, [weak](const base::Notification& n) {
        if (auto page = weak.lock()) page->actorDidEndRecord(n);
    });
    center.addObserver(this, DialogueActor::kActorImageTapped, [weak](const base::Notification&) {
        if (auto page = weak.lock()) page->handleDidTappedActorImage();
    });
}

void StudentDialogueTemplate::whenPageTransitionFinished() {
    StudentBaseTemplateView::whenPageTransitionFinished();
    // With no lines there is nothing to show, and createCustomView has already counted the page as
    // done.
    if (lineCount() == 0) return;
    if (dialogueContainer_) dialogueContainer_->showOneDialogue();
}

bool StudentDialogueTemplate::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    // Used for its moment, not to refuse anything: every recogniser may begin, but a starting
    // swipe first silences the page, so that no line goes on playing while the page turns.
    if (dynamic_cast<ui::SwipeGestureRecognizer*>(&recognizer)) silenceForSwipe();
    return true;
}

void StudentDialogueTemplate::silenceForSwipe() {
    // Both calls are needed: the first clears the shared audio manager, the second stops the
    // container from carrying on with its pass.
    PLEAudioManager::sharedInstance()->clear();
    if (dialogueContainer_) dialogueContainer_->stopPlay();
}

void StudentDialogueTemplate::handleTap() {
    if (dialogueContainer_) dialogueContainer_->handleTap(nullptr);
}

// ---- End of a pass ------------------------------------------------------------------------------

void StudentDialogueTemplate::handleDidFinishedAllDialogue() {
    // A record without lines skips the whole end of the pass, including the part that
    // actionsWhenNoRolePlay would start.
    if (lineCount() == 0) return;
    if (recordButton_) recordButton_->setHidden(true);
    if (beginPlayAsActorButton_) beginPlayAsActorButton_->setHidden(false);
    playAllButton_->setHidden(false);
    // Must be set before didFinishSpeaking, which gives the final feedback only for a completed
    // pass. If the recogniser is still working, that call does nothing final and the one made on
    // its result does.
    finishAllPlay_ = true;
    didFinishSpeaking();
    actionsWhenNoRolePlay();
    // Comes after actionsWhenNoRolePlay, because playAsActor sets the notes button's alpha to 0
    // and would hide it again. Once the notes have been shown, no new button is made.
    if (notesButton_)
        notesButton_->setAlpha(1);
    else if (!hasShownNotes_)
        createNotesButton();
}

void StudentDialogueTemplate::promptIsPlayAsActor() {
    // Without a role-play button this lasts only a moment, as actionsWhenNoRolePlay starts a part
    // and playAsActor hides the play-all button again.
    playAllButton_->setHidden(false);
    if (beginPlayAsActorButton_) bringSubviewToFront(beginPlayAsActorButton_);
    actionsWhenNoRolePlay();
}

void StudentDialogueTemplate::actionsWhenNoRolePlay() {
    // The rest is for pages where no part can be chosen: the student gets part 1 at once.
    if (beginPlayAsActorButton_) return;
    playAsActor(1);
    // playAsActor leaves the record button hidden, so it has to be shown after that call and not
    // before.
    if (recordButton_) recordButton_->setHidden(false);
}

void StudentDialogueTemplate::createNotesButton() {
    // Makes at most one button, and none for a dialogue without any translation.
    if (notesButton_ || !hasTranslation()) return;
    const Layout l = layout();
    std::weak_ptr<StudentDialogueTemplate> weak = sharedAs<StudentDialogueTemplate>();
    notesButton_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            kNotesTitle, student_dialogue_template::kNotesTitleColor,
            PLECommonTools::getSanfranciscoLightFontWithSize(l.notesFontSize),
            {0, 0, l.notesSize.width, l.notesSize.height}, ui::ButtonType::Custom,
            [weak](ui::Control&) {
                if (auto page = weak.lock()) page->showNotes();
            });
    notesButton_->setAccessibilityIdentifier("notesButton");
    PositionTools::placeView_atTheRightBottomOfTheView_offset(notesButton_, sharedAs<ui::View>(),
                                                              l.notesOffset);
}

void StudentDialogueTemplate::showNotes() {
    // Remembers that the notes are open, so the end of a later pass does not bring the button
    // back.
    hasShownNotes_ = true;
    if (notesButton_) notesButton_->removeFromSuperview();
    notesButton_.reset();
    if (dialogueContainer_) dialogueContainer_->showNotes();
}

// ---- Choosing a part --------------------------------------------------------------------------

void StudentDialogueTemplate::createSelectBackView() {
    // Covers the whole page, which dims it and keeps touches from the controls below while a part
    // is being chosen.
    selectBackView_ = ui::View::create({0, 0, bounds().width(), bounds().height()});
    selectBackView_->setBackgroundColor(gfx::Color::black().withAlpha(kChoiceDimAlpha));
    selectBackView_->setAccessibilityIdentifier("selectBackView");
    std::weak_ptr<StudentDialogueTemplate> weak = sharedAs<StudentDialogueTemplate>();
    selectBackTap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto page = weak.lock()) page->hideSelectBackView();
    });
    // Makes the page the judge of which touches this recogniser gets, through
    // gestureRecognizer_shouldReceiveTouch.
    selectBackTap_->setDelegate(sharedAs<StudentDialogueTemplate>());
    selectBackView_->addGestureRecognizer(selectBackTap_);
    addSubview(selectBackView_);
}

bool StudentDialogueTemplate::gestureRecognizer_shouldReceiveTouch(
    ui::GestureRecognizer& recognizer, ui::Touch& touch) {
    // A touch on the choice panel is the panel's own (a picture chooses a part); only the dimmed
    // background around it cancels.
    if (&recognizer != selectBackTap_.get() || !actorChoice_) return true;
    // The panel itself and everything nested in it are refused. A touch without a view counts as
    // one on the background.
    const auto view = touch.view();
    return !(view && (view == actorChoice_ || view->isDescendantOfView(actorChoice_)));
}

// Serves both a cancelled choice and the start of a part. It may run with no choice open, since
// playAsActor calls it every time, so each view may be null here.
void StudentDialogueTemplate::hideSelectBackView() {
    if (notesButton_) notesButton_->setAlpha(1);
    if (selectBackView_) selectBackView_->removeFromSuperview();
    selectBackView_.reset();
    selectBackTap_.reset();
    // A null actorChoice_ also means that the choice is closed: the panel's callback tests it
    // before acting.
    actorChoice_.reset();
}

void StudentDialogueTemplate::selectActor() {
    // Faded out and not removed, so that hideSelectBackView can restore the same button if the
    // student cancels.
    if (notesButton_) notesButton_->setAlpha(0);
    PLEAudioManager::sharedInstance()->clear();
    // Must come before the panel is made, which is added to this view and centred in it.
    createSelectBackView();
    const Value list = info_.get("list");
    // A speaker that is not a string becomes an empty name.
    auto actorOf = [&](std::size_t i) {
        const Value actor = list[i].get("actor");
        return actor.isString() ? actor.string() : std::string();
    };
    // The first two entries of the list give the two parts: the second entry's speaker stands on
    // the left, the first entry's on the right.
    actorChoice_ = SelectDialogueActorView::initWithLeftActor_rightActor(actorOf(1), actorOf(0));
    // The two choices answer to their speakers' names.
    if (actorChoice_->leftAvatar()) actorChoice_->leftAvatar()->setAccessibilityLabel(actorOf(1));
    if (actorChoice_->rightAvatar()) actorChoice_->rightAvatar()->setAccessibilityLabel(actorOf(0));
    selectBackView_->addSubview(actorChoice_);
    PositionTools::placeView_atTheCenterOfTheView(actorChoice_, selectBackView_);
    PelinorAnimator::pulse(actorChoice_);
    std::weak_ptr<StudentDialogueTemplate> weak = sharedAs<StudentDialogueTemplate>();
    actorChoice_->setDidSelectActor([weak](std::int32_t part) {
        auto page = weak.lock();
        // A pick that arrives after the choice was closed is ignored.
        if (!page || !page->actorChoice_) return;
        const gfx::Point centre{page->bounds().width() / 2, page->bounds().height() / 2};
        // The part starts only when the panel has finished vanishing, because playAsActor removes
        // the panel at once and would cut the animation short.
        PelinorAnimator::disappearToPosition_withView_duration_completion(
            centre, page->actorChoice_, kChoiceAwaySeconds, [weak, part] {
                if (auto p = weak.lock()) p->playAsActor(part);
            });
    });
}

void StudentDialogueTemplate::createRecorderWithVolumeHelper() {
    // One recorder helper serves all takes of the page.
    if (recorderWithVolumeHelper_) return;
    std::vector<std::string> images;
    for (int i = 0; i < kMicImageCount; ++i) {
        char name[32];
        // The buffer takes at most 31 characters and the terminator; a longer name would be cut.
        // The index is passed as long, so the conversion in the format must be one for long.
        std::snprintf(name, sizeof name, kMicImageFormat, long(i));
        images.push_back(PLECommonTools::getImageNameByDeviceBasedOnPad(name));
    }
    recorderWithVolumeHelper_ =
        RecorderWithVolumeControlHelper::initWithVolumeImages_defaultIndex_recorder(images, 0,
                                                                                    nullptr);
}

void StudentDialogueTemplate::playAsActor(std::int32_t part) {
    // Goes first because it sets the notes button's alpha back to 1; the next line then hides that
    // button for the whole pass.
    hideSelectBackView();
    if (notesButton_) notesButton_->setAlpha(0);
    if (beginPlayAsActorButton_) beginPlayAsActorButton_->setHidden(true);
    playAllButton_->setHidden(true);
    createRecorderWithVolumeHelper();
    // The button is created for the first part played and reused afterwards. The helper must exist
    // by now, as it makes the button.
    if (!recordButton_) {
        std::weak_ptr<StudentDialogueTemplate> weak = sharedAs<StudentDialogueTemplate>();
        recordButton_ =
            recorderWithVolumeHelper_->createRecorderButtonWithTarget_action([weak](ui::Control&) {
                if (auto page = weak.lock()) page->recordButtonClicked();
            });
        if (recordButton_) {
            recordButton_->setAccessibilityIdentifier("recordButton");
            recordButton_->setAccessibilityLabel(kMicAccessibilityLabel);
            PositionTools::placeView_atTheBottomMiddleOfTheView_offset(
                recordButton_, sharedAs<ui::View>(), 20 * scale_);
        }
    }
    // Waits for the student's turn: the kNeedRecordAudio handler shows it.
    if (recordButton_) recordButton_->setHidden(true);
    // Started last, so that a notification posted during this call finds the controls already in
    // the state for a new pass.
    if (dialogueContainer_) dialogueContainer_->beginPlayAsActor(part);
}

// ---- The student's turn -------------------------------------------------------------------------

void StudentDialogueTemplate::recordButtonClicked() {
    // The button is a toggle. The second press stops the recogniser and ends the take;
    // isRecognizing_ stays set, because the result is still to come.
    if (isRecording_) {
        SpeechEvaluationManager::sharedInstance()->recognizeStop();
        endRecord();
        return;
    }
    if (recorderWithVolumeHelper_) recorderWithVolumeHelper_->startAnimation();
    if (dialogueContainer_) dialogueContainer_->beginRecord();
    isRecording_ = true;
    isRecognizing_ = true;
    // A new take reopens both kinds of feedback: its score may be shown, and the final feedback
    // waits for the next end of a pass.
    finishAllPlay_ = false;
    hasShowScore_ = false;
}

void StudentDialogueTemplate::handleDidTappedActorImage() {
    // A tap on a speaker's picture can only end a take, never start one, since recordButtonClicked
    // goes into its stop branch while isRecording_ is set.
    if (isRecording_) recordButtonClicked();
}

void StudentDialogueTemplate::endRecord() {
    // Cleared before the container is told, so that if the pass ends during that call
    // didFinishSpeaking can already show the score.
    isRecording_ = false;
    if (recorderWithVolumeHelper_) recorderWithVolumeHelper_->stopAnimation();
    if (dialogueContainer_) dialogueContainer_->endRecord();
    // The learner has taken his turn. A take that never recorded (no microphone) reports no end
    // of its recording, so the page opens its swipe here too; it would otherwise hold him for good.
    makeSelfCanSwipeToLeft();
}

void StudentDialogueTemplate::actorDidBeginRecord(const base::Notification& n) {
    // The help bar would be in the way while the student speaks; actorDidEndRecord restores it.
    if (auto bar = studentAskForHelpView()) bar->setAlpha(0);
    // The notification carries the text to be spoken. It is kept as the target for the recogniser
    // and as the text for a later guidance request; an object that is not a string gives an empty
    // target.
    targetString_ = n.object.isString() ? n.object.string() : std::string();
    auto manager = SpeechEvaluationManager::sharedInstance();
    manager->initIFlyRecognizerWithTargetString(Value(targetString_));
    // The recogniser is shared, so the page claims it for every take, and does so before starting
    // to be sure of getting the result.
    manager->setDelegate(sharedAs<StudentDialogueTemplate>());
    manager->recognizeStart();
}

void StudentDialogueTemplate::actorDidEndRecord(const base::Notification&) {
    if (auto bar = studentAskForHelpView()) {
        bar->setAlpha(1);
        bar->assignGuidanceButtonType(1);
        bar->showGuidanceButton();
        bar->showNextPageButton();
    }
    // Not tied to the help bar: a page without one must open its swipe as well. endRecord makes
    // the same call, so it can run twice for one take.
    makeSelfCanSwipeToLeft();
}

void StudentDialogueTemplate::speechRecognizeDidFinished(
    const std::shared_ptr<SpeechEvaluationResult>& result) {
    speechResult_ = result;
    // Cleared before didFinishSpeaking, which withholds the final feedback as long as recognition
    // is under way. A null result shows nothing there, as both of its branches need one.
    isRecognizing_ = false;
    didFinishSpeaking();
    // The recogniser can also finish by itself, before the student presses the button again; the
    // take is then closed here. After a press, isRecording_ is already false and this is skipped.
    if (isRecording_) endRecord();
}

void StudentDialogueTemplate::didFinishSpeaking() {
    auto self = sharedAs<ui::View>();
    // The score of a single take is due once the take is over and its result is there, and
    // hasShowScore_ limits it to one showing.
    if (!isRecording_ && speechResult_ && !hasShowScore_) {
        ShowSpeechResultManager::sharedInstance().showScore_withEqual_inView(
            speechResult_->score(), speechResult_->equal(), self);
        hasShowScore_ = true;
        ++scoreShownCount_;
    }
    // The final feedback needs the result and the end of the pass, whichever comes last. If the
    // pass ends while recognition still runs, nothing is shown; when the result arrives, this
    // method runs again and can show the score and the final feedback in one call.
    if (speechResult_ && !isRecognizing_ && finishAllPlay_) {
        ShowSpeechResultManager::sharedInstance().showSpeechResultWithEqual_score_inView(
            speechResult_->equal(), speechResult_->score(), self);
        ++finalFeedbackCount_;
        // Dropping the result keeps a repeated end of the pass from showing the same feedback
        // again.
        speechResult_.reset();
    }
}

void StudentDialogueTemplate::playAll() {
    std::weak_ptr<StudentDialogueTemplate> weak = sharedAs<StudentDialogueTemplate>();
    // The buttons disappear when the pulse is over, but playback below does not wait for it. The
    // page may be gone by then, hence the check.
    PelinorAnimator::pulse_completion(playAllButton_, [weak] {
        auto page = weak.lock();
        if (!page) return;
        page->playAllButton_->setHidden(true);
        if (page->beginPlayAsActorButton_) page->beginPlayAsActorButton_->setHidden(true);
    });
    if (dialogueContainer_) dialogueContainer_->playAll();
}

// targetString_ is not cleared at the end of a take, so the student can still ask about the line
// after recording it.
void StudentDialogueTemplate::handleDidSelectFriendForGuidance_guidanceType(
    const std::string& chatAccount, std::int64_t guidanceType) {
    // The line last recorded is the text the student asks about.
    sendGuidance(chatAccount, guidanceType, targetString_);
}
