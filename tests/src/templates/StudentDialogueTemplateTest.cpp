// The student's dialogue page as the student page creator makes it: the first pass, the choice
// of a part, the student's turns with the score and the final feedback in whichever order the
// recogniser answers, the one-line dialogue, the notes, a swipe that silences the page, and how
// the page looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../EditionTestSupport.h"
#include "StudentPageTestSupport.h"
#include "base/FileManager.h"
#include "base/UserDefaults.h"
#include "media/Microphone.h"
#include "media/PcmFile.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/media/PLEAudioManager.h"
#include "src/media/SpeechEvaluationManager.h"
#include "src/media/SpeechEvaluationResult.h"
#include "src/pages/dialogue/DialogueContainer.h"
#include "src/pages/dialogue/SelectDialogueActorView.h"
#include "src/templates/student/StudentDialogueTemplate.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace student_dialogue_template_test {

using base::Value;
using Page = StudentDialogueTemplate;
using studentpagetest::pictureId;

const std::string kVoices[] = {"dddddddddddddddddddddddddddddd01",
                               "dddddddddddddddddddddddddddddd02",
                               "dddddddddddddddddddddddddddddd03"};
const char* const kScripts[] = {"Hello, Tom! How are you?", "Fine, thanks. And you?",
                                "I'm fine too. Let's go."};
constexpr double kLineSeconds = 1;

// A dialogue page of the first `lines` lines; with notes when `translations`.
Value dialoguePage(int lines, bool translations = true) {
    Value list = Value::array();
    for (int i = 0; i < lines; ++i) {
        Value line = Value::dictionary(
            {{"actor", i % 2 ? "Tom" : "Lily"}, {"script", kScripts[i]}, {"audio", kVoices[i]}});
        if (translations) line.set("translation", "译文 " + std::to_string(i + 1));
        list.append(line);
    }
    return Value::dictionary({{"type", 11},
                              {"type_string", "content_scene"},
                              {"checksum", "dlg-1"},
                              {"background", pictureId(2)},
                              {"list", list}});
}

class StudentDialogueTemplateTest : public studentpagetest::StudentPageWorld {
  protected:
    void SetUp() override {
        StudentPageWorld::SetUp();
        // The student edition: its lines follow by themselves, its resources lie apart.
        editiontest::useStudentEdition();
        storePicture(pictureId(2), 2);
        CurrentStudent::setCurrentUser(std::make_shared<StudentUser>());
        for (const auto& id : kVoices) storeTone(id, kLineSeconds);
    }
    static void storeTone(const std::string& id, double seconds) {
        auto path = PathTools::getResourcePath(id);
        ASSERT_TRUE(path);
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        std::vector<std::int16_t> tone(std::size_t(22050 * seconds), 1000);
        ASSERT_TRUE(media::writePcmFile(*path, tone, 22050));
    }
    std::shared_ptr<Page> show(const Value& record) {
        startRun(Value::array({Value::dictionary({{"type", 1}}), record}), 1);
        return showCurrent<Page>();
    }
    // Runs the clock until `done` holds, in small steps; false after `limit` seconds.
    bool runUntil(const std::function<bool()>& done, double limit = 20) {
        for (double t = 0; t < limit; t += 0.05) {
            if (done()) return true;
            driver_.runFor(0.05);
        }
        return done();
    }
    static bool visible(const std::shared_ptr<ui::View>& v) {
        return v && !v->isHidden() && v->alpha() > 0 && v->superview();
    }
    // The first pass to its end: both controls back over the page.
    void firstPass(Page& page) {
        ASSERT_TRUE(runUntil([&] { return visible(page.playAllButton()); }));
    }
    // The student's turn: the microphone opens; the real recogniser is kept out so that the test
    // answers for it.
    static void startTurn(Page& page) {
        ASSERT_TRUE(page.recordButton());
        page.recordButtonClicked();
        SpeechEvaluationManager::sharedInstance()->recognizeCancel();
        SpeechEvaluationManager::sharedInstance()->setDelegate({});
    }
    static std::shared_ptr<SpeechEvaluationResult> result(std::int64_t score, double equal) {
        auto r = std::make_shared<SpeechEvaluationResult>();
        r->setScore(score);
        r->setEqual(equal);
        return r;
    }
};

TEST_F(StudentDialogueTemplateTest, ThePageCreatorMakesItForAContentScene) {
    auto page = show(dialoguePage(2));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->dialogueContainer());
    ASSERT_TRUE(page->dialogImageView());
    EXPECT_TRUE(page->dialogImageView()->image()) << "the scene picture";
    EXPECT_FALSE(page->studentComapreRecorder()) << "the page makes no compare control";
    EXPECT_FALSE(visible(page->playAllButton()));
    EXPECT_FALSE(visible(page->beginPlayAsActorButton()));
}

// The first pass runs by itself; its end brings play-all, the role play and "Notes". Choosing
// the left speaker (0) plays line 0 and then asks the student for line 1.
TEST_F(StudentDialogueTemplateTest, TheFirstPassEndsWithTheControlsAndTheLeftPartSaysLineOne) {
    auto page = show(dialoguePage(2));
    ASSERT_TRUE(page);
    firstPass(*page);
    EXPECT_TRUE(visible(page->beginPlayAsActorButton()));
    ASSERT_TRUE(page->notesButton());
    EXPECT_EQ(page->notesButton()->currentTitle(), "Notes");
    EXPECT_FALSE(page->recordButton()) << "two lines: no turn before a part is chosen";

    page->selectActor();
    ASSERT_TRUE(page->actorChoice());
    EXPECT_EQ(page->notesButton()->alpha(), 0);
    page->actorChoice()->didSelectActor()(0);
    driver_.runFor(Page::kChoiceAwaySeconds + 0.1);
    EXPECT_FALSE(page->selectBackView());
    ASSERT_TRUE(page->recordButton());
    EXPECT_FALSE(visible(page->playAllButton()));
    EXPECT_TRUE(page->recordButton()->isHidden()) << "the partner's line plays first";
    ASSERT_TRUE(runUntil([&] { return visible(page->recordButton()); }));
    startTurn(*page);
    EXPECT_TRUE(page->isRecording());
    EXPECT_EQ(page->targetString(), kScripts[1]);
}

// Tapping the dimmed background cancels the choice and brings "Notes" back; tapping a speaker's
// picture makes it.
TEST_F(StudentDialogueTemplateTest, TheDimmedBackgroundCancelsTheChoiceAndAPictureMakesIt) {
    auto page = show(dialoguePage(2));
    ASSERT_TRUE(page);
    firstPass(*page);
    page->selectActor();
    ASSERT_TRUE(driver_.tapAt(page->selectBackView()->convertPoint_toView({10, 10}, nullptr)));
    EXPECT_FALSE(page->selectBackView());
    EXPECT_EQ(page->notesButton()->alpha(), 1);
    EXPECT_FALSE(page->recordButton());

    // A tap on a speaker's picture chooses that part; the dimmed background around the panel
    // does not take it as a cancel.
    page->selectActor();
    driver_.runFor(1);
    ASSERT_TRUE(page->actorChoice());
    ASSERT_TRUE(driver_.tap(page->actorChoice()->rightAvatar()));
    driver_.runFor(Page::kChoiceAwaySeconds + 1);
    EXPECT_FALSE(page->selectBackView());
    EXPECT_TRUE(page->recordButton()) << "the role play began";
}

// The student's last line: the score shows once it is known and the student is no longer
// recording; the final feedback once the result is there and the dialogue has ended. A
// recognition that never answers shows neither.
TEST_F(StudentDialogueTemplateTest, TheScoreAndTheFinalFeedbackFollowTheLaterEvent) {
    enum class When { WhileRecording, AfterTheEnd, Never };
    struct Case {
        const char* name;
        When when;
        std::int64_t scores, feedbacks;
    };
    const Case cases[] = {
        {"the recogniser ends the turn itself", When::WhileRecording, 1, 1},
        {"the result comes after the dialogue has ended", When::AfterTheEnd, 1, 1},
        {"no result", When::Never, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = show(dialoguePage(2));
        ASSERT_TRUE(page);
        firstPass(*page);
        page->playAsActor(0);
        ASSERT_TRUE(runUntil([&] { return visible(page->recordButton()); }));
        startTurn(*page);
        if (c.when == When::WhileRecording) {
            page->speechRecognizeDidFinished(result(4, 0.9));
            EXPECT_FALSE(page->isRecording()) << "the result ends the turn";
        } else {
            page->recordButtonClicked();
        }
        ASSERT_TRUE(runUntil([&] { return page->finishAllPlay(); }));
        EXPECT_TRUE(visible(page->beginPlayAsActorButton())) << "another part can be chosen";
        if (c.when == When::AfterTheEnd) {
            EXPECT_EQ(page->finalFeedbackCount(), 0);
            page->speechRecognizeDidFinished(result(4, 0.9));
        }
        EXPECT_EQ(page->scoreShownCount(), c.scores);
        EXPECT_EQ(page->finalFeedbackCount(), c.feedbacks);
        EXPECT_FALSE(page->speechResult()) << "the result is dropped once shown";
        driver_.runFor(3);
        page->removeFromSuperview();
    }
}

// The right speaker (1) of three lines says lines 0 and 2; line 1 plays between them.
TEST_F(StudentDialogueTemplateTest, TheRightPartSaysTheFirstAndTheThirdLine) {
    auto page = show(dialoguePage(3));
    ASSERT_TRUE(page);
    firstPass(*page);
    page->playAsActor(1);
    std::vector<std::string> said;
    for (int turn = 0; turn < 2; ++turn) {
        ASSERT_TRUE(runUntil([&] { return visible(page->recordButton()); })) << turn;
        startTurn(*page);
        said.push_back(page->targetString());
        page->recordButtonClicked();
        EXPECT_FALSE(visible(page->recordButton())) << "the partner's turn";
    }
    EXPECT_EQ(said, (std::vector<std::string>{kScripts[0], kScripts[2]}));
    EXPECT_TRUE(runUntil([&] { return page->finishAllPlay(); }));
}

// A turn that records nothing (no microphone) still ends the student's turn: he may go on, as
// after a spoken line, instead of being held on the page.
TEST_F(StudentDialogueTemplateTest, ATurnWithoutAMicrophoneLetsTheStudentGoOn) {
    if (media::Microphone::shared().isAvailable()) GTEST_SKIP() << "this machine has a microphone";
    run().setStudyFurthestIndex(0);
    auto page = show(dialoguePage(2));
    ASSERT_TRUE(page);
    firstPass(*page);
    EXPECT_FALSE(run().isCurrentPageLearned());
    page->playAsActor(1);
    ASSERT_TRUE(runUntil([&] { return visible(page->recordButton()); }));
    startTurn(*page);
    page->recordButtonClicked();
    EXPECT_TRUE(run().isCurrentPageLearned()) << "the forward swipe is open";
}

// One line: no role play; after the first pass the student's turn comes at once. Without
// translations there is never a "Notes"; once opened, it is never offered again.
TEST_F(StudentDialogueTemplateTest, OneLineAndTheNotes) {
    auto one = show(dialoguePage(1, false));
    ASSERT_TRUE(one);
    EXPECT_FALSE(one->beginPlayAsActorButton());
    ASSERT_TRUE(runUntil([&] { return visible(one->recordButton()); }))
        << "straight into the student's turn";
    EXPECT_FALSE(visible(one->playAllButton()));
    EXPECT_FALSE(one->notesButton()) << "no line has a translation";
    one->removeFromSuperview();

    auto page = show(dialoguePage(2));
    ASSERT_TRUE(page);
    firstPass(*page);
    ASSERT_TRUE(page->notesButton());
    ASSERT_TRUE(driver_.tap(page->notesButton()));
    EXPECT_TRUE(page->hasShownNotes());
    EXPECT_FALSE(page->notesButton());
    page->playAsActor(0);
    ASSERT_TRUE(runUntil([&] { return visible(page->recordButton()); }));
    startTurn(*page);
    page->recordButtonClicked();
    ASSERT_TRUE(runUntil([&] { return page->finishAllPlay(); }));
    EXPECT_FALSE(page->notesButton()) << "opened once, never offered again";
}

// Records whose "list" holds no line (entries naming no speaker, or no array at all) show the
// scene only: no role play, no play-all, no turn, and the student may go on at once instead of
// being held on the page.
TEST_F(StudentDialogueTemplateTest, ARecordWithoutLinesLetsTheStudentGoOn) {
    struct Case {
        const char* name;
        Value list;
    };
    const Case cases[] = {
        {"entries without a speaker",
         Value::array({Value::dictionary({{"role", "A"}, {"text", "Hello."}}),
                       Value::dictionary({{"role", "B"}, {"text", "Hi."}})})},
        {"an empty list", Value::array()},
        {"no list", Value()},
    };
    run().setStudyFurthestIndex(0);
    auto lines = show(dialoguePage(2));
    ASSERT_TRUE(lines);
    driver_.runFor(3);
    EXPECT_FALSE(run().isCurrentPageLearned()) << "with lines the student has to speak first";
    lines->removeFromSuperview();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run().setStudyFurthestIndex(0);
        Value record = dialoguePage(2);
        if (c.list.isNil())
            record.remove("list");
        else
            record.set("list", c.list);
        auto page = show(record);
        ASSERT_TRUE(page);
        EXPECT_TRUE(run().isCurrentPageLearned()) << "the forward swipe is open";
        EXPECT_FALSE(page->tipSwipeLeft()) << "no help asks for a spoken line";
        driver_.runFor(3);
        EXPECT_FALSE(page->beginPlayAsActorButton());
        EXPECT_FALSE(visible(page->playAllButton()));
        EXPECT_FALSE(page->recordButton());
        EXPECT_FALSE(page->notesButton());
        page->removeFromSuperview();
    }
}

// The page on the tablet and the 4.7-inch phone: after the first pass, and during the student's
// turn.
// A swipe that begins on the page silences the shared sounds before the page may turn.
TEST_F(StudentDialogueTemplateTest, ASwipeThatBeginsSilencesThePage) {
    auto page = show(dialoguePage(3));
    ASSERT_TRUE(page);
    auto shared = PLEAudioManager::sharedInstance();
    ASSERT_TRUE(shared->playResourceSound_withDelegate(kVoices[2], {}));
    driver_.runFor(0.1);
    ASSERT_TRUE(shared->isPlaying());
    const gfx::Rect picture = page->dialogImageView()->frame();
    ASSERT_TRUE(driver_.swipe({picture.x() + picture.width() * 0.2, picture.midY()},
                              {picture.x() + picture.width() * 0.8, picture.midY()}));
    EXPECT_FALSE(shared->isPlaying());
}

TEST_F(StudentDialogueTemplateTest, ScreenshotsOnTheTabletAndThePhone) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        auto page = show(dialoguePage(3));
        ASSERT_TRUE(page);
        firstPass(*page);
        driver_.runFor(1);
        const std::string name = std::string("student-dialogue-") + device;
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-end.png")));
        page->playAsActor(0);
        ASSERT_TRUE(runUntil([&] { return visible(page->recordButton()); }));
        startTurn(*page);
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-recording.png")));
        page->recordButtonClicked();
        page->speechRecognizeDidFinished(result(6, 0.95));
        driver_.runFor(0.3);
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-scored.png")));
        page->removeFromSuperview();
    }
}

}  // namespace student_dialogue_template_test
