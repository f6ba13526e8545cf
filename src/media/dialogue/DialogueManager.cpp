/*
 * Steps through a list of dialogue actors and reports progress by notifications.
 * currentActorIndex_ is the shared position: -1 before the first actor, the list's size once the
 * end is passed. setUp() must run before use, since it creates the voice queue and makes this
 * object its delegate; the queue's end comes back through didVoiceQueueCleared() and is posted on.
 * clear() undoes this and also runs on destruction.
 */
#include "src/media/dialogue/DialogueManager.h"

#include "base/NotificationCenter.h"
#include "src/Common/DeviceTools.h"
#include "src/Common/PLECommonTools.h"
#include "ui/View.h"

namespace {

void post(const char* name) {
    base::NotificationCenter::defaultCenter().post(name);
}

}  // namespace

DialogueManager::DialogueManager() = default;

std::shared_ptr<DialogueManager> DialogueManager::initWithDialogueInfo_container_DialogueFontStyle(
    const base::Value& info, const std::shared_ptr<ui::View>& container, std::int64_t style) {
    // The manager is built first and set up afterwards because setUp() uses weak_from_this(),
    // which would be empty inside the constructor.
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
    // The queue holds its delegate weakly, so manager and queue do not keep each other alive.
    vqManager_->setDelegate(weak_from_this());
    scale_ = DeviceTools::getUIScale();
    info_ = info;
    container_ = container;
    // Leaves 100 scaled units of the container free: a width of 375 at scale 1 gives 275.
    actorWidth_ = (container ? container->bounds().size.width : 0) - 100 * scale_;
    refOffsetY_ = 0;
    currentActorIndex_ = -1;
    (void)style;
}

std::shared_ptr<DialogueActorInfo> DialogueManager::createDialogueActorInfo(
    const base::Value& line) const {
    (void)line;
    return nullptr;
}

bool DialogueManager::showOneDialogue() {
    return showOneDialogue_completion(true, nullptr);
}

// Moves one actor on and answers true when none is left. With two actors the first two calls reach
// indexes 0 and 1 and answer false; the third reaches 2, posts the end and answers true. With an
// empty list the first call already does so.
bool DialogueManager::showOneDialogue_completion(bool animated, std::function<void()> completion) {
    (void)animated;
    (void)completion;
    showLastDialogue_ = false;
    ++currentActorIndex_;
    if (currentActorIndex_ >= std::int32_t(actorArray_.size())) {
        post(kDidFinishedAllDialogueNotification);
        return true;
    }
    return false;
}

void DialogueManager::showOneDialogueBetweenTowActor() {}

void DialogueManager::placeActor_hasShownNote(const std::shared_ptr<DialogueActor>& actor,
                                              bool hasShownNote) {
    (void)actor;
    (void)hasShownNote;
}

void DialogueManager::playAll(std::int32_t selectedType) {
    (void)selectedType;
}

void DialogueManager::setAudioQueueWithSelectedType_refType_actor(
    std::int32_t selectedType, std::int32_t refType, const std::shared_ptr<DialogueActor>& actor) {
    (void)selectedType;
    (void)refType;
    (void)actor;
}

// Only rewinds the position. The actors stay in the list, so the next showOneDialogue() begins at
// index 0 again.
void DialogueManager::removeAll() {
    currentActorIndex_ = -1;
    refOffsetY_ = 0;
}

// Null before the first actor is shown and after the last one has been passed. The signed
// comparison keeps -1 from turning into a huge index.
std::shared_ptr<DialogueActor> DialogueManager::getCurrentActor() const {
    if (currentActorIndex_ < 0 || currentActorIndex_ >= std::int32_t(actorArray_.size()))
        return nullptr;
    return actorArray_[std::size_t(currentActorIndex_)];
}

void DialogueManager::promptNeedRecord() {
    post(kNeedRecordAudioNotification);
}
void DialogueManager::beginRecord() {}
// The end of a recording is the cue for the step between two actors.
void DialogueManager::endRecord() {
    showOneDialogueBetweenTowActor();
}
void DialogueManager::showNotes() {
    hasShownNote_ = true;
}
std::string DialogueManager::getAllNotesStringForTeacher() const {
    return {};
}
void DialogueManager::stopPlay() {}
void DialogueManager::makeSelfCanPlay() {}

void DialogueManager::didVoiceQueueCleared() {
    post(kDidAllAudioPlayEndedNotification);
}

// May run more than once: the task id is zeroed and the queue pointer is tested. The delegate is
// detached before the queue is released, so a queue that someone else still holds can no longer
// report here.
void DialogueManager::clear() {
    if (pendingEnd_) base::RunLoop::main().cancel(pendingEnd_);
    pendingEnd_ = 0;
    if (vqManager_) {
        vqManager_->clearQueue();
        vqManager_->setDelegate({});
        vqManager_.reset();
    }
    actorArray_.clear();
    didOneDialogueShown_ = nullptr;
}
