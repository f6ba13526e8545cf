/*
 * Keeps the category, options and active flag of one process-wide session, and derives the
 * recording permission from whether a microphone is available at that moment.
 */
#include "media/AudioSession.h"

#include "base/RunLoop.h"
#include "media/Microphone.h"

namespace media {

AudioSession& AudioSession::sharedInstance() {
    static AudioSession session;
    return session;
}

void AudioSession::resetForTesting() {
    // Assigns over the existing object, so references handed out earlier stay valid and see the
    // defaults.
    sharedInstance() = AudioSession();
}

bool AudioSession::setCategory(Category category, unsigned options) {
    category_ = category;
    options_ = options;
    return true;
}

bool AudioSession::setActive(bool active) {
    active_ = active;
    return true;
}

AudioSession::RecordPermission AudioSession::recordPermission() const {
    return Microphone::shared().isAvailable() ? RecordPermission::Granted
                                              : RecordPermission::Denied;
}

void AudioSession::requestRecordPermission(std::function<void(bool granted)> done) {
    bool granted = recordPermission() == RecordPermission::Granted;
    // The answer is fixed when asked and delivered in a later loop turn, never inside this call.
    base::RunLoop::main().post([done = std::move(done), granted] {
        if (done) done(granted);
    });
}

}  // namespace media
