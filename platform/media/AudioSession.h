#pragma once
// media::AudioSession: the process-wide audio session. The category says how the app's sound
// behaves (play-and-record with the loudspeaker while a learner answers, solo ambient for page
// sounds, playback for videos). On Linux nothing else competes for the device, so the category
// is kept and reported rather than negotiated; output goes to a silent, clock-driven sink unless
// a desktop session turns device output on. Main thread only.

#include <functional>

namespace media {

class AudioSession {
  public:
    enum class Category { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };
    enum CategoryOption : unsigned {
        None = 0,
        MixWithOthers = 1,
        DuckOthers = 2,
        AllowBluetooth = 4,
        DefaultToSpeaker = 8,
    };
    enum class RecordPermission { Undetermined, Denied, Granted };

    static AudioSession& sharedInstance();
    static void resetForTesting();

    bool setCategory(Category category, unsigned options = None);
    Category category() const { return category_; }
    unsigned categoryOptions() const { return options_; }
    bool setActive(bool active);
    bool isActive() const { return active_; }

    // Recording is allowed only in the record categories.
    bool canRecord() const {
        return category_ == Category::Record || category_ == Category::PlayAndRecord;
    }
    // The loudspeaker, not the earpiece, in play-and-record when DefaultToSpeaker is set.
    bool routesToSpeaker() const {
        return category_ != Category::PlayAndRecord || (options_ & DefaultToSpeaker) != 0;
    }

    // Linux asks no one; the answer is "granted" when a microphone source exists, delivered on
    // the main run loop like the original asynchronous prompt.
    RecordPermission recordPermission() const;
    void requestRecordPermission(std::function<void(bool granted)> done);

  private:
    Category category_ = Category::SoloAmbient;
    unsigned options_ = None;
    bool active_ = false;
};

}  // namespace media
