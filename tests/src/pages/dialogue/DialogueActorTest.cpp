// One dialogue line: the segment-by-segment reveal with each segment's sound, big font and own
// colour; the silent wait of a segment without sound; sounds that cannot start and do not stall
// the dialogue; the start-failure notice heard only from the line's own audio helper; avatar
// replays; the speaker's picture and its safe path; footnote marks by edition; the translation;
// recording a spoken take kept under its MD5 name; and a line taken out of the dialogue.

#include "src/Common/tools/Notifications.h"
#include "src/pages/dialogue/DialogueActor.h"

#include <gtest/gtest.h>

#include <set>

#include "DialogueTestWorld.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "gfx/AttributedString.h"
#include "gfx/Layer.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/NSData_MD5.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/media/PLEAudioManager.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/pages/dialogue/DialogueActorInfo.h"
#include "src/pages/dialogue/PLEDialogueHelper.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace dialogue_actor_test {

// A test decides which sounds exist by calling storeResource for some of these ids. An id it
// leaves out behaves like a sound that was never downloaded.
constexpr const char* kLine = "a1000000000000000000000000000001";
constexpr const char* kSeg1 = "a1000000000000000000000000000002";
constexpr const char* kSeg2 = "a1000000000000000000000000000003";
constexpr const char* kSeg3 = "a1000000000000000000000000000004";
constexpr const char* kNowhere = "a10000000000000000000000000000ff";  // valid id, never stored
// The avatar's pulse before a line appears (0.2 s out, then back in).
constexpr double kPulse = 0.4;

// Fixture that builds lines and places them in the test world's window. The tests advance time
// with run(), so the seconds they pass in are sums of pulse, sound lengths and silent waits, with
// a few hundredths added to land just past an event.
class DialogueActorTest : public dialoguetest::World {
  protected:
    // With empty audio the "audio" key is left out altogether, so a soundless segment is one
    // without the key, not one holding an empty id.
    static base::Value segment(const std::string& text, const std::string& audio) {
        auto s = base::Value::dictionary({{"segment", text}});
        if (!audio.empty()) s.set("audio", audio);
        return s;
    }
    // The fonts matter to the assertions: 30 points is a line's normal size and 50 the size of the
    // segment being revealed. A showType of 1 puts the speaker on the right and 0 on the left.
    // Without segments the script is shown as one piece.
    static std::shared_ptr<DialogueActorInfo> line(const std::string& actor,
                                                   const std::string& script,
                                                   const std::string& audio,
                                                   std::vector<base::Value> segments = {},
                                                   std::int32_t showType = 1) {
        auto info = DialogueActorInfo::create();
        info->actorName = actor;
        info->script = script;
        info->audioId = audio;
        info->scriptArray = base::Value::array(std::move(segments));
        info->showType = showType;
        info->font = gfx::Font("HelveticaNeue", 30);
        info->bigFont = gfx::Font::systemFont(50, gfx::FontWeight::Light);
        info->textColor = gfx::Color::black();
        return info;
    }
    // The actor works out its own height while it is built, so the move to its place in the window
    // keeps that height instead of the 100 passed in. Being in the window is also what lets the
    // driver tap it. Both callbacks count into the fixture, so two actors shown in one test share
    // the counters.
    std::shared_ptr<DialogueActor> show(std::shared_ptr<DialogueActorInfo> info) {
        auto actor = DialogueActor::initWithFrame_actorInfo({0, 0, 924, 100}, std::move(info));
        actor->setFrame({50, 120, 924, actor->frame().height()});
        window_->addSubview(actor);
        actor->setDidShowAllSentence([this] { ++shownAll; });
        actor->setDidFinishedPlayAudio([this] { ++finishedPlays; });
        return actor;
    }
    // Returns the duration carried by each recorded post, in the order of posting, so an index
    // here matches the order in which the sounds ended.
    static std::vector<double> durations(const dialoguetest::Recorder& recorder) {
        std::vector<double> out;
        for (const auto& n : recorder.posts)
            out.push_back(n.userInfo.get(DialogueActor::kDialogueAudioDurationKey).doubleValue());
        return out;
    }

    // Counts reveals that reached the whole line. Replays and later full plays of the same actor
    // leave it alone.
    int shownAll = 0;
    // Counts ends of the whole line's sound that are reported after the line was revealed. A line
    // without segments reports its first play through shownAll instead, so this stays 0 until it
    // is played again.
    int finishedPlays = 0;
};

// Timeline from playShowAnimation: the first segment sounds from 0.4 to 0.9 s, the second to 1.5 s
// and the third to 2.2 s. The whole line then appears and its own sound runs to 3.7 s. The checks
// fall at 0.45, 0.95, 2.25 and 3.85 s.
TEST_F(DialogueActorTest, ThreeSegmentsRevealOneByOneInTheBigFontAndOwnColoursThenTheWholeLine) {
    storeResource(kSeg1, 0.5);
    storeResource(kSeg2, 0.6);
    storeResource(kSeg3, 0.7);
    storeResource(kLine, 1.5);
    // The other speaker's line above, already read.
    auto before = show(line("Ann", "Hi, Tom!", "", {}, 0));
    before->setFrame({50, 40, 924, before->frame().height()});
    before->playShowAnimation();
    run(1.0);
    // The earlier line has already raised the shared counter. The recorders are also created after
    // it has finished, so that its posts are not counted below.
    shownAll = 0;
    dialoguetest::Recorder listened(notify::kDidListenedDialogueAudio);
    dialoguetest::Recorder learned(notify::kDidLearnedDialogueText);
    auto actor = show(
        line("Tom", "Hello there, how are you?", kLine,
             {segment("Hello there,", kSeg1), segment("how", kSeg2), segment("are you?", kSeg3)}));
    actor->playShowAnimation();
    run(kPulse + 0.05);  // the avatar's pulse, then the first segment
    const auto& text = actor->scriptTextView();
    EXPECT_EQ(text->text(), " Hello there,");
    // A space goes in front of each revealed segment, so index 0 is that space and index 1 is the
    // first letter.
    const auto first = text->attributedText().attributesAt(1);
    ASSERT_TRUE(first.font);
    EXPECT_DOUBLE_EQ(first.font->pointSize(), 50);

    run(0.5);  // the first segment's sound ended: the second is appended
    EXPECT_EQ(text->text(), " Hello there, how");
    const auto shrunk = text->attributedText().attributesAt(1);
    // In " Hello there, how" the first segment covers indices 1 to 12 and "how" covers 14 to 16,
    // so 15 lies inside the second segment.
    const auto second = text->attributedText().attributesAt(15);
    EXPECT_DOUBLE_EQ(shrunk.font->pointSize(), 30) << "shown segments go back to the line's font";
    EXPECT_DOUBLE_EQ(second.font->pointSize(), 50);
    ASSERT_TRUE(shrunk.foregroundColor && second.foregroundColor);
    EXPECT_NE(*shrunk.foregroundColor, *second.foregroundColor);
    EXPECT_EQ(actor->sentenceIndex(), 1);
    EXPECT_TRUE(driver_.screenshot(dialoguetest::shotPath("dialogue-line-half-revealed.png")));

    // This reaches 2.25 s, just after the third segment's sound. The segment text is replaced by
    // the script itself, which has no leading space, so index 0 is now a letter.
    run(0.6 + 0.7);
    EXPECT_EQ(text->text(), "Hello there, how are you?") << "the whole line in the normal style";
    EXPECT_EQ(text->attributedText().attributesAt(0).foregroundColor, gfx::Color::black());
    EXPECT_DOUBLE_EQ(text->attributedText().attributesAt(20).font->pointSize(), 30);
    EXPECT_EQ(shownAll, 1);
    EXPECT_TRUE(actor->hasShownAllSentence());
    EXPECT_EQ(finishedPlays, 0) << "the whole line's sound is still playing";
    ASSERT_EQ(learned.posts.size(), 1u) << "once, when the whole line appeared";
    EXPECT_EQ(learned.posts[0].userInfo.get(DialogueActor::kDialogueDialogueTextKey).string(),
              "Hello there, how are you?");

    // The whole line's 1.5 s sound began about 0.05 s before this wait, so 1.6 s takes the test
    // past its end.
    run(1.6);
    EXPECT_EQ(finishedPlays, 1);
    const auto seconds = durations(listened);
    ASSERT_EQ(seconds.size(), 4u) << "three segments and the whole line";
    EXPECT_NEAR(seconds[0], 0.5, 0.01);
    EXPECT_NEAR(seconds[1], 0.6, 0.01);
    EXPECT_NEAR(seconds[2], 0.7, 0.01);
    EXPECT_NEAR(seconds[3], 1.5, 0.01);
}

// The pulse ends at 0.4 s and "One" at 0.9 s. The soundless "two" then holds until 1.9 s, the
// textless segment until 2.9 s, "three" sounds until 3.4 s and the whole line until 4.4 s.
TEST_F(DialogueActorTest, ASegmentWithoutSoundOrTextIsFollowedByTheNextAfterOneSecond) {
    storeResource(kSeg1, 0.5);
    storeResource(kSeg3, 0.5);
    storeResource(kLine, 1.0);
    dialoguetest::Recorder listened(notify::kDidListenedDialogueAudio);
    auto actor = show(line(
        "Ann", "One two three", kLine,
        {segment("One", kSeg1), segment("two", ""), segment("", kSeg2), segment("three", kSeg3)}));
    actor->playShowAnimation();
    run(kPulse + 0.5 + 0.01);  // pulse, "One" with its sound
    EXPECT_EQ(actor->scriptTextView()->text(), " One two");
    EXPECT_EQ(actor->sentenceIndex(), 1);
    // The clock is now at 1.89 s, a hundredth before the silent second of "two" is over. The next
    // 0.02 s crosses that point, so the two steps together pin the wait to one second.
    run(0.98);
    EXPECT_EQ(actor->sentenceIndex(), 1) << "still waiting out the soundless segment";
    run(0.02);
    EXPECT_EQ(actor->sentenceIndex(), 2) << "the textless segment: its sound is not played";
    EXPECT_EQ(actor->scriptTextView()->text(), " One two");
    run(1.0);
    EXPECT_EQ(actor->sentenceIndex(), 3);
    EXPECT_EQ(actor->scriptTextView()->text(), " One two three");
    // Covers the 0.5 s of "three" and the 1.0 s of the whole line. The textless segment advanced
    // the index but added neither a word nor an extra space.
    run(0.5 + 1.0 + 0.01);
    EXPECT_EQ(shownAll, 1);
    EXPECT_EQ(finishedPlays, 1);
    // A sound that fails to start is posted too, with a length of 0 s. Three posts therefore show
    // that the textless segment's sound was not even tried, although its id has no stored sound.
    EXPECT_EQ(listened.posts.size(), 3u) << "\"One\", \"three\" and the whole line";
}

// A sound that cannot start has to count as one that ended at once. The reveal waits for the end
// of each sound, so without that the line would stop at the failing segment and the dialogue would
// not move on.
TEST_F(DialogueActorTest, SoundsThatCannotStartEndAtOnceSoTheDialogueGoesOn) {
    // A damaged course sound: present, but no player can be made of it.
    const auto damaged = *PathTools::getResourcePath(kSeg3);
    // The file is written straight to the path, without storeResource, so its folder has to be
    // created first.
    base::FileManager::createDirectory(damaged.substr(0, damaged.rfind('/')));
    ASSERT_TRUE(base::FileManager::writeFileAtomically(damaged, base::Bytes{1, 2, 3, 4, 5, 6}));
    storeResource(kSeg1, 0.5);
    struct Case {
        const char* name;
        std::string lineAudio;
        std::vector<base::Value> segments;
        // Posts expected from the first reveal: one for each segment's sound plus one for the
        // whole line, failed ones included. With "Hi" missing, "you" playing and the line's sound
        // missing, that makes 3.
        std::size_t listenedPosts;
    };
    const std::vector<Case> cases = {
        {"no sound at all", "", {}, 1},
        {"line sound never downloaded", kNowhere, {}, 1},
        {"line sound id that is no id", "../../etc/passwd", {}, 1},
        {"line sound damaged", kSeg3, {}, 1},
        {"segment sound missing", kNowhere, {segment("Hi", kNowhere), segment("you", kSeg1)}, 3},
        {"segment sound damaged", "", {segment("Hi", kSeg3)}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counters belong to the fixture and outlive one case, so they start again from zero
        // here.
        shownAll = finishedPlays = 0;
        dialoguetest::Recorder listened(notify::kDidListenedDialogueAudio);
        auto actor = show(line("Tom", "Hi you", c.lineAudio, c.segments));
        actor->playShowAnimation();
        // Long enough for the slowest case, which needs the 0.4 s pulse and the one stored segment
        // of 0.5 s, since the failing sounds take no time.
        run(3.0);
        EXPECT_EQ(shownAll, 1) << "the line was fully revealed";
        EXPECT_TRUE(actor->hasShownAllSentence());
        EXPECT_EQ(listened.posts.size(), c.listenedPosts);
        ASSERT_FALSE(listened.posts.empty());
        // The last post belongs to the whole line, whose sound fails in each of these cases. The
        // 0.5 s of "you" comes before it and so does not disturb this check.
        EXPECT_EQ(durations(listened).back(), 0) << "a sound that never started lasted 0 s";
        // Revealed once, the line plays whole; its failed sound still reports the end.
        actor->playShowAnimation();
        run(1.0);
        // With segments, the first reveal already reported the end of the whole line's sound, so
        // the second play makes it 2. Without segments the first play counted only in shownAll, so
        // the second play gives the first report.
        EXPECT_EQ(finishedPlays, c.segments.empty() ? 1 : 2);
        actor->removeFromSuperview();
    }
}

// The notice of a failed player goes through the notification centre that all audio helpers share.
// The actor must react only when its own helper is the sender. Otherwise a failure elsewhere would
// end this line while its sound is still running.
TEST_F(DialogueActorTest, OtherPlayersFailuresDoNotEndALineThatStartedWell) {
    storeResource(kLine, 2.0);
    dialoguetest::Recorder listened(notify::kDidListenedDialogueAudio);
    auto actor = show(line("Tom", "Good morning", kLine));
    actor->playShowAnimation();
    // A line without segments is stretched into view for 0.6 s after the pulse, so its sound
    // starts at 1.0 s and has run for about 0.1 s here.
    run(kPulse + 0.6 + 0.1);  // pulse and stretch: the line's sound is playing
    ASSERT_TRUE(actor->audioManager()->isPlaying());

    // Another page's helper fails to make a player, and someone posts without a sender.
    auto other = PLEAudioManager::create();
    EXPECT_FALSE(other->playSoundWithData_withDelegate(base::Bytes{9, 9, 9}, {}));
    base::NotificationCenter::defaultCenter().post(PLEAudioManager::kPlayerInitFailedNotification);
    run(0.1);
    // Neither notice was taken for the end of this line: nothing is reported as heard and the
    // reveal is not finished.
    EXPECT_TRUE(listened.posts.empty());
    EXPECT_EQ(shownAll, 0);
    EXPECT_TRUE(actor->audioManager()->isPlaying());

    // The sound runs from 1.0 to 3.0 s and this wait ends at 3.2 s. The measured length of 2.0 s
    // shows that it was played through and not cut short.
    run(2.0);
    ASSERT_EQ(listened.posts.size(), 1u);
    EXPECT_NEAR(durations(listened)[0], 2.0, 0.01);
    EXPECT_EQ(shownAll, 1);
}

// A replay uses the same audio helper as the reveal. playForImageViewTapped marks it, so that its
// end is still posted as heard but calls neither of the dialogue's callbacks.
TEST_F(DialogueActorTest, AvatarTapReplaysTheLineWithoutMovingTheDialogueOn) {
    storeResource(kLine, 1.0);
    dialoguetest::Recorder taps(DialogueActor::kActorImageTapped);
    dialoguetest::Recorder listened(notify::kDidListenedDialogueAudio);
    auto actor = show(line("Tom", "See you", kLine));
    actor->playShowAnimation();
    // Pulse, stretch and the 1.0 s sound end at 2.0 s, so the first play is over before the avatar
    // is tapped.
    run(kPulse + 0.6 + 1.1);
    ASSERT_EQ(shownAll, 1);
    ASSERT_EQ(listened.posts.size(), 1u);

    // A single tap fires once the double tap it might have been has failed (0.35 s).
    ASSERT_TRUE(driver_.tap(actor->actorImageView()));
    run(0.4);
    EXPECT_EQ(taps.posts.size(), 1u);
    EXPECT_TRUE(actor->playForImageViewTapped());
    // The replay began 0.35 s after the tap and has now run for about 0.55 s. The next tap is
    // recognised about 0.35 s later, at 0.9 s, shortly before the sound would end by itself. A
    // longer wait here would let it end and add a post.
    run(0.5);
    ASSERT_TRUE(driver_.tap(actor->actorImageView())) << "a tap while it plays starts it again";
    run(0.4);
    EXPECT_EQ(taps.posts.size(), 2u);
    EXPECT_TRUE(actor->audioManager()->isPlaying()) << "restarted, so not over yet";
    EXPECT_EQ(listened.posts.size(), 1u) << "the replaced sound never ended";
    // The restarted sound was about 0.05 s in, so one more second takes it past its end. It adds a
    // single post for the two taps.
    run(1.0);
    EXPECT_EQ(listened.posts.size(), 2u);
    EXPECT_EQ(finishedPlays, 0) << "a replay does not advance the dialogue";
    EXPECT_EQ(shownAll, 1);
    // The mark is cleared when the replay ends, so a later end of sound is not mistaken for a
    // replay.
    EXPECT_FALSE(actor->playForImageViewTapped());
}

// A speaker's name becomes part of a file path, so a name with a slash or a leading dot gives no
// path at all. The actor then shows the built-in picture of its side: pelinor.png for showType 1
// and potatofish.png for 0.
TEST_F(DialogueActorTest, SpeakerPicturesComeFromSafeNamesOnlyElseTheSidesBuiltInPicture) {
    // A downloaded picture for "Tom", and a picture an escaping name would point at.
    const auto tom = *PathTools::getSandBoxUpdatableResourcePathBySubpath("actor/Tom.png");
    base::FileManager::createDirectory(tom.substr(0, tom.rfind('/')));
    const char* root = std::getenv("PELINOR_SOURCE_DIR");
    const std::string picture = std::string(root ? root : ".") + "/assets/images/pelinor1.png";
    ASSERT_TRUE(base::FileManager::copy(picture, tom));
    // Joined to the actor folder, "../x" would lead to this file. Because it really exists, the
    // fallback in that case must come from refusing the name and not from a missing picture.
    ASSERT_TRUE(base::FileManager::copy(picture, PathTools::getUpdatableResourcePath() + "/x.png"));
    struct Case {
        std::string name;
        std::int32_t side;
        std::string shown;
    };
    // "Tom" gives the downloaded picture on either side, while "Ann" is an acceptable name without
    // a picture. The empty name is refused like the names with slashes and dots.
    const std::vector<Case> cases = {
        {"Tom", 1, "actor/Tom.png"},   {"Tom", 0, "actor/Tom.png"}, {"Ann", 1, "pelinor.png"},
        {"Ann", 0, "potatofish.png"},  {"../x", 1, "pelinor.png"},  {"a/b", 0, "potatofish.png"},
        {".hidden", 1, "pelinor.png"}, {"..", 0, "potatofish.png"}, {"", 1, "pelinor.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto actor = DialogueActor::initWithFrame_actorInfo({0, 0, 924, 100},
                                                            line(c.name, "Hi", "", {}, c.side));
        EXPECT_EQ(actor->avatarImageName(), c.shown);
        ASSERT_TRUE(actor->actorImageView()->image());
        EXPECT_DOUBLE_EQ(actor->actorImageView()->frame().height(), 42) << "the tablet's height";
    }
    EXPECT_FALSE(DialogueActor::actorImageSubpath("../x"));
    EXPECT_EQ(DialogueActor::actorImageSubpath("Tom"), "actor/Tom.png");
}

// The sizes are fixed when the actor is built, so the device has to be chosen before
// initWithFrame_actorInfo.
TEST_F(DialogueActorTest, AvatarHeightGapAndTranslationFontFollowTheDevice) {
    struct Case {
        const char* device;
        double avatarHeight, gap, notesFontSize;
    };
    // The phone-4.7 row is the phone-4 row times 1.173: 26 gives 30.498, 15 gives 17.595 and 12
    // gives 14.076. Such fractions are the reason for comparing with a tolerance.
    const std::vector<Case> cases = {{"tablet", 42, 30, 14},
                                     {"phone-5.5", 40, 5, 13},
                                     {"phone-4.7", 30.498, 17.595, 14.076},
                                     {"phone-4", 26, 15, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        useDevice(c.device);
        auto info = line("Tom", "Good morning", "", {}, 0);
        info->translation = "早上好";
        auto actor = DialogueActor::initWithFrame_actorInfo({0, 0, 550, 50}, info);
        const auto avatar = actor->actorImageView()->frame();
        EXPECT_NEAR(avatar.height(), c.avatarHeight, 1e-3);
        EXPECT_DOUBLE_EQ(avatar.minY(), 7);
        EXPECT_NEAR(actor->scriptTextView()->frame().width(), 550 - avatar.width() - c.gap, 1e-3);
        // The text starts exactly at the avatar's edge on a left-side line. The gap subtracted
        // from the width is therefore not between the two but left over beyond the text.
        EXPECT_DOUBLE_EQ(actor->scriptTextView()->frame().minX(), avatar.maxX());
        EXPECT_NEAR(actor->notesLabel()->font().pointSize(), c.notesFontSize, 1e-3);
    }
}

// The mark needs both the student edition, appType 0, and a note on the line. It is added to the
// shown text at the end of the reveal, together with a button that opens the note.
TEST_F(DialogueActorTest, FootnoteMarkOnlyInTheStudentEditionAndOnlyForALineWithANote) {
    auto noted = line("Tom", "I am fine.", "");
    noted->notes = "fine: well";
    struct Case {
        int appType;
        std::shared_ptr<DialogueActorInfo> info;
        bool marked;
    };
    auto plain = line("Ann", "Thanks.", "");
    // The same info object serves the first two cases. The mark must therefore stay out of the
    // info's script, or the second case would show it as well.
    const std::vector<Case> cases = {{0, noted, true}, {1, noted, false}, {0, plain, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appType);
        useEdition(c.appType);
        auto actor = show(c.info);
        actor->playShowAnimation();
        run(1.0);
        const auto text = actor->scriptTextView()->text();
        EXPECT_EQ(text.ends_with("[^1]"), c.marked) << text;
        EXPECT_EQ(actor->hasAddedAnnotation(), c.marked);
        if (c.marked) {
            const auto& tools = actor->dialogueHelper()->annotationTools();
            ASSERT_EQ(tools->buttons().size(), 1u);
            // The note opens only after the tap is recognised, hence the wait of 0.4 s before the
            // tip is looked for.
            ASSERT_TRUE(driver_.tap(tools->buttons()[0]));
            run(0.4);
            ASSERT_TRUE(tools->popTip());
            EXPECT_TRUE(driver_.hasText("fine: well"));
            // A second reveal does not mark twice.
            actor->playShowAnimation();
            run(1.0);
            EXPECT_EQ(actor->scriptTextView()->text(), text);
        }
        // Takes the finished line away so that the next case does not lie on top of it at the same
        // place.
        actor->removeFromSuperview();
    }
}

// The translation takes up its room from the start even while it is invisible, so showing the
// notes changes only its alpha and the lines below need not move.
TEST_F(DialogueActorTest, TranslationHidesUntilNotesAreShownAndSetsTheHeight) {
    auto translated = line("Tom", "Good night", "");
    translated->translation = "晚安";
    auto actor = show(translated);
    ASSERT_TRUE(actor->notesLabel());
    EXPECT_EQ(actor->notesLabel()->alpha(), 0);
    const auto text = actor->scriptTextView()->frame();
    const auto label = actor->notesLabel()->frame();
    // The label overlaps the bottom of the text by 2 points. The same 2 points are taken off the
    // actor's height below, and a short line is still at least as tall as its avatar.
    EXPECT_DOUBLE_EQ(label.minY(), text.maxY() - 2);
    EXPECT_DOUBLE_EQ(label.maxX(), text.maxX()) << "a right-side line aligns right edges";
    EXPECT_DOUBLE_EQ(actor->frame().height(), std::max(text.height() + label.height() - 2,
                                                       actor->actorImageView()->frame().height()));
    EXPECT_DOUBLE_EQ(actor->scriptHeight(), text.height());
    actor->showNotes();
    EXPECT_EQ(actor->notesLabel()->alpha(), 1);
    EXPECT_TRUE(actor->hasShownNotes());

    // Without a translation no label is created, so the height comes from the text and the avatar
    // alone.
    auto bare = show(line("Ann", "Bye", "", {}, 0));
    EXPECT_FALSE(bare->notesLabel());
    EXPECT_DOUBLE_EQ(bare->frame().height(), std::max(bare->scriptTextView()->frame().height(),
                                                      bare->actorImageView()->frame().height()));
    EXPECT_LT(bare->actorImageView()->frame().minX(), bare->scriptTextView()->frame().minX())
        << "a left-side line has its avatar on the left";
}

// espeak-ng speaking `words` as a WAV; "" when the tool is missing.
std::string speak(const std::string& words) {
    // The name is fixed, so a second call overwrites the first recording. The phrase sits inside
    // single quotes on the command line and must not contain an apostrophe.
    const std::string out = base::Sandbox::tmpPath() + "/spoken.wav";
    const std::string cmd =
        "espeak-ng -v en-us -s 130 -w '" + out + "' '" + words + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 ? out : std::string();
}

TEST_F(DialogueActorTest, RecordingASpokenLineKeepsTheTakeUnderItsMd5Name) {
    const std::string spoken = speak("Nice to meet you");
    if (spoken.empty()) GTEST_SKIP() << "espeak-ng missing";
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"servers", base::Value::array(
                         {base::Value::dictionary({{"name", "local"}, {"host", "local.test"}})})},
         {"media", base::Value::dictionary({{"microphoneFile", spoken}})}}));
    // The reset follows the new settings because the microphone has to be set up again to hear the
    // spoken file.
    media::Microphone::resetForTesting();

    auto translated = line("Tom", "Nice to meet you", "");
    translated->translation = "很高兴见到你";
    auto actor = show(translated);
    actor->showNotes();
    dialoguetest::Recorder began(DialogueActor::kMsgActorDidBeginRecord);
    dialoguetest::Recorder ended(DialogueActor::kMsgActorDidEndRecord);

    // An end without a beginning must leave no trace. If it went on, it would post an end and
    // could keep a take that does not belong to this line.
    actor->endRecord();  // nothing is recording: nothing happens
    EXPECT_TRUE(ended.posts.empty());
    EXPECT_TRUE(actor->recordAudio().empty());

    // The prompt hides the translation, so the learner does not read it while speaking, and makes
    // the text blink until beginRecord removes that animation.
    actor->promptNeedRecord();
    EXPECT_EQ(actor->notesLabel()->alpha(), 0);
    actor->beginRecord();
    ASSERT_EQ(began.posts.size(), 1u);
    EXPECT_EQ(began.posts[0].object.string(), "Nice to meet you");
    EXPECT_TRUE(actor->audioManager()->isRecording());
    EXPECT_TRUE(actor->scriptTextView()->layerRef().animationKeys().empty())
        << "the blinking stopped";
    run(2.0);
    actor->endRecord();
    EXPECT_EQ(ended.posts.size(), 1u);
    EXPECT_FALSE(actor->audioManager()->isRecording());
    const auto take = PLEAudioManager::getRecordedData();
    ASSERT_TRUE(take);
    EXPECT_GT(take->size(), 44u * 1000) << "about two seconds of speech";
    // The name is the MD5 of the take's own bytes, so it can be recomputed from the data. The kept
    // copy is found by that name and must match the data byte for byte.
    EXPECT_EQ(actor->recordAudio(), NSData_MD5::MD5(*take));
    const auto kept = PLEAudioManager::getRecordFileFullPath(actor->recordAudio());
    ASSERT_TRUE(kept);
    EXPECT_EQ(base::FileManager::readFile(*kept), take);
    EXPECT_EQ(actor->notesLabel()->alpha(), 1) << "the translation is back";
}

// The test still holds the actor after it leaves the window, so the silence must come from
// removeFromSuperview itself and not from the actor being destroyed.
TEST_F(DialogueActorTest, ALineTakenOutOfTheDialogueStopsAndCallsNothingBack) {
    storeResource(kSeg1, 0.5);
    storeResource(kLine, 1.0);
    dialoguetest::Recorder listened(notify::kDidListenedDialogueAudio);
    auto actor =
        show(line("Tom", "Wait for me", kLine, {segment("Wait", kSeg1), segment("for me", "")}));
    actor->playShowAnimation();
    run(kPulse + 0.5 + 0.1);  // "for me" is waiting out its silent second
    ASSERT_EQ(listened.posts.size(), 1u);
    actor->removeFromSuperview();
    EXPECT_FALSE(actor->didFinishedPlayAudio());
    // Left alone, the silent second would end at 1.9 s and the whole line at 2.9 s. The clock
    // stands at 1.0 s on removal, so 3.0 s more covers both events.
    run(3.0);
    EXPECT_EQ(listened.posts.size(), 1u);
    EXPECT_EQ(shownAll, 0);
    EXPECT_FALSE(actor->audioManager()->isPlaying());
}

}  // namespace dialogue_actor_test
