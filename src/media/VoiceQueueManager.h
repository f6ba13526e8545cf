#pragma once
// VoiceQueueManager: plays a list of sounds one after the other on a private audio helper and
// tells its owner when the list has been played. Items: bytes (a sound in memory), the text
// "record.caf" (the learner's recording), a text containing "/" (a file path), any other text
// (a course sound's resource id).
//
// The first item is the one playing. An item that cannot be played (missing file or resource,
// undecodable bytes) is skipped on the next turn of the run loop, as if it had ended at once, so
// one bad item never halts the queue and the end is always reported after beginPlay() returns.
// An item put at the head while a sound plays waits right behind the playing one and plays
// next. Main thread only.

#include <memory>
#include <vector>

#include "base/RunLoop.h"
#include "base/Value.h"
#include "media/AudioDelegates.h"

class PLEAudioManager;

class VoiceQueueManagerDelegate {
  public:
    virtual ~VoiceQueueManagerDelegate() = default;
    // The last item has finished.
    virtual void didVoiceQueueCleared() = 0;
};

class VoiceQueueManager : public std::enable_shared_from_this<VoiceQueueManager>,
                          public media::AudioPlayerDelegate {
  public:
    static std::shared_ptr<VoiceQueueManager> create();
    ~VoiceQueueManager() override;

    // Nil items are ignored.
    void addToQueue(const base::Value& item);
    void addToQueueHead(const base::Value& item);
    bool containsObject(const base::Value& item) const;
    // Empties the queue; a sound playing goes on (its end then finds the queue empty).
    void clearQueue();
    void beginPlay();
    // Stops the sound; the items stay for the next beginPlay().
    void stopplay();

    std::shared_ptr<VoiceQueueManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<VoiceQueueManagerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::vector<base::Value>& voiceQueue() const { return voiceQueue_; }
    const std::shared_ptr<PLEAudioManager>& audioManager() const { return audioManager_; }
    // True while the head item is sounding (or waits to be skipped).
    bool isPlaying() const { return headStarted_; }

    void audioPlayerDidFinishPlaying_successfully(media::AudioPlayer& player,
                                                  bool successfully) override;

  private:
    VoiceQueueManager();
    bool playHead();
    void itemEnded();
    void cancelSkip();

    std::vector<base::Value> voiceQueue_;
    std::shared_ptr<PLEAudioManager> audioManager_;
    std::weak_ptr<VoiceQueueManagerDelegate> delegate_;
    bool headStarted_ = false;
    base::TaskId pendingSkip_ = 0;
};
