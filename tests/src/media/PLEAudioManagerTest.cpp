/*
 * Drives the audio manager through playback, looping music, recording and file housekeeping, and
 * checks its answers together with the players, session category and files it leaves behind. Tests
 * first set up input through the fixture (tone files, stored resources, microphone sound), then
 * call the manager, and move time on with run(seconds), so lengths are checked against that clock.
 * The session category and the recording paths are reached without an instance and so are shared;
 * that is why several tests force a category just before the call that should change or keep it.
 * Refused input is expected to come back as false, zero or an empty optional.
 */
#include "src/media/PLEAudioManager.h"

#include <gtest/gtest.h>

#include <cstring>

#include "MediaTestWorld.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "media/AudioFormat.h"
#include "media/AudioPlayer.h"
#include "media/AudioRecorder.h"
#include "media/AudioSession.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/NSData_MD5.h"
#include "src/media/ShowSpeechResultManager.h"
#include "src/net/ResourceTools.h"

namespace {

using media::AudioSession;

// Exactly 32 lowercase hex digits. The id checks below depend on this length: cut to 31 or
// extended to 33 digits, the id must no longer be accepted.
constexpr const char* kSoundId = "0123456789abcdef0123456789abcdef";

// Keeps the success flag of each finish callback in order, so one comparison with a vector checks
// both how often the delegate was told and what it was told.
struct FinishLog : media::AudioPlayerDelegate {
    void audioPlayerDidFinishPlaying_successfully(media::AudioPlayer&, bool ok) override {
        ends.push_back(ok);
    }
    std::vector<bool> ends;
};

// Counts finish callbacks and ignores their flag, since the test that uses it expects no call at
// all.
struct RecordLog : media::AudioRecorderDelegate {
    void audioRecorderDidFinishRecording_successfully(media::AudioRecorder&, bool) override {
        ++finished;
    }
    int finished = 0;
};

class PLEAudioManagerTest : public mediatest::MediaTestWorld {};

TEST_F(PLEAudioManagerTest, SoundPlaysToItsEndOnTheClockAndTellsTheDelegateOnce) {
    auto manager = PLEAudioManager::create();
    auto log = std::make_shared<FinishLog>();
    ASSERT_TRUE(manager->playSoundWithFullpath_withDelegate(toneFile("a.wav", 1.5), log));
    EXPECT_TRUE(manager->isPlaying());
    EXPECT_NEAR(manager->getPlaySourceTotalDuration(), 1.5, 0.01);
    // Stops 0.1 s short of the 1.5 s tone; the further 0.2 s below brings the clock to 1.6 s, just
    // past the end.
    run(1.4);
    EXPECT_TRUE(manager->isPlaying());
    EXPECT_TRUE(log->ends.empty());
    run(0.2);
    EXPECT_FALSE(manager->isPlaying());
    EXPECT_EQ(log->ends, std::vector<bool>{true});

    // As its own delegate the manager lets the finished player go.
    ASSERT_TRUE(manager->playSoundWithFullpath(toneFile("b.wav", 0.5)));
    run(0.6);
    // A null player shows that it was released, not merely stopped.
    EXPECT_FALSE(manager->player());
}

TEST_F(PLEAudioManagerTest, ANewSoundReplacesTheOneOnTheSameInstanceOnly) {
    auto shared = PLEAudioManager::sharedInstance();
    auto own = PLEAudioManager::create();
    auto sharedLog = std::make_shared<FinishLog>();
    ASSERT_TRUE(shared->playSoundWithFullpath_withDelegate(toneFile("a.wav", 2), sharedLog));
    // Holds on to the player object itself, because shared->player() returns the replacement once
    // the next sound has started.
    auto first = shared->player();
    ASSERT_TRUE(own->playSoundWithFullpath(toneFile("b.wav", 2)));
    EXPECT_TRUE(first->isPlaying()) << "another instance leaves it alone";
    ASSERT_TRUE(shared->playSoundWithFullpath(toneFile("c.wav", 2)));
    EXPECT_FALSE(first->isPlaying()) << "the same instance stops it at once";
    EXPECT_TRUE(own->isPlaying());
    // Outlasts all three 2 s tones, so a late callback for the replaced sound would have reached
    // the log by now.
    run(3);
    EXPECT_TRUE(sharedLog->ends.empty()) << "a replaced sound is never reported";
}

TEST_F(PLEAudioManagerTest, UnplayableSoundsAnswerFalseAndUndecodableOnesAreAnnounced) {
    storeResource(kSoundId, 1);
    // Has the right length and only hex digits, so it passes as an id and the failure comes from
    // decoding the content, not from the id check.
    const std::string garbageId = "ffffffffffffffffffffffffffffffff";
    {
        auto path = PathTools::getResourcePath(garbageId);
        // Creates the folder part of the resource path, everything before the last slash, so that
        // the file has somewhere to go.
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        base::FileManager::writeFileAtomically(*path, std::string("not a sound at all"));
    }
    const std::string garbageFile = scratch + "/garbage.mp3";
    base::FileManager::writeFileAtomically(garbageFile, std::string("nope"));

    auto manager = PLEAudioManager::create();
    int announced = 0;
    std::shared_ptr<base::Object> sender;
    // The observer writes to announced and sender by reference. Both are declared before the
    // token, so they outlive it when the test ends.
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        PLEAudioManager::kPlayerInitFailedNotification, [&](const base::Notification& n) {
            ++announced;
            sender = n.object.object();
        });
    // The plays value is used twice: as the expected return value and as the expected isPlaying()
    // state afterwards.
    struct Case {
        const char* what;
        std::function<bool()> play;
        bool plays;
        bool announces;
    };
    // The rule behind the table: a sound that is missing or whose name is refused only answers
    // false, while data that was found but cannot be decoded also posts the notification.
    const std::vector<Case> cases = {
        {"stored sound", [&] { return manager->playResourceSound(kSoundId); }, true, false},
        {"missing resource",
         [&] { return manager->playResourceSound("00000000000000000000000000000000"); }, false,
         false},
        {"id with a path in it", [&] { return manager->playResourceSound("../../../etc/passwd"); },
         false, false},
        {"short id", [&] { return manager->playResourceSound("abc"); }, false, false},
        {"undecodable resource", [&] { return manager->playResourceSound(garbageId); }, false,
         true},
        {"missing bundle sound", [&] { return manager->playSound("no-such-sound.mp3"); }, false,
         false},
        {"bundle name leaving the bundle", [&] { return manager->playSound("../CMakeLists.txt"); },
         false, false},
        {"missing file", [&] { return manager->playSoundWithFullpath(scratch + "/none.wav"); },
         false, false},
        {"undecodable file", [&] { return manager->playSoundWithFullpath(garbageFile); }, false,
         true},
        {"undecodable bytes",
         [&] {
             return manager->playSoundWithData_withDelegate(base::Bytes{1, 2, 3}, {});
         },
         false, true},
    };
    for (const auto& c : cases) {
        // Count and sender are cleared for each case, so a notification from an earlier row cannot
        // satisfy a later one.
        announced = 0;
        sender.reset();
        EXPECT_EQ(c.play(), c.plays) << c.what;
        EXPECT_EQ(manager->isPlaying(), c.plays) << c.what;
        EXPECT_EQ(announced, c.announces ? 1 : 0) << c.what;
        if (c.announces) {
            EXPECT_EQ(sender, manager) << c.what << ": the failing manager is named";
        }
        // Ends the sound of a successful row; otherwise it could still be playing when the next
        // row expects silence.
        manager->stopPlayer();
    }
}

TEST_F(PLEAudioManagerTest, ResourceIdsAreCheckedBeforeAnyPathIsBuilt) {
    storeResource(kSoundId, 0.2);
    const std::string upper = "0123456789ABCDEF0123456789ABCDEF";
    struct Case {
        std::string id;
        std::string suffix;
        bool found;
    };
    // Each refused row breaks one condition: 31 digits, 33 digits, a final 'g', slashes and dots
    // in the id, an empty id, or a path in the suffix.
    const std::vector<Case> cases = {
        {kSoundId, "", true},
        {std::string(kSoundId).substr(0, 31), "", false},
        {std::string(kSoundId) + "0", "", false},
        {"0123456789abcdef0123456789abcdeg", "", false},
        {"../../0123456789abcdef0123456789", "", false},
        {"", "", false},
        {kSoundId, "mp3", false},  // no suffixed copy stored
        {kSoundId, "/../x", false},
        {upper, "", false},  // a valid id, but not the stored one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResourceTools::getResourceData_withSuffix(c.id, c.suffix).has_value(), c.found)
            << "'" << c.id << "' + '" << c.suffix << "'";
    }
    auto path = PathTools::getResourcePath(kSoundId);
    // The suffix is joined to the stored path with a dot. Once this copy exists, the id with
    // "mp3", which found nothing in the table above, is found.
    base::FileManager::copy(*path, *path + ".mp3");
    EXPECT_TRUE(ResourceTools::getResourceData_withSuffix(kSoundId, "mp3"));
    EXPECT_EQ(*ResourceTools::getResourceData(kSoundId), *base::FileManager::readFile(*path));
}

TEST_F(PLEAudioManagerTest, MeasuringACourseSoundLeavesThePlayingSoundAlone) {
    storeResource(kSoundId, 2.5);
    auto manager = PLEAudioManager::create();
    ASSERT_TRUE(manager->playSoundWithFullpath(toneFile("a.wav", 4)));
    // Kept so that the check below can tell the same player object from a new one that also
    // happens to be playing.
    auto playing = manager->player();
    // The stored sound lasts 2.5 s and the playing one 4 s, so the answer cannot have been taken
    // from the current player.
    EXPECT_NEAR(manager->getResourceAudioDuration(kSoundId), 2.5, 0.01);
    EXPECT_EQ(manager->player(), playing);
    EXPECT_TRUE(manager->isPlaying());
    // An empty, unknown or malformed id measures as 0 instead of failing, so callers cannot tell
    // these cases apart by the result.
    EXPECT_EQ(manager->getResourceAudioDuration(""), 0);
    EXPECT_EQ(manager->getResourceAudioDuration("00000000000000000000000000000000"), 0);
    EXPECT_EQ(manager->getResourceAudioDuration("../x"), 0);
}

TEST_F(PLEAudioManagerTest, SessionFollowsTheMutedFlag) {
    auto manager = PLEAudioManager::create();
    const auto file = toneFile("a.wav", 0.2);
    // The flag picks the category: true gives SoloAmbient, false gives PlayAndRecord with the
    // output routed to the speaker. Both calls use one manager, so the second also shows that the
    // category is set anew for each sound.
    manager->playSoundWithFullpath_mutedBySystem(file, true);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::Category::SoloAmbient);
    manager->playSoundWithFullpath_mutedBySystem(file, false);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::Category::PlayAndRecord);
    EXPECT_TRUE(AudioSession::sharedInstance().routesToSpeaker());

    // Playing from memory leaves the session as it is.
    PLEAudioManager::setAudioSessionCategorySoloAmbient();
    auto bytes = *base::FileManager::readFile(file);
    // The call before this test step left PlayAndRecord, so the category was put back to
    // SoloAmbient first; only then does an unchanged value show that playing from memory did not
    // touch it.
    EXPECT_TRUE(manager->playWithData_withDelegate(bytes, {}));
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::Category::SoloAmbient);
}

TEST_F(PLEAudioManagerTest, BackgroundMusicLoopsUntilStoppedAndAnEffectReplacesIt) {
    // The manager looks music and effects up by bare name in the main bundle, so the bundle is
    // pointed at the scratch folder before the tones are used.
    base::Bundle::main().setPath(scratch);
    toneFile("music.wav", 1);
    toneFile("whoosh.wav", 0.3);
    auto manager = PLEAudioManager::create();
    ASSERT_TRUE(manager->playBackgoundMusic("music.wav"));
    auto music = manager->backgroundAudioPlayer();
    EXPECT_FLOAT_EQ(music->volume(), 0.3f);
    // A loop count of -1 repeats until stopped, while 0, expected for the effect below, plays
    // once.
    EXPECT_EQ(music->numberOfLoops(), -1);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::Category::PlayAndRecord);
    // Ends in the middle of the sixth pass, away from a loop boundary where the playing state
    // would be harder to judge.
    run(5.5);
    EXPECT_TRUE(manager->isPlayingBackgroundMusic()) << "loops past its one-second length";

    ASSERT_TRUE(manager->playEffect_volumn("whoosh.wav", 0.5f));
    EXPECT_FALSE(music->isPlaying()) << "one background player: the effect replaces the music";
    EXPECT_FLOAT_EQ(manager->backgroundAudioPlayer()->volume(), 0.5f);
    EXPECT_EQ(manager->backgroundAudioPlayer()->numberOfLoops(), 0);
    // The effect lasts 0.3 s, so after 0.4 s it has ended, and the replaced music must not have
    // resumed.
    run(0.4);
    EXPECT_FALSE(manager->isPlayingBackgroundMusic());

    // The music and effect above left PlayAndRecord in place, so SoloAmbient here must come from
    // the muted flag.
    manager->playBackgoundMusic_mutedBySystem("music.wav", true);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::Category::SoloAmbient);
    manager->pauseBackgroundMusic();
    EXPECT_FALSE(manager->isPlayingBackgroundMusic());
    EXPECT_FALSE(manager->playBackgoundMusic("missing.wav"));
}

// The CAF header of "record.caf": linear PCM, 44.1 kHz, mono, 16-bit little-endian.
struct CafDescription {
    double sampleRate = 0;
    std::string formatId;
    std::uint32_t flags = 0, bytesPerPacket = 0, framesPerPacket = 0, channels = 0, bits = 0;
};

// Reads the description from fixed offsets, which works only when the "desc" chunk comes directly
// after the file header. Data that is too short or laid out differently gives an empty optional.
std::optional<CafDescription> readCafDescription(const base::Bytes& b) {
    // 8 bytes of file header, 12 of chunk header and 32 of description make 52. The size is tested
    // first, so neither the comparisons nor the reads below, which end at offset 51, can run past
    // the data.
    if (b.size() < 8 + 12 + 32 || std::memcmp(b.data(), "caff", 4) != 0) return std::nullopt;
    if (std::memcmp(b.data() + 8, "desc", 4) != 0) return std::nullopt;
    // Joins four bytes with the most significant first, so 00 00 00 10 gives 16. Each byte is
    // widened to unsigned before the shift, because a plain byte would become a signed int and
    // could overflow when shifted by 24.
    auto be32 = [&](std::size_t at) {
        return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
               std::uint32_t(b[at + 2]) << 8 | std::uint32_t(b[at + 3]);
    };
    // The description body starts after the 8-byte file header and the 12-byte chunk header.
    const std::size_t d = 20;
    // The rate is stored as a big-endian double. Its two halves are joined as an integer and the
    // bits are then copied, since a cast would convert the number instead: 0x40E58880 and 0 become
    // 44100.0.
    std::uint64_t rateBits = std::uint64_t(be32(d)) << 32 | be32(d + 4);
    CafDescription desc;
    std::memcpy(&desc.sampleRate, &rateBits, 8);
    // The four characters have no terminating zero, so the length is given explicitly.
    desc.formatId.assign(reinterpret_cast<const char*>(b.data() + d + 8), 4);
    desc.flags = be32(d + 12);
    desc.bytesPerPacket = be32(d + 16);
    desc.framesPerPacket = be32(d + 20);
    desc.channels = be32(d + 24);
    desc.bits = be32(d + 28);
    return desc;
}

TEST_F(PLEAudioManagerTest, RecordingWritesTheCafAndAnUnbrokenWavAcrossARestartSegment) {
    microphoneHears(10);
    auto manager = PLEAudioManager::create();
    auto log = std::make_shared<RecordLog>();
    EXPECT_EQ(manager->getRecordPower(), 0) << "not recording yet";
    // Forces another category so that the check after recording starts shows that recording itself
    // switched it.
    PLEAudioManager::setAudioSessionCategorySoloAmbient();
    ASSERT_TRUE(manager->recordWithDelegate(log));
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::Category::PlayAndRecord);
    run(1.0);
    const double level = manager->getRecordPower();
    // A sine of amplitude 0.5 has an RMS of 0.5 / √2, about 0.354, so levels from roughly 0.304 to
    // 0.404 pass.
    EXPECT_NEAR(level, 0.5 / std::sqrt(2.0), 0.05) << "RMS of a half-scale tone";

    // The speech session restarts: the main file switches, the 8 kHz one goes on.
    auto amr = manager->recorderForAmr();
    // Passing false stops the main recorder but leaves the 8 kHz one running; the pointer saved
    // above then shows that the next recording reuses it.
    manager->stopRecorderNeedStopAmrRecorder(false);
    // A new file name keeps the first second in record.caf; the default name would have started
    // that file over.
    ASSERT_TRUE(manager->recordWithDelegate_withFileName(log, "1.caf"));
    EXPECT_EQ(manager->recorderForAmr(), amr);
    run(1.5);
    manager->stopRecorder();
    // Gives a late delegate call time to arrive before the count is checked.
    run(0.1);
    EXPECT_EQ(log->finished, 0) << "a stop through the helper does not call the delegate back";
    EXPECT_EQ(manager->getRecordPower(), 0);

    const auto caf = base::FileManager::readFile(PLEAudioManager::getRecordedFilePath());
    ASSERT_TRUE(caf);
    const auto desc = readCafDescription(*caf);
    ASSERT_TRUE(desc);
    EXPECT_EQ(desc->sampleRate, 44100);
    EXPECT_EQ(desc->formatId, "lpcm");
    EXPECT_EQ(desc->flags & 1u, 0u) << "integer samples";
    EXPECT_EQ(desc->flags & 2u, 2u) << "little-endian";
    EXPECT_EQ(desc->channels, 1u);
    EXPECT_EQ(desc->bits, 16u);
    // One 16-bit sample for one channel takes two bytes.
    EXPECT_EQ(desc->bytesPerPacket, 2u);

    auto main = media::decodeAudioFile(PLEAudioManager::getRecordedFilePath());
    auto segment = media::decodeAudioFile(PLEAudioManager::getDocumentDirectoryPath() + "/1.caf");
    auto wav = media::decodeAudioFile(PLEAudioManager::getAmrRecordedFilePath());
    // All three must have decoded before they are dereferenced below.
    ASSERT_TRUE(main && segment && wav);
    EXPECT_NEAR(main->duration(), 1.0, 0.05);
    EXPECT_NEAR(segment->duration(), 1.5, 0.05);
    EXPECT_EQ(wav->sampleRate, 8000);
    EXPECT_EQ(wav->channels, 1);
    // 1.0 s before the switch plus 1.5 s after it; a restarted 8 kHz file would hold only 1.5 s.
    EXPECT_NEAR(wav->duration(), 2.5, 0.05) << "one file across both segments";
    const auto wavBytes = *base::FileManager::readFile(PLEAudioManager::getAmrRecordedFilePath());
    EXPECT_EQ(std::string(wavBytes.begin(), wavBytes.begin() + 4), "RIFF");
}

TEST_F(PLEAudioManagerTest, RecordingAgainRestartsTheCafButNotARunningWav) {
    microphoneHears(10);
    auto manager = PLEAudioManager::create();
    ASSERT_TRUE(manager->recordWithDelegate({}));
    run(2);
    // Starts again without a stop in between, which is what separates the two files: the main one
    // begins anew, the 8 kHz one carries on.
    ASSERT_TRUE(manager->recordWithDelegate({}));
    run(0.5);
    manager->stopRecorder();
    // Only the 0.5 s after the second start remain here, while the 8 kHz file holds 2 + 0.5 = 2.5
    // s.
    EXPECT_NEAR(media::decodeAudioFile(PLEAudioManager::getRecordedFilePath())->duration(), 0.5,
                0.05);
    EXPECT_NEAR(media::decodeAudioFile(PLEAudioManager::getAmrRecordedFilePath())->duration(), 2.5,
                0.05);

    // After a full stop the next recording starts a new 8 kHz file.
    ASSERT_TRUE(manager->recordWithDelegate({}));
    run(0.5);
    manager->stopRecorder();
    EXPECT_NEAR(media::decodeAudioFile(PLEAudioManager::getAmrRecordedFilePath())->duration(), 0.5,
                0.05);
    // A name that leads out of the folder is refused, and so is record_for_amr.wav.
    EXPECT_FALSE(manager->recordWithDelegate_withFileName({}, "../escape.caf"));
    EXPECT_FALSE(manager->recordWithDelegate_withFileName({}, "record_for_amr.wav"));
}

TEST_F(PLEAudioManagerTest, WithoutAMicrophoneNothingRecordsAndTheLevelIsZero) {
    auto manager = PLEAudioManager::create();
    // No microphone sound was set up for this test, so starting must answer false and leave the
    // manager in its idle state.
    EXPECT_FALSE(manager->recordWithDelegate({}));
    EXPECT_FALSE(manager->isRecording());
    EXPECT_EQ(manager->getRecordPower(), 0);
}

TEST_F(PLEAudioManagerTest, KeptTakeIsACopyNamedByTheRecordingsMd5AndTheFirstCopyStays) {
    microphoneHears(10);
    auto manager = PLEAudioManager::create();
    manager->recordWithDelegate({});
    run(0.5);
    manager->stopRecorder();
    // Saved in memory because the next take overwrites the recording, and the kept copy is later
    // compared with these bytes.
    const auto first = *PLEAudioManager::getRecordedData();
    const auto md5 = PLEAudioManager::getRecordFileChecksum();
    ASSERT_TRUE(md5);
    EXPECT_EQ(*md5, NSData_MD5::MD5(first));
    // The checksum serves as the file name of the copy, so a take can be found again by its
    // content.
    ASSERT_TRUE(PLEAudioManager::copyRecordFileTo(*md5));
    const auto kept = PLEAudioManager::getRecordFileFullPath(*md5);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, *PathTools::getCachedInfoFolderPath() + "/recordfile/" + *md5);
    EXPECT_NE(kept->find("/infoFile/recordfile/"), std::string::npos);
    EXPECT_EQ(*base::FileManager::readFile(*kept), first);

    // A take of a different length replaces the recording, so its bytes differ from the first.
    // Copying it under the old checksum still answers true, yet the file already there is not
    // overwritten.
    manager->recordWithDelegate({});
    run(1.0);
    manager->stopRecorder();
    EXPECT_TRUE(PLEAudioManager::copyRecordFileTo(*md5));
    EXPECT_EQ(*base::FileManager::readFile(*kept), first) << "the older copy is kept";

    // Names containing a slash are refused both for building a path and for copying, which keeps
    // the copies inside the record folder.
    EXPECT_FALSE(PLEAudioManager::getRecordFileFullPath("../../escape"));
    EXPECT_FALSE(PLEAudioManager::copyRecordFileTo("a/b"));
    PLEAudioManager::clearRecordFolder();
    EXPECT_FALSE(base::FileManager::exists(*kept));
    // Clearing removes the copies, but the folder must exist afterwards.
    EXPECT_TRUE(base::FileManager::isDirectory(*PLEAudioManager::getRecordedFileBasePath()));

    // With the recording gone, the checksum is an empty optional and playback answers false.
    PLEAudioManager::removeRecordFile();
    EXPECT_FALSE(PLEAudioManager::hasRecordFile());
    EXPECT_FALSE(PLEAudioManager::getRecordFileChecksum());
    EXPECT_FALSE(manager->playRecordFile());
}

TEST_F(PLEAudioManagerTest, RemovingTheRecordingsDeletesOnlyTheRecordAndItsNumberedSegments) {
    const std::string docs = PLEAudioManager::getDocumentDirectoryPath();
    base::FileManager::createDirectory(docs + "/sub");
    base::FileManager::createDirectory(docs + "/3.caf");  // a folder, not a segment
    struct Case {
        std::string name;
        bool removed;
    };
    // A segment is a positive number without leading zeros, sign or spaces, followed by exactly
    // ".caf", directly in the documents folder. So 10.caf goes, while 0.caf, 01.caf, -1.caf and
    // sub/1.caf stay.
    const std::vector<Case> cases = {
        {"record.caf", true}, {"1.caf", true},
        {"2.caf", true},      {"10.caf", true},
        {"0.caf", false},     {"01.caf", false},
        {"x.caf", false},     {"record.caf.bak", false},
        {"1.caf.txt", false}, {"record_for_amr.wav", false},
        {"notes.caf", false}, {"sub/1.caf", false},
        {"-1.caf", false},    {"1 .caf", false},
    };
    // Asserted, because a file that was never written would later look as if it had been removed.
    for (const auto& c : cases)
        ASSERT_TRUE(base::FileManager::writeFileAtomically(docs + "/" + c.name, std::string("x")));
    // Ten comes after two because segments are ordered by value; sorting the names as text would
    // put 10.caf before 2.caf. The folder 3.caf must not be listed.
    const std::vector<std::string> expectedOrder = {docs + "/record.caf", docs + "/1.caf",
                                                    docs + "/2.caf", docs + "/10.caf"};
    EXPECT_EQ(PLEAudioManager::getRecordAndSegmentFilePaths(), expectedOrder)
        << "the recording first, then the segments by number";

    PLEAudioManager::removeOriRecodFiles();
    // Compares in both directions, so a file deleted by mistake fails as surely as one left
    // behind.
    for (const auto& c : cases)
        EXPECT_EQ(!base::FileManager::exists(docs + "/" + c.name), c.removed) << c.name;
    EXPECT_TRUE(base::FileManager::isDirectory(docs + "/3.caf"));
}

TEST_F(PLEAudioManagerTest, ClearStopsRecorderPlayerAndMusic) {
    microphoneHears(10);
    base::Bundle::main().setPath(scratch);
    toneFile("music.wav", 1);
    auto manager = PLEAudioManager::create();
    manager->playBackgoundMusic("music.wav");
    manager->playSoundWithFullpath(toneFile("a.wav", 3));
    manager->recordWithDelegate({});
    // Music, sound and recording are started beforehand, so this one call has all of them to stop.
    manager->clear();
    EXPECT_FALSE(manager->isPlaying());
    EXPECT_FALSE(manager->isPlayingBackgroundMusic());
    EXPECT_FALSE(manager->isRecording());
    // The 8 kHz recorder must be released too; if it were kept, a later recording could carry on
    // in its old file.
    EXPECT_FALSE(manager->recorderForAmr());
}

TEST_F(PLEAudioManagerTest, EverySoundTheAppNamesIsInTheBundleAndPlays) {
    auto manager = PLEAudioManager::create();
    std::vector<std::string> names = {"speaking_start.mp3", "speaking_end.mp3", "wordTestRight.mp3",
                                      "wordTestWrong.mp3", "drum.wav"};
    // The praise words are used unchanged as sound names, so each word needs a bundle sound that
    // playSound can find under it.
    for (auto verdict :
         {ShowSpeechResultManager::Verdict::Perfect, ShowSpeechResultManager::Verdict::Great})
        for (const auto& word : ShowSpeechResultManager::praiseWordsFor(verdict))
            names.push_back(word);
    // Five fixed names plus fourteen praise words; a word added or dropped for either verdict
    // shows up here.
    EXPECT_EQ(names.size(), 5u + 14u);
    for (const auto& name : names) {
        EXPECT_TRUE(manager->playSound(name)) << name;
        // The bounds catch a sound that decodes but is practically empty, or one too long for a
        // short cue.
        EXPECT_GT(manager->getPlaySourceTotalDuration(), 0.05) << name;
        EXPECT_LT(manager->getPlaySourceTotalDuration(), 3) << name;
    }
    EXPECT_TRUE(manager->playRightMusic());
    EXPECT_TRUE(manager->playWrongMusic());

    PLEAudioManager::setAudioSessionCategorySoloAmbient();
    // The category was set to SoloAmbient just before, so the check that follows shows that the
    // key click switches the session itself.
    EXPECT_TRUE(manager->playStrokeKeyboardEffect()) << "the click";
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::Category::PlayAndRecord);
}

}  // namespace
