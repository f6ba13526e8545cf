// The dialogue area of a dialogue page driven as its users drive it: the teacher tapping line by
// line until the dialogue ends by itself, the learner's page going on by itself (also over lines
// whose sound is missing), role play with a spoken microphone on either side, and playing
// everything with the kept takes. A picture of the teacher's area after three taps.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DialogueFlowWorld.h"
#include "base/FileManager.h"
#include "gfx/Layer.h"
#include "media/AudioFormat.h"
#include "media/AudioPlayer.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/media/PLEAudioManager.h"
#include "src/media/VoiceQueueManager.h"
#include "src/pages/dialogue/DialogueActor.h"
#include "src/pages/dialogue/DialogueContainer.h"
#include "src/pages/dialogue/DialogueManager.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/TapGestureRecognizer.h"

namespace dialogue_container_test {

using dialoguetest::DialogueTestWorld;

class DialogueContainerTest : public DialogueTestWorld {
  protected:
    void TearDown() override {
        container.reset();
        DialogueTestWorld::TearDown();
    }
    // The teacher page's area: the page less 40 points each way, style 0; the student page: 1.
    void open(const base::Value& page, std::int64_t style) {
        const gfx::Rect bounds = window->bounds();
        container = DialogueContainer::initWithFrame_dialogueInfo_DialogueFontStyle(
            {40, 40, bounds.width() - 80, bounds.height() - 80}, page, style);
        window->addSubview(container);
        container->setDidTapped([this](bool ended) { tapped.push_back(ended); });
    }
    std::shared_ptr<DialogueActor> line(std::size_t i) const {
        return container->manager()->actorArray().at(i);
    }
    bool shown(std::size_t i) const { return line(i)->superview() == container; }
    // The student page's walk-through: the page shows the first line, the rest follow.
    void walkThroughAsLearner() {
        container->showOneDialogue();
        ASSERT_TRUE(runUntil([&] { return !tapped.empty() && tapped.back(); }, 30));
    }

    std::shared_ptr<DialogueContainer> container;
    std::vector<bool> tapped;
    ui::testing::UIDriver driver;
};

TEST_F(DialogueContainerTest, ThreeTeacherTapsRevealThreeLinesAndTheDialogueEndsByItself) {
    teacherEdition(true);
    open(dialoguePage(), 0);
    ASSERT_TRUE(container->tap());
    // Below the lines, inside the area.
    const gfx::Point spot{window->bounds().width() / 2, window->bounds().height() - 60};

    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(driver.tapAt(spot)) << "tap " << i;
        EXPECT_EQ(container->manager()->currentActorIndex(), int(i));
        EXPECT_TRUE(shown(i));
        if (i + 1 < 3) {
            EXPECT_FALSE(shown(i + 1)) << "one line a tap";
        }
        ASSERT_TRUE(runUntil([&] { return line(i)->hasShownAllSentence(); })) << "line " << i;
    }
    // Nobody taps again: the end of the third line ends the dialogue.
    ASSERT_TRUE(runUntil([&] { return tapped.size() == 4; }));
    EXPECT_EQ(tapped, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(count("DidFinishedAllDialogue"), 1);
    EXPECT_FALSE(container->tap());
    run(5);
    driver.tapAt(spot);
    run(1);
    EXPECT_EQ(tapped.size(), 4u) << "no more taps are taken";
    EXPECT_EQ(count("DidFinishedAllDialogue"), 1);

    // Alternating sides, one under the other.
    const double width = container->bounds().width();
    EXPECT_NEAR(line(0)->frame().maxX(), width, 0.5);
    EXPECT_NEAR(line(1)->frame().x(), 0, 0.5);
    EXPECT_NEAR(line(2)->frame().maxX(), width, 0.5);
    EXPECT_GT(line(1)->frame().y(), line(0)->frame().y() + line(0)->scriptHeight() - 0.5);
    EXPECT_GT(line(2)->frame().y(), line(1)->frame().y() + line(1)->scriptHeight() - 0.5);

    EXPECT_TRUE(
        driver.screenshot(ui::testing::screenshotPath("dialogue_container_three_taps.png")));
}

// The teacher taps on while the second line (three segments, then its whole sound) still plays:
// the end of that line comes after the last line is current and must not end the dialogue early.
TEST_F(DialogueContainerTest, ATeacherTappingOnEarlyStillSeesTheLastLineRevealedBeforeTheEnd) {
    teacherEdition(true);
    open(dialoguePage(), 0);
    bool lastRevealedAtEnd = false;
    container->setDidTapped([&](bool ended) {
        tapped.push_back(ended);
        if (ended) lastRevealedAtEnd = line(2)->hasShownAllSentence();
    });
    container->showNext();
    ASSERT_TRUE(runUntil([&] { return line(0)->hasShownAllSentence(); }));
    container->showNext();
    run(1.0);
    EXPECT_FALSE(line(1)->hasShownAllSentence());
    container->showNext();
    ASSERT_TRUE(runUntil([&] { return tapped.size() == 4; }, 20));
    EXPECT_TRUE(lastRevealedAtEnd);
    EXPECT_TRUE(line(1)->hasShownAllSentence());
    run(5);
    EXPECT_EQ(tapped, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(count("DidFinishedAllDialogue"), 1);
}

TEST_F(DialogueContainerTest, OnTheLearnersPageEachLineFollowsByItselfAndMissingSoundsDoNotStall) {
    struct Case {
        const char* name;
        std::string lastAudio;
    };
    const Case cases[] = {{"every sound there", dialoguetest::kLine2},
                          {"last sound never downloaded", dialoguetest::kMissing},
                          {"last line without sound", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        teacherEdition(false);
        tapped.clear();
        posted.clear();
        open(dialoguePage(c.lastAudio), 1);
        EXPECT_FALSE(container->tap()) << "the learner does not tap";
        container->showOneDialogue();
        EXPECT_TRUE(shown(0));
        EXPECT_FALSE(shown(1));
        ASSERT_TRUE(runUntil([&] { return shown(1); }));
        EXPECT_FALSE(shown(2)) << "the next line waits for the full reveal of the one before";
        ASSERT_TRUE(runUntil([&] { return !tapped.empty() && tapped.back(); }, 20));
        EXPECT_EQ(tapped, (std::vector<bool>{false, false, true}));
        EXPECT_TRUE(shown(2));
        EXPECT_EQ(count("DidFinishedAllDialogue"), 1);
        run(5);
        EXPECT_EQ(count("DidFinishedAllDialogue"), 1) << "the end comes once";
        container->removeFromSuperview();
        container.reset();
    }
}

TEST_F(DialogueContainerTest, ARecordWithoutListHasNoDialogueAndOnlyReportsTaps) {
    teacherEdition(true);
    open(base::Value::dictionary({{"background", "0123456789abcdef0123456789abcdef"}}), 0);
    EXPECT_FALSE(container->manager());
    EXPECT_FALSE(container->tap());
    container->showNext();
    container->beginPlayAsActor(1);
    container->playAll();
    container->endRecord();
    EXPECT_EQ(container->getAllNotesStringForTeacher(), "");
    run(1);
    EXPECT_EQ(tapped, (std::vector<bool>{false}));
    EXPECT_TRUE(posted.empty());
}

TEST_F(DialogueContainerTest, ADialogueTallerThanTheAreaScrollsToEachNewLine) {
    teacherEdition(true);
    const base::Value page = dialoguePage();
    container = DialogueContainer::initWithFrame_dialogueInfo_DialogueFontStyle({40, 40, 600, 160},
                                                                                page, 0);
    window->addSubview(container);
    for (int i = 0; i < 3; ++i) {
        container->showNext();
        run(0.5);
        const double content = container->contentSize().height;
        EXPECT_NEAR(content,
                    line(std::size_t(i))->frame().y() + line(std::size_t(i))->scriptHeight(), 0.5);
        if (content > 160) {
            EXPECT_NEAR(container->contentOffset().y, content - 160, 0.5) << "line " << i;
        }
    }
    EXPECT_GT(container->contentOffset().y, 0);
}

// Role play over the three lines with the learner on either side. The microphone speaks; each
// prompt to record is answered with a recording of 2 s. Then playing everything plays the takes
// for the learner's side and the model sounds for the other.
TEST_F(DialogueContainerTest, RolePlayKeepsTheLearnersTakesAndPlayAllPlaysThemForThatSide) {
    const std::string spoken = speak("fine thanks lets go");
    if (spoken.empty()) GTEST_SKIP() << "espeak-ng or sox missing";
    const double spokenSeconds = media::decodeAudioFile(spoken)->duration();

    struct Case {
        std::int32_t role;
        std::vector<std::string> notices;
        std::vector<bool> recorded;  // which lines get a take
    };
    const Case cases[] = {
        {0,
         {"PlayNormalActorAudio", "NeedRecordAudio", "MsgActorDidBeginRecord",
          "MsgActorDidEndRecord", "PlayNormalActorAudio", "DidFinishedAllDialogue"},
         {false, true, false}},
        {1,
         {"NeedRecordAudio", "MsgActorDidBeginRecord", "MsgActorDidEndRecord",
          "PlayNormalActorAudio", "NeedRecordAudio", "MsgActorDidBeginRecord",
          "MsgActorDidEndRecord", "PlayNormalActorAudio", "DidFinishedAllDialogue"},
         {true, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("role " + std::to_string(c.role));
        teacherEdition(false);
        tapped.clear();
        PLEAudioManager::clearRecordFolder();
        open(dialoguePage(), 1);
        walkThroughAsLearner();
        microphoneFile(spoken);
        posted.clear();

        container->beginPlayAsActor(c.role);
        EXPECT_EQ(container->selectedType(), c.role);
        EXPECT_TRUE(shown(0));
        EXPECT_FALSE(shown(1)) << "role play starts again from the first line";
        int prompts = 0;
        while (count("DidFinishedAllDialogue") == 0) {
            ASSERT_TRUE(runUntil([&] {
                return count("NeedRecordAudio") > prompts || count("DidFinishedAllDialogue") > 0;
            })) << "the dialogue stalled";
            if (count("NeedRecordAudio") == prompts) break;
            ++prompts;
            const auto current = container->manager()->getCurrentActor();
            ASSERT_TRUE(current);
            EXPECT_TRUE(shown(std::size_t(container->manager()->currentActorIndex())));
            EXPECT_FALSE(current->audioManager()->isPlaying()) << "the learner's line is silent";
            EXPECT_FALSE(current->scriptTextView()->layerRef().animationKeys().empty())
                << "and blinks";
            container->beginRecord();
            run(2.0);
            container->endRecord();
            EXPECT_FALSE(current->recordAudio().empty()) << "the take is kept";
        }
        EXPECT_EQ(posted, c.notices);

        // The takes: kept under their MD5 names, holding what the microphone said.
        std::vector<std::string> takes;
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string take = line(i)->recordAudio();
            EXPECT_EQ(!take.empty(), c.recorded[i]) << "line " << i;
            if (take.empty()) continue;
            EXPECT_EQ(take.size(), 32u);
            const auto path = PLEAudioManager::getRecordFileFullPath(take);
            ASSERT_TRUE(path && base::FileManager::exists(*path));
            const auto sound = media::decodeAudioFile(*path);
            ASSERT_TRUE(sound);
            EXPECT_GT(sound->duration(), std::min(spokenSeconds, 2.0) - 0.3);
            double energy = 0;
            for (auto s : sound->samples) energy += double(s) * s;
            EXPECT_GT(std::sqrt(energy / double(sound->samples.size())), 100)
                << "speech, not silence";
            takes.push_back(*path);
        }

        // Playing everything: what the queue's player plays, in order. Takes play from their
        // files; course sounds from their bytes, told apart by their lengths.
        posted.clear();
        container->playAll();
        const auto queue = container->manager()->vqManager();
        const auto label = [](const media::AudioPlayer& player) {
            if (!player.path().empty()) return player.path();
            return "course sound of " + std::to_string(int(std::lround(player.duration() * 10))) +
                   " tenths";
        };
        std::vector<std::string> heard;
        std::shared_ptr<media::AudioPlayer> last;  // held, so a new player is a new address
        ASSERT_TRUE(runUntil(
            [&] {
                const auto& player = queue->audioManager()->player();
                if (player && player->isPlaying() && player != last) {
                    last = player;
                    heard.push_back(label(*player));
                }
                return count("DidAllAudioPlayEnded") > 0;
            },
            20));
        std::vector<std::string> expected;
        std::size_t take = 0;
        const int tenths[] = {10, 15, 20};
        for (std::size_t i = 0; i < 3; ++i)
            expected.push_back(c.recorded[i]
                                   ? takes[take++]
                                   : "course sound of " + std::to_string(tenths[i]) + " tenths");
        EXPECT_EQ(heard, expected);
        EXPECT_EQ(count("DidAllAudioPlayEnded"), 1);

        container->removeFromSuperview();
        container.reset();
    }
}

// After role play as one side, playing everything as the other side finds no takes there: those
// lines are left out and the end still comes. Before any role play every line plays its own sound.
TEST_F(DialogueContainerTest, PlayAllLeavesOutLinesWithoutATakeAndAlwaysEnds) {
    teacherEdition(false);
    open(dialoguePage(), 1);
    walkThroughAsLearner();
    const auto manager = container->manager();

    struct Case {
        std::int32_t role;
        std::vector<std::string> queued;
    };
    const Case cases[] = {
        {-1, {dialoguetest::kLine0, dialoguetest::kLine1, dialoguetest::kLine2}},
        {1, {dialoguetest::kLine1}},  // nothing recorded on the first speaker's side
        {0, {dialoguetest::kLine0, dialoguetest::kLine2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("role " + std::to_string(c.role));
        posted.clear();
        manager->playAll(c.role);
        std::vector<std::string> queued;
        for (const auto& item : manager->vqManager()->voiceQueue())
            queued.push_back(item.stringValue());
        EXPECT_EQ(queued, c.queued);
        EXPECT_EQ(manager->currentActorIndex(), 0);
        EXPECT_FALSE(line(0)->canPlay()) << "lines keep quiet while everything plays";
        ASSERT_TRUE(runUntil([&] { return count("DidAllAudioPlayEnded") > 0; }, 20));
        EXPECT_TRUE(line(0)->canPlay());
    }

    // A dialogue with nothing to play still reports its end, after the call returns.
    open(base::Value::dictionary({{"list", base::Value::array({base::Value::dictionary(
                                               {{"actor", "Ann"}, {"script", "Hi."}})})}}),
         1);
    posted.clear();
    container->playAll();
    EXPECT_EQ(count("DidAllAudioPlayEnded"), 0);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(count("DidAllAudioPlayEnded"), 1);
}

}  // namespace dialogue_container_test
