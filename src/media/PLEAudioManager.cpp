/*
 * Plays and records the app's audio through separate slots: one player for voices and sounds, one
 * for effects and background music, one for the key click, and two recorders. A sound for the
 * first slot stops the one before it, sets the audio session, gets a finish handler and starts. A
 * recording is written to two files at once, a main file begun anew by each call and an 8 kHz file
 * that runs on across calls until stopRecorder. The remaining methods find, copy, list and remove
 * the recorded files. The slots share the one audio session, so the category chosen for one use
 * also holds for the others.
 */
#include "src/media/PLEAudioManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "base/TestReset.h"
#include "media/AudioPlayer.h"
#include "media/AudioRecorder.h"
#include "media/AudioSession.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/BundleSounds.h"
#include "src/Common/tools/NSData_MD5.h"
#include "src/net/ResourceTools.h"

namespace {

using media::AudioSession;

// Returned by reference, so that sharedInstance fills and resetForTesting empties the same
// pointer.
std::shared_ptr<PLEAudioManager>& sharedSlot() {
    static std::shared_ptr<PLEAudioManager> slot;
    return slot;
}

// Both recorders write what the voice-message and scoring code reads: mono 16-bit LPCM.
media::RecorderSettings recorderSettings(int sampleRate) {
    media::RecorderSettings settings;
    settings.sampleRate = sampleRate;
    settings.numberOfChannels = 1;
    settings.bitDepth = 16;
    settings.isBigEndian = false;
    settings.isFloat = false;
    return settings;
}

constexpr int kMainSampleRate = 44100;
constexpr int kAmrSampleRate = 8000;

void applySessionForPlaying(bool mutedBySystem) {
    // SoloAmbient obeys the silent switch. Otherwise the category is set only if it is not yet
    // PlayAndRecord, so a session already set up for recording is not configured again in the
    // middle of its use.
    if (mutedBySystem) {
        PLEAudioManager::setAudioSessionCategorySoloAmbient();
    } else if (AudioSession::sharedInstance().category() != AudioSession::Category::PlayAndRecord) {
        PLEAudioManager::setAudioSessionPlayback();
    }
}

// "<n>.caf" with n a positive decimal number without leading zeros: the names the speech session
// gives its restart segments.
std::optional<long> segmentNumber(std::string_view name) {
    // "12.caf" gives 12, while "0.caf", "012.caf", "a1.caf" and ".caf" give nothing.
    constexpr std::string_view kSuffix = ".caf";
    // The length is compared first, because the subtraction below it would wrap around for a name
    // shorter than the suffix.
    if (name.size() <= kSuffix.size() || name.substr(name.size() - kSuffix.size()) != kSuffix)
        return std::nullopt;
    std::string_view digits = name.substr(0, name.size() - kSuffix.size());
    // Nine digits at most keep the value at or below 999999999, which fits even a 32-bit long, so
    // strtol cannot overflow.
    if (digits.empty() || digits.size() > 9 || digits.front() == '0') return std::nullopt;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // strtol needs a terminated string and a string_view has no terminator, hence the temporary
    // copy.
    return std::strtol(std::string(digits).c_str(), nullptr, 10);
}

bool isRegularFile(const std::string& path) {
    // exists() is also true for a directory; the out parameter is what rules directories out.
    bool directory = false;
    return base::FileManager::exists(path, &directory) && !directory;
}

}  // namespace

// ---- Creation ----

std::shared_ptr<PLEAudioManager> PLEAudioManager::sharedInstance() {
    // Registered once, on the first use, so a run that never asks for the manager has nothing to
    // reset.
    static const base::TestResetRegistration registration("PLEAudioManager", base::ResetLayer::App,
                                                          [] { resetForTesting(); });
    auto& slot = sharedSlot();
    // Also true after resetForTesting, so the next caller gets a fresh manager.
    if (!slot) slot = create();
    return slot;
}

namespace {
// The shared players of the app's audio helper.
class SharedPlayerSounds final : public BundleSounds {
  public:
    void playBundleSound(const std::string& name, bool mutedBySystem) override {
        // The manager is looked up for every sound and not kept, so this object goes on working
        // after a reset has replaced the manager.
        PLEAudioManager::sharedInstance()->playSound_mutedBySystem(name, mutedBySystem);
    }
    void playEffect(const std::string& name) override {
        PLEAudioManager::sharedInstance()->playEffect(name);
    }
};
}  // namespace

void PLEAudioManager::registerBundleSounds() {
    BundleSounds::install(std::make_shared<SharedPlayerSounds>());
}

void PLEAudioManager::resetForTesting() {
    if (auto& slot = sharedSlot()) {
        // Cleared before it is released: another owner may still hold the old manager, and its
        // sounds and recordings must end now and not when that owner lets go.
        slot->clear();
        slot.reset();
    }
}

std::shared_ptr<PLEAudioManager> PLEAudioManager::create() {
    // The manager has to be owned by a shared_ptr, because selfDelegate and postInitFailed call
    // shared_from_this.
    return std::shared_ptr<PLEAudioManager>(new PLEAudioManager());
}

// Only the path of the key click is looked up here; its player is made at the first key stroke.
PLEAudioManager::PLEAudioManager() : soundPath_(bundleSoundPath("Tock.aiff")) {}

PLEAudioManager::~PLEAudioManager() {
    // Players and recorders stop silently when they go; the recorders' files are completed.
    if (recorder_) recorder_->stop();
    if (recorderForAmr_) recorderForAmr_->stop();
}

PLEAudioManager::PlayerDelegate PLEAudioManager::selfDelegate() {
    // Makes the manager the listener for sounds played without a caller's delegate, so that
    // audioPlayerDidFinishPlaying_successfully releases the player at the end. The delegate is
    // held weakly and does not keep the manager alive.
    return std::static_pointer_cast<media::AudioPlayerDelegate>(shared_from_this());
}

// ---- Effect and voice player ----

bool PLEAudioManager::playSound(std::string_view name) {
    return playSound_mutedBySystem(name, false);
}

bool PLEAudioManager::playSound_mutedBySystem(std::string_view name, bool mutedBySystem) {
    const std::string path = bundleSoundPath(name);
    // An unknown name is refused before anything is stopped, so the sound that is playing goes on.
    if (path.empty()) return false;
    return playSoundWithFullpath_mutedBySystem(path, mutedBySystem);
}

bool PLEAudioManager::playSoundWithFullpath(const std::string& path) {
    return playSoundWithFullpath_mutedBySystem(path, false);
}

bool PLEAudioManager::playSoundWithFullpath_mutedBySystem(const std::string& path,
                                                          bool mutedBySystem) {
    return playSoundWithFullpath_withDelegate_mutedBySystem(path, selfDelegate(), mutedBySystem);
}

bool PLEAudioManager::playSoundWithFullpath_withDelegate(const std::string& path,
                                                         PlayerDelegate delegate) {
    return playSoundWithFullpath_withDelegate_mutedBySystem(path, std::move(delegate), false);
}

bool PLEAudioManager::playSoundWithFullpath_withDelegate_mutedBySystem(const std::string& path,
                                                                       PlayerDelegate delegate,
                                                                       bool mutedBySystem) {
    // A missing file answers false, with the current sound still playing and no notification. A
    // file that exists but yields no player has already stopped the current sound, and
    // startNewPlayer posts the failure.
    if (path.empty() || !isRegularFile(path)) return false;
    stopPlayer();
    return startNewPlayer(media::AudioPlayer::createWithContentsOfFile(path), std::move(delegate),
                          mutedBySystem);
}

bool PLEAudioManager::playSoundWithData_withDelegate(const base::Bytes& data,
                                                     PlayerDelegate delegate) {
    return playSoundWithData_withDelegate_mutedBySystem(data, std::move(delegate), false);
}

bool PLEAudioManager::playSoundWithData_withDelegate_mutedBySystem(const base::Bytes& data,
                                                                   PlayerDelegate delegate,
                                                                   bool mutedBySystem) {
    // Data is not checked beforehand, so the current sound ends even when the new data yields no
    // player.
    stopPlayer();
    return startNewPlayer(media::AudioPlayer::createWithData(data), std::move(delegate),
                          mutedBySystem);
}

bool PLEAudioManager::playWithData_withDelegate(const base::Bytes& data, PlayerDelegate delegate) {
    stopPlayer();
    // Does by itself what startNewPlayer does, because that path would also set the audio session.
    player_ = media::AudioPlayer::createWithData(data);
    if (!player_) {
        postInitFailed();
        return false;
    }
    startPlayerWithDelegate(std::move(delegate));  // the session stays as it is
    return isPlaying();
}

bool PLEAudioManager::startNewPlayer(std::shared_ptr<media::AudioPlayer> player,
                                     PlayerDelegate delegate, bool mutedBySystem) {
    if (!player) {
        postInitFailed();
        return false;
    }
    player_ = std::move(player);
    setPlayerWithDelegate_mutedBySystem(std::move(delegate), mutedBySystem);
    // Asks the player instead of answering true, since starting may have dropped it again.
    return isPlaying();
}

void PLEAudioManager::setPlayerWithDelegate(PlayerDelegate delegate) {
    setPlayerWithDelegate_mutedBySystem(std::move(delegate), false);
}

void PLEAudioManager::setPlayerWithDelegate_mutedBySystem(PlayerDelegate delegate,
                                                          bool mutedBySystem) {
    if (!player_) return;
    // The session is set before the player starts, so that the sound is heard under the right
    // category from its beginning.
    applySessionForPlaying(mutedBySystem);
    startPlayerWithDelegate(std::move(delegate));
}

void PLEAudioManager::startPlayerWithDelegate(PlayerDelegate delegate) {
    // The end goes to the delegate only while this manager still holds that player: a stopped or
    // replaced sound is never reported.
    std::weak_ptr<PLEAudioManager> weakSelf = weak_from_this();
    player_->setFinished([weakSelf, delegate](media::AudioPlayer& player, bool successfully) {
        auto self = weakSelf.lock();
        // Compares addresses: after sound A has been replaced by sound B, a late end of A no
        // longer matches and A's delegate hears nothing.
        if (!self || self->player_.get() != &player) return;
        if (auto d = delegate.lock())
            d->audioPlayerDidFinishPlaying_successfully(player, successfully);
    });
    player_->setNumberOfLoops(0);
    // Nothing to play (an empty sound): drop it so that no end is awaited.
    if (!player_->prepareToPlay() || !player_->play()) player_.reset();
}

void PLEAudioManager::pause() {
    if (player_) player_->pause();
}

void PLEAudioManager::play() {
    if (player_) player_->play();
}

void PLEAudioManager::stopPlayer() {
    if (!player_) return;
    // player_ is emptied before stop(), so an end reported from inside stop() fails the check in
    // startPlayerWithDelegate. The local pointer keeps the player alive until the call has
    // returned.
    auto player = std::move(player_);
    player_.reset();
    player->stop();
}

bool PLEAudioManager::isPlaying() const {
    return player_ && player_->isPlaying();
}

double PLEAudioManager::getPlaySourceTotalDuration() const {
    return player_ ? player_->duration() : 0.0;
}

bool PLEAudioManager::playRightMusic() {
    return playSound("wordTestRight.mp3");
}

bool PLEAudioManager::playWrongMusic() {
    return playSound("wordTestWrong.mp3");
}

void PLEAudioManager::audioPlayerDidFinishPlaying_successfully(media::AudioPlayer& player,
                                                               bool successfully) {
    (void)successfully;
    // Releases only the player that has ended; a newer one in the slot is left to play.
    if (player_.get() == &player) stopPlayer();
}

// ---- Course sounds ----

bool PLEAudioManager::playResourceSound(std::string_view resourceId) {
    return playResourceSound_withDelegate(resourceId, selfDelegate());
}

bool PLEAudioManager::playResourceSound_withDelegate(std::string_view resourceId,
                                                     PlayerDelegate delegate) {
    return playResourceSound_withDelegate_mutedBySystem(resourceId, std::move(delegate), false);
}

bool PLEAudioManager::playResourceSound_withDelegate_mutedBySystem(std::string_view resourceId,
                                                                   PlayerDelegate delegate,
                                                                   bool mutedBySystem) {
    const auto data = ResourceTools::getResourceData(resourceId);
    // A resource without data ends here, before anything is stopped and without a failure
    // notification.
    if (!data) return false;
    return playSoundWithData_withDelegate_mutedBySystem(*data, std::move(delegate), mutedBySystem);
}

double PLEAudioManager::getResourceAudioDuration(std::string_view resourceId) const {
    if (resourceId.empty()) return 0;
    const auto data = ResourceTools::getResourceData(resourceId);
    if (!data) return 0;
    // A separate player reads the length, so the sound now playing is not disturbed. An empty id,
    // missing data and unreadable data all give 0, and the whole resource is loaded on every call.
    auto probe = media::AudioPlayer::createWithData(*data);
    return probe ? probe->duration() : 0.0;
}

// ---- Background player ----

bool PLEAudioManager::playEffect(std::string_view name) {
    // Effects use the same slot as the background music, so playing one ends the music, which does
    // not come back by itself.
    return playEffect_volumn(name, 1.0f);
}

bool PLEAudioManager::playEffect_volumn(std::string_view name, float volume) {
    const std::string path = bundleSoundPath(name);
    if (path.empty()) return false;
    return playAudio_volumn_loop(path, volume, false);
}

bool PLEAudioManager::playAudioWithName_volumn_loop(std::string_view name, float volume,
                                                    bool loop) {
    const std::string path = bundleSoundPath(name);
    if (path.empty()) return false;
    return playAudio_volumn_loop(path, volume, loop);
}

bool PLEAudioManager::playAudio_volumn_loop(const std::string& path, float volume, bool loop) {
    // The old sound is stopped first and its player dropped, even if the new path names no file.
    // This player gets no finish handler, so its end is reported to nobody.
    if (backgroundAudioPlayer_) backgroundAudioPlayer_->stop();
    backgroundAudioPlayer_ =
        isRegularFile(path) ? media::AudioPlayer::createWithContentsOfFile(path) : nullptr;
    if (!backgroundAudioPlayer_) return false;
    backgroundAudioPlayer_->setVolume(volume);
    // -1 repeats until the player is stopped; 0 plays the sound once.
    backgroundAudioPlayer_->setNumberOfLoops(loop ? -1 : 0);
    backgroundAudioPlayer_->prepareToPlay();
    return backgroundAudioPlayer_->play();
}

bool PLEAudioManager::playBackgoundMusic(std::string_view name) {
    return playBackgoundMusic_mutedBySystem(name, false);
}

bool PLEAudioManager::playBackgoundMusic_mutedBySystem(std::string_view name, bool mutedBySystem) {
    return playBackgoundMusic_withVolume_mutedBySystem(name, float(kBackgroundMusicVolume),
                                                       mutedBySystem);
}

bool PLEAudioManager::playBackgoundMusic_withVolume(std::string_view name, float volume) {
    return playBackgoundMusic_withVolume_mutedBySystem(name, volume, false);
}

bool PLEAudioManager::playBackgoundMusic_withVolume_mutedBySystem(std::string_view name,
                                                                  float volume,
                                                                  bool mutedBySystem) {
    // Set before the name is looked up, so the category changes even when the music is not found.
    // Unlike applySessionForPlaying, this does not look at the current category first.
    if (mutedBySystem)
        setAudioSessionCategorySoloAmbient();
    else
        setAudioSessionPlayback();
    return playAudioWithName_volumn_loop(name, volume, true);
}

void PLEAudioManager::pauseBackgroundMusic() {
    if (backgroundAudioPlayer_) backgroundAudioPlayer_->pause();
}

void PLEAudioManager::stopBackgroundMusic() {
    // Unlike stopPlayer, this leaves the player in its slot until another background sound
    // replaces it.
    if (backgroundAudioPlayer_) backgroundAudioPlayer_->stop();
}

bool PLEAudioManager::isPlayingBackgroundMusic() const {
    return backgroundAudioPlayer_ && backgroundAudioPlayer_->isPlaying();
}

// ---- Recording ----

bool PLEAudioManager::recordWithDelegate(RecorderDelegate delegate) {
    return recordWithDelegate_withDuration(std::move(delegate), 10.0);
}

bool PLEAudioManager::recordWithDelegate_withDuration(RecorderDelegate delegate, double duration) {
    (void)duration;
    return recordWithDelegate_withFileName(std::move(delegate), kRecordFileName);
}

bool PLEAudioManager::recordWithDelegate_withFileName(RecorderDelegate delegate,
                                                      std::string_view fileName) {
    // The name is joined to the documents folder and an existing file there is removed, so it has
    // to be a single path segment. The 8 kHz file's name is refused because both recorders would
    // then write to one file.
    if (!base::isSafePathSegment(fileName) || fileName == kAmrRecordFileName) return false;
    // 1. Recording works only in play-and-record.
    if (AudioSession::sharedInstance().category() != AudioSession::Category::PlayAndRecord)
        setAudioSessionPlayback();
    // 2., 3. The main file starts afresh.
    const std::string mainPath = base::joinPath(getDocumentDirectoryPath(), fileName);
    const std::string amrPath = getAmrRecordedFilePath();
    // Stops the main recorder alone and before the file is removed, since it may be writing to
    // that very path. Called for "1.caf" and then "2.caf" with no stopRecorder between, the method
    // leaves two main files and one 8 kHz file that covers both.
    if (recorder_) stopRecorderNeedStopAmrRecorder(false);
    if (base::FileManager::exists(mainPath)) base::FileManager::remove(mainPath);
    // 4. The main recorder, metered, reporting to the delegate.
    recorder_ = media::AudioRecorder::create(mainPath, recorderSettings(kMainSampleRate));
    if (recorder_) {
        // getRecordPower reads the meters, which give levels only while metering is on.
        recorder_->setMeteringEnabled(true);
        // The delegate is told only of an end the recorder comes to by itself, because
        // stopRecorderNeedStopAmrRecorder removes this handler first.
        recorder_->setFinished([delegate](media::AudioRecorder& recorder, bool successfully) {
            if (auto d = delegate.lock())
                d->audioRecorderDidFinishRecording_successfully(recorder, successfully);
        });
        recorder_->prepareToRecord();
    }
    // 5. The 8 kHz file goes on unbroken across segments; otherwise it starts with this file.
    if (!(recorderForAmr_ && recorderForAmr_->isRecording())) {
        // Reached when there is no 8 kHz recorder or it has ceased recording. It is stopped so
        // that its file is complete before that file is removed.
        if (recorderForAmr_) recorderForAmr_->stop();
        if (base::FileManager::exists(amrPath)) base::FileManager::remove(amrPath);
        recorderForAmr_ = media::AudioRecorder::create(amrPath, recorderSettings(kAmrSampleRate));
        if (recorderForAmr_ && recorderForAmr_->prepareToRecord()) recorderForAmr_->record();
    }
    // The answer speaks for the main recorder only; a failure of the 8 kHz one does not show in
    // it.
    return recorder_ && recorder_->record();
}

void PLEAudioManager::stopRecorder() {
    stopRecorderNeedStopAmrRecorder(true);
}

void PLEAudioManager::stopRecorderNeedStopAmrRecorder(bool needStopAmrRecorder) {
    if (recorder_) {
        auto recorder = std::move(recorder_);
        recorder_.reset();
        // The handler is removed before stop(), so a stop that was asked for, or a change to the
        // next segment, is not reported to the delegate as a finished recording.
        recorder->setFinished({});
        recorder->stop();
    }
    // Kept running when only the main file changes, which is what makes the 8 kHz file continuous.
    if (needStopAmrRecorder && recorderForAmr_) {
        auto recorder = std::move(recorderForAmr_);
        recorderForAmr_.reset();
        recorder->setFinished({});
        recorder->stop();
    }
}

bool PLEAudioManager::isRecording() const {
    return recorder_ && recorder_->isRecording();
}

double PLEAudioManager::getRecordPower() {
    if (!isRecording()) return 0;
    // The meters hold the values of the last update, so they are refreshed before each reading.
    recorder_->updateMeters();
    // Turns decibels into a linear level: 0 dB gives 1, -20 dB gives 0.1 and -40 dB gives 0.01.
    // Channel 0 is the only one, as the recording is mono.
    return std::pow(10.0, 0.05 * recorder_->averagePowerForChannel(0));
}

// ---- The recording file and kept copies ----

std::string PLEAudioManager::getRecordedFilePath() {
    return base::joinPath(getDocumentDirectoryPath(), kRecordFileName);
}

std::string PLEAudioManager::getAmrRecordedFilePath() {
    return base::joinPath(getDocumentDirectoryPath(), kAmrRecordFileName);
}

bool PLEAudioManager::hasRecordFile() {
    return isRegularFile(getRecordedFilePath());
}

void PLEAudioManager::removeRecordFile() {
    if (hasRecordFile()) base::FileManager::remove(getRecordedFilePath());
}

std::optional<base::Bytes> PLEAudioManager::getRecordedData() {
    if (!hasRecordFile()) return std::nullopt;
    return base::FileManager::readFile(getRecordedFilePath());
}

bool PLEAudioManager::playRecordFileWithDelegate(PlayerDelegate delegate) {
    // Without a recording this answers false and the current sound plays on.
    return playSoundWithFullpath_withDelegate(getRecordedFilePath(), std::move(delegate));
}

bool PLEAudioManager::playRecordFile() {
    // With an empty delegate nobody hears of the end, so the player stays in its slot until the
    // next sound or stopPlayer.
    return playRecordFileWithDelegate({});
}

std::optional<std::string> PLEAudioManager::getRecordFileChecksum() {
    const auto data = getRecordedData();
    // No recording gives no checksum, rather than the checksum of empty data.
    if (!data) return std::nullopt;
    return NSData_MD5::MD5(*data);
}

std::optional<std::string> PLEAudioManager::getRecordedFileBasePath() {
    const auto info = PathTools::getCachedInfoFolderPath();
    if (!info) return std::nullopt;
    return base::joinPath(*info, "recordfile");
}

std::optional<std::string> PLEAudioManager::getRecordFileFullPath(std::string_view fileName) {
    // A single path segment keeps the result directly inside the folder of kept copies.
    if (!base::isSafePathSegment(fileName)) return std::nullopt;
    const auto folder = getRecordedFileBasePath();
    if (!folder) return std::nullopt;
    return base::joinPath(*folder, fileName);
}

bool PLEAudioManager::copyRecordFileTo(std::string_view fileName) {
    const auto target = getRecordFileFullPath(fileName);
    if (!target) return false;
    // Tested before the recording itself, so true means that a copy of this name exists, not that
    // it holds the latest recording. It can be true even when there is no recording.
    if (base::FileManager::exists(*target)) return true;  // the older copy stays
    if (!hasRecordFile()) return false;
    const auto folder = getRecordedFileBasePath();
    // `folder` has a value here, because the target path was built from the same folder. The
    // folder is made when the first copy needs it.
    if (!base::FileManager::isDirectory(*folder) && !base::FileManager::createDirectory(*folder))
        return false;
    return base::FileManager::copy(getRecordedFilePath(), *target);
}

void PLEAudioManager::clearRecordFolder() {
    const auto folder = getRecordedFileBasePath();
    if (!folder) return;
    // Removes the folder with all the kept copies and then makes it again, so that it exists empty
    // afterwards.
    if (base::FileManager::exists(*folder)) base::FileManager::remove(*folder);
    base::FileManager::createDirectory(*folder);
}

// ---- The recording and its segments ----

bool PLEAudioManager::isRecordOrSegmentFileName(std::string_view name) {
    // Judges the name alone and does not look at the disk.
    return name == kRecordFileName || segmentNumber(name).has_value();
}

std::vector<std::string> PLEAudioManager::getRecordAndSegmentFilePaths() {
    const std::string documents = getDocumentDirectoryPath();
    std::vector<std::string> paths;
    if (hasRecordFile()) paths.push_back(getRecordedFilePath());
    std::vector<std::pair<long, std::string>> segments;
    // A folder that cannot be listed counts as empty, so the main recording is still answered if
    // it exists.
    for (const auto& name :
         base::FileManager::contentsOfDirectory(documents).value_or(std::vector<std::string>{})) {
        const auto number = segmentNumber(name);
        const std::string path = base::joinPath(documents, name);
        // A directory with a fitting name, such as "3.caf", is left out.
        if (number && isRegularFile(path)) segments.emplace_back(*number, path);
    }
    // Sorted by number, so "2.caf" comes before "10.caf"; sorting by name would turn them round.
    // No two names share a number, since leading zeros are refused, so the path does not decide
    // the order.
    std::sort(segments.begin(), segments.end());
    for (auto& [number, path] : segments) paths.push_back(std::move(path));
    return paths;
}

void PLEAudioManager::removeOriRecodFiles() {
    // The list is complete before the first file is removed, so the removals do not disturb the
    // directory listing.
    for (const auto& path : getRecordAndSegmentFilePaths()) base::FileManager::remove(path);
}

// ---- Other ----

void PLEAudioManager::setAudioSessionPlayback() {
    // In spite of the method's name the category is PlayAndRecord, the one
    // recordWithDelegate_withFileName requires. DefaultToSpeaker is needed with it, as this
    // category otherwise plays through the phone's receiver.
    AudioSession::sharedInstance().setCategory(AudioSession::Category::PlayAndRecord,
                                               AudioSession::DefaultToSpeaker);
}

void PLEAudioManager::setAudioSessionCategorySoloAmbient() {
    AudioSession::sharedInstance().setCategory(AudioSession::Category::SoloAmbient);
}

bool PLEAudioManager::playStrokeKeyboardEffect() {
    setAudioSessionPlayback();
    // One player is kept for all key strokes. If it could not be made, the next stroke tries
    // again.
    if (!soundID_ && !soundPath_.empty())
        soundID_ = media::AudioPlayer::createWithContentsOfFile(soundPath_);
    if (!soundID_) return false;
    // Stopping does not rewind, so the position is set back too. A quick second stroke then starts
    // the click from its beginning instead of waiting for the first to end.
    soundID_->stop();
    soundID_->setCurrentTime(0);
    return soundID_->play();
}

void PLEAudioManager::checkPlayerInit() {
    if (!player_) postInitFailed();
}

void PLEAudioManager::clear() {
    // Ends both recorders, the 8 kHz one included, and drops their handlers, so no delegate is
    // told of it. The key click's player is not touched.
    stopRecorder();
    stopPlayer();
    stopBackgroundMusic();
}

std::string PLEAudioManager::getDocumentDirectoryPath() {
    return PathTools::getDocumentDirectoryPath();
}

std::string PLEAudioManager::bundleSoundPath(std::string_view name) {
    if (name.empty()) return {};
    const auto& bundle = base::Bundle::main();
    // The bundle's top level is tried first, so a file there wins over one of the same name in
    // "sounds". An empty result means not found, and callers test for that.
    std::string path = bundle.pathForResource(name);
    if (path.empty()) path = bundle.pathForResource(name, {}, "sounds");
    return path;
}

void PLEAudioManager::postInitFailed() {
    // The manager itself is sent as the sender, so observers can tell which manager failed. This
    // needs a living shared_ptr owner and cannot be called from the constructor or destructor.
    base::NotificationCenter::defaultCenter().post(
        kPlayerInitFailedNotification,
        base::Value(std::static_pointer_cast<base::Object>(shared_from_this())));
}
