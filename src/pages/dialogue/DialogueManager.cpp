/*
 * Builds one model and one view per usable entry, then walks through the views with a single
 * cursor, currentActorIndex_, which starts at -1 and moves forward before a line is shown. Lines
 * are stacked downwards from refOffsetY_, which each placement advances, so removeAll and
 * showNotes reset it before laying out again. Role play alternates between a line that is heard
 * and a line that is recorded, each step being started by the end of the previous recording.
 * Playing everything bypasses that stepping and fills the voice queue in one go. Callbacks hold
 * the manager weakly and do nothing once it is gone.
 */
#include "src/pages/dialogue/DialogueManager.h"

#include "base/NotificationCenter.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/media/PLEAudioManager.h"
#include "src/pages/dialogue/DialogueActor.h"
#include "src/pages/dialogue/DialogueActorInfo.h"
#include "ui/View.h"

namespace {

void post(const char* name) {
    base::NotificationCenter::defaultCenter().post(name);
}

// Tablet, 5.5-inch phone, 4.7-inch phone, other phones.
double byDevice(double tablet, double phone5p5, double phone4p7, double other) {
    if (DeviceTools::isPad()) return tablet;
    if (DeviceTools::is5p5InchPhone()) return phone5p5;
    if (DeviceTools::is4p7InchPhone()) return phone4p7;
    return other;
}

// Missing and null values both become an empty string, so later checks such as the one on notes
// need only empty().
std::string lineText(const base::Value& line, const char* key) {
    const base::Value& value = line.get(key);
    return value.isNilOrNull() ? std::string() : value.stringValue();
}

}  // namespace

DialogueManager::DialogueManager() = default;

std::shared_ptr<DialogueManager> DialogueManager::initWithDialogueInfo_container_DialogueFontStyle(
    const base::Value& info, const std::shared_ptr<ui::View>& container, std::int64_t style) {
    // The manager must already be owned by a shared_ptr when setUp runs: weak_from_this() would be
    // empty inside the constructor, and the voice queue would get no delegate.
    auto manager = std::make_shared<DialogueManager>();
    manager->setUp(info, container, style);
    return manager;
}

DialogueManager::~DialogueManager() {
    clear();
}

void DialogueManager::setUp(const base::Value& info, const std::shared_ptr<ui::View>& container,
                            std::int64_t style) {
    showLastDialogue_ = false;
    hasShownNote_ = false;
    vqManager_ = VoiceQueueManager::create();
    vqManager_->setDelegate(weak_from_this());
    scale_ = DeviceTools::getUIScale();
    info_ = info;
    container_ = container;
    // Lines are narrower than the container by 100 scaled units: at scale 1 a 768-wide container
    // gives 668. Without a container the width comes out negative, -100 at scale 1.
    actorWidth_ = (container ? container->bounds().width() : 0) - 100 * scale_;
    refOffsetY_ = 0;
    currentActorIndex_ = -1;

    // Fonts and colour are settled before the loop below, because createDialogueActorInfo copies
    // them into each model; changing them later would not reach models already built.
    if (style == 0) {
        const std::string name = PLECommonTools::isTeacherVersion()
                                     ? std::string("HelveticaNeue")
                                     : PLECommonTools::getHelveticaNeueThinFontName();
        font_ = gfx::Font(name, 48 * scale_);
        textColor_ = gfx::Color::white();
    } else {
        font_ = PLECommonTools::getSanfranciscoLightFontWithSize(byDevice(30, 24, 23.46, 20));
        textColor_ = gfx::Color::black();
    }
    bigFont_ = PLECommonTools::getSanfranciscoLightFontWithSize(byDevice(50, 35, 36.363, 31));

    // Anything but an array leaves the dialogue without lines, and the first request for a line
    // then reports the dialogue as finished.
    if (!info_.isArray()) return;
    const auto& entries = info_.items();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const base::Value& line = entries[i];
        if (!line.isDictionary() || line.get("actor").isNilOrNull()) continue;
        auto model = createDialogueActorInfo(line);
        // The side follows the position in the whole list, counting skipped entries too.
        model->showType = i % 2 == 0 ? 1 : 0;
        auto actor =
            DialogueActor::initWithFrame_actorInfo({0, 0, actorWidth_, 100 * scale_}, model);
        // Views and models are pushed together, so the same index in both arrays means the same
        // line. Skipped entries take no slot in either.
        actorArray_.push_back(actor);
        actorInfoArray_.push_back(model);
    }
}

std::shared_ptr<DialogueActorInfo> DialogueManager::createDialogueActorInfo(
    const base::Value& line) const {
    auto model = DialogueActorInfo::create();
    model->actorName = lineText(line, "actor");
    model->script = lineText(line, "script");
    model->audioId = lineText(line, "audio");
    model->scriptArray = line.get("segments");
    model->translation = lineText(line, "translation");
    model->notes = lineText(line, "note_text");
    model->font = font_;
    model->textColor = textColor_;
    model->bigFont = bigFont_;
    return model;
}

bool DialogueManager::showOneDialogue() {
    return showOneDialogue_completion(true, nullptr);
}

// Advances the cursor first, so after the last line it stands past the end and getCurrentActor()
// gives null. In that case the completion is dropped without being run. Otherwise the callbacks
// are attached before the reveal starts, so none of its reports can be missed.
bool DialogueManager::showOneDialogue_completion(bool animated, std::function<void()> completion) {
    showLastDialogue_ = false;
    ++currentActorIndex_;
    if (currentActorIndex_ >= std::int32_t(actorArray_.size())) {
        post(kDidFinishedAllDialogueNotification);
        return true;
    }
    auto actor = actorArray_[std::size_t(currentActorIndex_)];
    if (auto container = container_.lock()) container->addSubview(actor);
    placeActor_hasShownNote(actor, hasShownNote_);
    // Set even when none is given: a follow-up left from an earlier pass over the line (the
    // walk-through's) must not run when the line's sound ends during role play.
    actor->setDidFinishedPlayAudio(std::move(completion));
    std::weak_ptr<DialogueManager> weak = weak_from_this();
    // The block is looked up when the line reports, not when it is shown, so one set in between
    // still takes effect. It is copied before the call so that it survives being replaced from
    // inside itself.
    actor->setDidShowAllSentence([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto block = self->didShownAllSentence_) block();
    });
    // Marked before the reveal starts, so that whatever the reveal reports already sees it.
    if (currentActorIndex_ == std::int32_t(actorArray_.size()) - 1) showLastDialogue_ = true;
    if (animated) actor->playShowAnimation();
    return false;
}

void DialogueManager::showOneDialogueBetweenTowActor() {
    post(kPlayNormalActorAudioNotification);
    std::weak_ptr<DialogueManager> weak = weak_from_this();
    showOneDialogue_completion(true, [weak] {
        auto self = weak.lock();
        if (self && !self->showOneDialogue_completion(false, nullptr)) self->promptNeedRecord();
    });
}

void DialogueManager::placeActor_hasShownNote(const std::shared_ptr<DialogueActor>& actor,
                                              bool hasShownNote) {
    auto container = container_.lock();
    if (!actor || !container) return;
    if (actor->showType() == 1)
        PositionTools::placeView_atTheRightTopOfTheView_offset(actor, container, {0, refOffsetY_});
    else
        PositionTools::placeView_atTheLeftTopOfTheView_offset(actor, container, {0, refOffsetY_});
    const gfx::Rect frame = actor->frame();
    // The listener gets the bottom edge without the gap, while the next line starts below the gap.
    // On a phone, a line placed at y 100 with a script height of 40 reports 140, and the next one
    // starts at 148. Once notes are shown the full frame height counts, leaving room for the
    // translation.
    refOffsetY_ = frame.y() + (hasShownNote ? frame.height() : actor->scriptHeight());
    if (auto block = didOneDialogueShown_) block(refOffsetY_);
    refOffsetY_ += DeviceTools::isPad() ? 20 : 8;
}

// The whole queue is built before it starts. With selectedType 1 the views at positions 0, 2, 4
// use the learner's takes and the others their own sound; -1 equals neither side, so takes are not
// used at all. An end still waiting from an earlier call is cancelled first, otherwise it would be
// reported in the middle of this run.
void DialogueManager::playAll(std::int32_t selectedType) {
    if (!vqManager_) return;
    if (pendingEnd_) base::RunLoop::main().cancel(pendingEnd_);
    pendingEnd_ = 0;
    // A play-all still sounding stops, so two never overlap.
    vqManager_->stopplay();
    vqManager_->clearQueue();
    currentActorIndex_ = 0;
    for (std::size_t i = 0; i < actorArray_.size(); ++i) {
        actorArray_[i]->cancelPlay();
        setAudioQueueWithSelectedType_refType_actor(selectedType, i % 2 == 0 ? 1 : 0,
                                                    actorArray_[i]);
    }
    if (!vqManager_->voiceQueue().empty()) {
        vqManager_->beginPlay();
        return;
    }
    // Nothing to play: the end still comes, after this call returns, as the queue reports it.
    std::weak_ptr<DialogueManager> weak = weak_from_this();
    pendingEnd_ = base::RunLoop::main().postDelayed(0, [weak] {
        if (auto self = weak.lock()) {
            // Zeroed before reporting: a listener that calls playAll again may store a new task id
            // here, which must not be wiped afterwards.
            self->pendingEnd_ = 0;
            self->didVoiceQueueCleared();
        }
    });
}

// A line of the learner's side that has no take (the learner never recorded it) is left out
// rather than played in the speaker's voice: playing everything after role play is for hearing
// oneself, and a path to no file would only be skipped by the queue anyway. A take whose file has
// gone is skipped by the queue in the same way, so the end is always reported.
void DialogueManager::setAudioQueueWithSelectedType_refType_actor(
    std::int32_t selectedType, std::int32_t refType, const std::shared_ptr<DialogueActor>& actor) {
    if (!actor || !vqManager_) return;
    if (refType == selectedType) {
        if (actor->recordAudio().empty()) return;
        const auto path = PLEAudioManager::getRecordFileFullPath(actor->recordAudio());
        if (path) vqManager_->addToQueue(base::Value(*path));
        return;
    }
    if (!actor->originalAudio().empty())
        vqManager_->addToQueue(base::Value(actor->originalAudio()));
}

void DialogueManager::removeAll() {
    for (const auto& actor : actorArray_) actor->removeFromSuperview();
    currentActorIndex_ = -1;
    refOffsetY_ = 0;
}

std::shared_ptr<DialogueActor> DialogueManager::getCurrentActor() const {
    // The cursor is legitimately out of range before the first line (-1) and after the last one
    // (the array size or more), so callers have to handle null.
    if (currentActorIndex_ < 0 || currentActorIndex_ >= std::int32_t(actorArray_.size()))
        return nullptr;
    return actorArray_[std::size_t(currentActorIndex_)];
}

void DialogueManager::promptNeedRecord() {
    // A dialogue with a single line gets no prompt on its view, but the notification is posted
    // either way.
    if (actorArray_.size() > 1)
        if (auto actor = getCurrentActor()) actor->promptNeedRecord();
    post(kNeedRecordAudioNotification);
}

void DialogueManager::beginRecord() {
    if (auto actor = getCurrentActor()) actor->beginRecord();
}

void DialogueManager::endRecord() {
    if (auto actor = getCurrentActor()) actor->endRecord();
    showOneDialogueBetweenTowActor();
}

void DialogueManager::showNotes() {
    // Every line is stacked again from the top, since each one may have grown. The flag makes
    // lines shown later count their full height as well.
    refOffsetY_ = 0;
    hasShownNote_ = true;
    for (const auto& actor : actorArray_) {
        actor->showNotes();
        placeActor_hasShownNote(actor, true);
    }
}

std::string DialogueManager::getAllNotesStringForTeacher() const {
    std::string notes;
    for (const auto& model : actorInfoArray_)
        if (!model->notes.empty()) notes += "\n" + model->notes;
    return notes;
}

void DialogueManager::stopPlay() {
    if (auto actor = getCurrentActor()) actor->stopPlay();
}

void DialogueManager::makeSelfCanPlay() {
    for (const auto& actor : actorArray_) actor->setSelfcanPlay();
}

void DialogueManager::didVoiceQueueCleared() {
    post(kDidAllAudioPlayEndedNotification);
    makeSelfCanPlay();
}

// Can run more than once, as the destructor calls it again: the second pass finds no task, no
// queue and no views. Afterwards playAll returns at once, while the models stay, so the notes
// string can still be built.
void DialogueManager::clear() {
    if (pendingEnd_) base::RunLoop::main().cancel(pendingEnd_);
    pendingEnd_ = 0;
    if (vqManager_) {
        vqManager_->clearQueue();
        vqManager_->setDelegate({});
        vqManager_.reset();
    }
    for (const auto& actor : actorArray_) {
        // Dropped because someone else may still hold the view, and a sound ending later must not
        // continue the role play.
        actor->setDidFinishedPlayAudio(nullptr);
        actor->removeFromSuperview();
    }
    actorArray_.clear();
    didOneDialogueShown_ = nullptr;
}
