#pragma once
// media::AudioPlayerDelegate and media::AudioRecorderDelegate: the object-style listeners of a
// player's or a recorder's end, for app classes that hand "whoever should hear the end" around
// (an audio helper plays for a queue, a recorder records for a control). Owners hold them
// weakly. Every operation is optional.

namespace media {

class AudioPlayer;
class AudioRecorder;

class AudioPlayerDelegate {
  public:
    virtual ~AudioPlayerDelegate() = default;
    // The sound played to its end (successfully) or the output gave up on it.
    virtual void audioPlayerDidFinishPlaying_successfully(AudioPlayer& player, bool successfully) {
        (void)player;
        (void)successfully;
    }
};

class AudioRecorderDelegate {
  public:
    virtual ~AudioRecorderDelegate() = default;
    // The recording file is complete (after stop()).
    virtual void audioRecorderDidFinishRecording_successfully(AudioRecorder& recorder,
                                                              bool successfully) {
        (void)recorder;
        (void)successfully;
    }
};

}  // namespace media
