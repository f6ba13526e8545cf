#pragma once
// PLEAudioManager: the app's audio helper. It plays short bundle sounds, course sounds by
// resource id, sounds held in memory and the learner's recordings on one effect player (a new
// sound replaces the one playing); looping background music and one-shot effects on a second
// player; records the learner into "record.caf" (44.1 kHz) of the documents folder while a
// parallel recorder keeps "record_for_amr.wav" (8 kHz) going across restart segments; reads the
// input level; plays the keyboard click; and switches the shared audio session between
// play-and-record and solo ambient. Kept copies of recordings live in "recordfile" of the user's
// cached-information folder.
//
// Most callers use the shared instance; owners that must not disturb the shared players make a
// private one with create(). All instances share the one audio session and "record.caf".
//
// Results: the play operations answer whether a sound started. A sound that starts always ends
// with the delegate's finish call (unless it is stopped or replaced); a missing or undecodable
// sound starts nothing and answers false, so a caller waiting for the end knows at once that
// none will come. An undecodable file or block of bytes also posts
// "PLEAudioPlayerInitFailedNotification" with the failing manager as the object.
//
// Paths: resource ids must be 32 hex digits and file names one safe path segment; anything else
// reads as missing. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"
#include "media/AudioDelegates.h"
#include "src/Common/tools/Notifications.h"

namespace media {
class AudioPlayer;
class AudioRecorder;
}  // namespace media

class PLEAudioManager : public base::Object,
                        public std::enable_shared_from_this<PLEAudioManager>,
                        public media::AudioPlayerDelegate {
  public:
    using PlayerDelegate = std::weak_ptr<media::AudioPlayerDelegate>;
    using RecorderDelegate = std::weak_ptr<media::AudioRecorderDelegate>;

    static constexpr const char* kPlayerInitFailedNotification =
        notify::kPLEAudioPlayerInitFailedNotification;
    static constexpr const char* kRecordFileName = "record.caf";
    static constexpr const char* kAmrRecordFileName = "record_for_amr.wav";
    static constexpr double kBackgroundMusicVolume = 0.3;

    static std::shared_ptr<PLEAudioManager> sharedInstance();
    // Installs the shared instance's players as the BundleSounds of the shared tools below media
    // (at launch).
    static void registerBundleSounds();
    static void resetForTesting();
    // A private helper (the original's plain init).
    static std::shared_ptr<PLEAudioManager> create();
    ~PLEAudioManager() override;

    // ---- Effect and voice player ----
    bool playSound(std::string_view name);
    bool playSound_mutedBySystem(std::string_view name, bool mutedBySystem);
    bool playSoundWithFullpath(const std::string& path);
    bool playSoundWithFullpath_mutedBySystem(const std::string& path, bool mutedBySystem);
    bool playSoundWithFullpath_withDelegate(const std::string& path, PlayerDelegate delegate);
    bool playSoundWithFullpath_withDelegate_mutedBySystem(const std::string& path,
                                                          PlayerDelegate delegate,
                                                          bool mutedBySystem);
    bool playSoundWithData_withDelegate(const base::Bytes& data, PlayerDelegate delegate);
    bool playSoundWithData_withDelegate_mutedBySystem(const base::Bytes& data,
                                                      PlayerDelegate delegate, bool mutedBySystem);
    // Plays without touching the audio session.
    bool playWithData_withDelegate(const base::Bytes& data, PlayerDelegate delegate);
    void setPlayerWithDelegate(PlayerDelegate delegate);
    void setPlayerWithDelegate_mutedBySystem(PlayerDelegate delegate, bool mutedBySystem);
    void pause();
    void play();
    // Stops the effect player silently (its delegate is not told) and drops it.
    void stopPlayer();
    bool isPlaying() const;
    double getPlaySourceTotalDuration() const;
    bool playRightMusic();
    bool playWrongMusic();
    const std::shared_ptr<media::AudioPlayer>& player() const { return player_; }

    // ---- Course sounds by resource id ----
    bool playResourceSound(std::string_view resourceId);
    bool playResourceSound_withDelegate(std::string_view resourceId, PlayerDelegate delegate);
    bool playResourceSound_withDelegate_mutedBySystem(std::string_view resourceId,
                                                      PlayerDelegate delegate, bool mutedBySystem);
    // Seconds of the course sound; 0 when it is missing or unreadable. Measuring never touches
    // the effect player: a sound it is playing goes on.
    double getResourceAudioDuration(std::string_view resourceId) const;

    // ---- Background player (music and one-shot effects) ----
    bool playEffect(std::string_view name);
    bool playEffect_volumn(std::string_view name, float volume);
    bool playAudioWithName_volumn_loop(std::string_view name, float volume, bool loop);
    bool playAudio_volumn_loop(const std::string& path, float volume, bool loop);
    bool playBackgoundMusic(std::string_view name);
    bool playBackgoundMusic_mutedBySystem(std::string_view name, bool mutedBySystem);
    bool playBackgoundMusic_withVolume(std::string_view name, float volume);
    bool playBackgoundMusic_withVolume_mutedBySystem(std::string_view name, float volume,
                                                     bool mutedBySystem);
    void pauseBackgroundMusic();
    void stopBackgroundMusic();
    bool isPlayingBackgroundMusic() const;
    const std::shared_ptr<media::AudioPlayer>& backgroundAudioPlayer() const {
        return backgroundAudioPlayer_;
    }

    // ---- Recording ----
    // Each answers whether the main recorder is recording afterwards.
    bool recordWithDelegate(RecorderDelegate delegate);
    // The duration does not limit the recording (callers stop it themselves).
    bool recordWithDelegate_withDuration(RecorderDelegate delegate, double duration);
    // Records into the documents file `fileName` (one path segment) while the 8 kHz file goes on
    // unbroken when it is already recording; see the .cpp for the steps.
    bool recordWithDelegate_withFileName(RecorderDelegate delegate, std::string_view fileName);
    void stopRecorder();
    // Stops the main recorder (its delegate is not told); with `needStopAmrRecorder` the 8 kHz one
    // too. A caller switching to the next segment keeps the 8 kHz recorder going.
    void stopRecorderNeedStopAmrRecorder(bool needStopAmrRecorder);
    bool isRecording() const;
    // The input level as a linear value from 0 to 1; 0 unless recording.
    double getRecordPower();
    const std::shared_ptr<media::AudioRecorder>& recorder() const { return recorder_; }
    const std::shared_ptr<media::AudioRecorder>& recorderForAmr() const { return recorderForAmr_; }

    // ---- The recording file and kept copies ----
    static std::string getRecordedFilePath();
    static std::string getAmrRecordedFilePath();
    static bool hasRecordFile();
    static void removeRecordFile();
    static std::optional<base::Bytes> getRecordedData();
    bool playRecordFileWithDelegate(PlayerDelegate delegate);
    bool playRecordFile();
    // Lower-case hex MD5 of "record.caf"; nullopt when there is none.
    static std::optional<std::string> getRecordFileChecksum();
    // "<cached-information folder>/recordfile"; nullopt while nobody is logged in.
    static std::optional<std::string> getRecordedFileBasePath();
    // That folder plus the name; nullopt for a name that is not one safe path segment.
    static std::optional<std::string> getRecordFileFullPath(std::string_view fileName);
    // Copies "record.caf" into the folder under the name; an existing copy of that name is kept.
    // True when a file of that name is there afterwards.
    static bool copyRecordFileTo(std::string_view fileName);
    static void clearRecordFolder();

    // ---- The recording and its restart segments ----
    // "record.caf" then the segments "1.caf", "2.caf", ... of the documents folder, in the order
    // they were recorded; only those that exist.
    static std::vector<std::string> getRecordAndSegmentFilePaths();
    // Deletes "record.caf" and the segments "<n>.caf" at the top of the documents folder, and
    // nothing else: other ".caf" files, sub-folders and files elsewhere stay.
    static void removeOriRecodFiles();
    // Whether a documents file name is the recording or one of its segments.
    static bool isRecordOrSegmentFileName(std::string_view name);

    // ---- Other ----
    static void setAudioSessionPlayback();
    static void setAudioSessionCategorySoloAmbient();
    bool playStrokeKeyboardEffect();
    void checkPlayerInit();
    void clear();
    static std::string getDocumentDirectoryPath();
    // The bundle file of a sound name (the bundle's top or its "sounds" folder); "" when absent.
    static std::string bundleSoundPath(std::string_view name);

    // As the effect player's own delegate: the sound ended, so the player goes.
    void audioPlayerDidFinishPlaying_successfully(media::AudioPlayer& player,
                                                  bool successfully) override;

  private:
    PLEAudioManager();
    bool startNewPlayer(std::shared_ptr<media::AudioPlayer> player, PlayerDelegate delegate,
                        bool mutedBySystem);
    void startPlayerWithDelegate(PlayerDelegate delegate);
    void postInitFailed();
    PlayerDelegate selfDelegate();

    std::shared_ptr<media::AudioPlayer> player_;
    std::shared_ptr<media::AudioRecorder> recorder_;
    std::shared_ptr<media::AudioRecorder> recorderForAmr_;
    std::shared_ptr<media::AudioPlayer> backgroundAudioPlayer_;
    // The keyboard click: the bundle's "Tock.aiff", made on first use.
    std::string soundPath_;
    std::shared_ptr<media::AudioPlayer> soundID_;
};
