/*
 * Plays the queue by always working on its first element. beginPlay() starts the head through
 * playHead(); the player's end callback, or the deferred skip of an unplayable item, leads to
 * itemEnded(), which removes the head and calls beginPlay() again until the queue is empty.
 * headStarted_ ties a sound to the head: only while it is set does an end remove an item.
 */
#include "src/media/VoiceQueueManager.h"

#include "src/media/PLEAudioManager.h"

std::shared_ptr<VoiceQueueManager> VoiceQueueManager::create() {
    return std::shared_ptr<VoiceQueueManager>(new VoiceQueueManager());
}

VoiceQueueManager::VoiceQueueManager() : audioManager_(PLEAudioManager::create()) {}

VoiceQueueManager::~VoiceQueueManager() {
    cancelSkip();
    audioManager_->clear();
    voiceQueue_.clear();
    delegate_.reset();
}

void VoiceQueueManager::addToQueue(const base::Value& item) {
    if (item.isNil()) return;
    voiceQueue_.push_back(item);
}

void VoiceQueueManager::addToQueueHead(const base::Value& item) {
    if (item.isNil()) return;
    // While the head sounds it stays first, so that its end removes it and not the newcomer.
    const auto at =
        headStarted_ && !voiceQueue_.empty() ? voiceQueue_.begin() + 1 : voiceQueue_.begin();
    voiceQueue_.insert(at, item);
}

bool VoiceQueueManager::containsObject(const base::Value& item) const {
    for (const auto& queued : voiceQueue_)
        if (queued == item) return true;
    return false;
}

void VoiceQueueManager::clearQueue() {
    voiceQueue_.clear();
    // The sound still playing is no longer an item: its end removes nothing.
    headStarted_ = false;
}

// Starts the head from its beginning. On an empty queue it returns without telling the delegate.
void VoiceQueueManager::beginPlay() {
    cancelSkip();
    headStarted_ = false;
    if (voiceQueue_.empty()) return;
    headStarted_ = true;
    if (playHead()) return;
    // Unplayable: skip it on the next turn, as if it had ended at once.
    std::weak_ptr<VoiceQueueManager> weak = weak_from_this();
    // Deferring also keeps a run of bad items from nesting beginPlay() and itemEnded() once per
    // item. The id is zeroed first because the task is already running and the next beginPlay()
    // would otherwise cancel it.
    pendingSkip_ = base::RunLoop::main().postDelayed(0, [weak] {
        if (auto self = weak.lock()) {
            self->pendingSkip_ = 0;
            self->itemEnded();
        }
    });
}

// Needs a non-empty queue. The order of the tests decides: the exact recording name is tried
// before the slash test, so "a/record.caf" is a path and not the learner's recording. A value that
// is neither bytes nor text returns false and is skipped.
bool VoiceQueueManager::playHead() {
    const base::Value& item = voiceQueue_.front();
    auto self = std::static_pointer_cast<media::AudioPlayerDelegate>(shared_from_this());
    if (item.isData()) return audioManager_->playWithData_withDelegate(item.bytes(), self);
    if (!item.isString()) return false;
    const std::string text = item.stringValue();
    if (text == PLEAudioManager::kRecordFileName)
        return audioManager_->playRecordFileWithDelegate(self);
    if (text.find('/') != std::string::npos)
        return audioManager_->playSoundWithFullpath_withDelegate(text, self);
    return audioManager_->playResourceSound_withDelegate(text, self);
}

void VoiceQueueManager::stopplay() {
    cancelSkip();
    // With the flag cleared, an item then added at the head goes before the stopped one.
    headStarted_ = false;
    audioManager_->stopPlayer();
}

// The success flag is ignored: a sound that broke off counts as ended, and the queue moves on.
void VoiceQueueManager::audioPlayerDidFinishPlaying_successfully(media::AudioPlayer& player,
                                                                 bool successfully) {
    (void)player;
    (void)successfully;
    itemEnded();
}

// With [A, B], the end of A leaves [B] and starts B; the end of B leaves nothing and the delegate
// is told. That call comes last, when the state is settled, so the delegate may refill the queue
// and begin again.
void VoiceQueueManager::itemEnded() {
    const bool endedHead = headStarted_;
    headStarted_ = false;
    if (endedHead && !voiceQueue_.empty()) voiceQueue_.erase(voiceQueue_.begin());
    if (!voiceQueue_.empty()) {
        beginPlay();
        return;
    }
    if (auto d = delegate_.lock()) d->didVoiceQueueCleared();
}

void VoiceQueueManager::cancelSkip() {
    if (pendingSkip_) base::RunLoop::main().cancel(pendingSkip_);
    pendingSkip_ = 0;
}
