// The teacher's dialogue pages, end to end: the sample teacher opens the lesson "Unit 5 Dialogues"
// (downloaded from the local learning service, opened on the course screen) and walks its pages:
// the first line half revealed, the dialogue page after three taps (the scene dimmed behind the
// lines, "Tips" in the corner), its notes panel, the dialogue without notes (no "Tips"), and the
// two simple dialogues with a speech bubble turned over to its explanation. The first dialogue
// page greets the teacher with "点击屏幕显示对话". Each state is written as
// dialogue-<what it shows>.png on the tablet, and again as phone-dialogue-<what>.png on a 4.7-inch
// phone held in landscape.
//
// Both template classes must be registered with the page creator: a page the creator cannot make
// would show the "please upgrade" page, which fails the walk.

#include <gtest/gtest.h>

#include <string>

#include "CourseRoadTest.h"
#include "src/pages/dialogue/DialogueAvatar.h"
#include "src/pages/dialogue/DialogueContainer.h"
#include "src/pages/dialogue/PLEDialogueHelper.h"
#include "src/templates/teacher/SimpleDialogueTemplate.h"
#include "src/templates/teacher/TeacherDialogueTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/ViewController.h"

namespace {

class DialogueE2ETest : public e2etest::CourseRoadTest {
  protected:
    void openDialogueLesson() { openBookSevenLesson("c8", "Unit 5 Dialogues"); }

    bool landed(const std::string& className) {
        if (TeacherTemplateRegistry::makerFor(className)) return true;
        ADD_FAILURE() << className << " is not registered with the page creator";
        return false;
    }
    // The first dialogue page made since installation tells the teacher to tap; the teacher
    // reads it and closes it.
    void closeTapHint(const std::string& prefix) {
        if (!alertSays(TeacherDialogueTemplate::kTapHint)) return;
        hintSeen_ = true;
        alerts_.screenshot(shot(prefix + "tap-hint.png"));
        ASSERT_TRUE(alerts_.pressButton("OK"));
        driver_.runFor(0.5);
    }
    std::string shot(const std::string& name) const {
        const char* dir = std::getenv("PELINOR_BINARY_DIR");
        return std::string(dir ? dir : ".") + "/" + name;
    }
    void tapLine(const std::shared_ptr<TeacherDialogueTemplate>& page) {
        ASSERT_TRUE(driver_.tap(page->dialogueContainer()));
        // A line is revealed segment by segment, then its sound plays to the end.
        driver_.runFor(6);
    }
    // Taps an avatar open, then its bubble's text to turn it to the explanation.
    void turnBubble(const std::shared_ptr<DialogueAvatar>& avatar) {
        ASSERT_TRUE(avatar);
        ASSERT_TRUE(driver_.tap(avatar->avatar()));
        driver_.runFor(2);
        ASSERT_TRUE(avatar->isContentShowed());
        ASSERT_TRUE(avatar->transitionView()) << "the bubble has an explanation on its back";
        ASSERT_TRUE(driver_.tap(avatar->sentenceTextView()));
        driver_.runFor(1.5);
    }

    void walk(const std::string& prefix) {
        if (!landed("TeacherDialogueTemplate")) return;
        auto page = goToPage<TeacherDialogueTemplate>("c8-dialogue");
        closeTapHint(prefix);
        EXPECT_TRUE(hintSeen_) << "the first dialogue page shows the hint";
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->dialogueContainer());
        ASSERT_TRUE(page->sceneView()) << "the downloaded scene";
        EXPECT_TRUE(page->mask()->isHidden());

        // The first line halfway: its first segment shown large while its sound plays.
        ASSERT_TRUE(driver_.tap(page->dialogueContainer()));
        driver_.runFor(1.0);
        screenshot(prefix + "line-half-revealed.png");
        driver_.runFor(5);
        for (int tap = 1; tap < 3; ++tap) tapLine(page);
        EXPECT_FALSE(page->mask()->isHidden()) << "the scene is dimmed";
        EXPECT_TRUE(settle([&] { return page->notesButton() != nullptr; }))
            << "the dialogue ends by itself after the third line";
        driver_.runFor(1);
        EXPECT_TRUE(driver_.hasText("Hello, Amy! How are you?"));
        EXPECT_TRUE(driver_.hasText("I'm fine too. Let's go to the park."));
        screenshot(prefix + "three-taps.png");

        ASSERT_TRUE(page->notesButton());
        ASSERT_TRUE(driver_.tap(page->notesButton()));
        driver_.runFor(1);
        EXPECT_TRUE(driver_.hasText("注释"));
        ASSERT_TRUE(page->dialogueHelper());
        EXPECT_TRUE(page->dialogueHelper()->notesView());
        screenshot(prefix + "notes.png");
        page->dialogueHelper()->hideNotesView();
        driver_.runFor(1);

        // Without notes the dialogue ends without "Tips".
        auto plain = goToPage<TeacherDialogueTemplate>("c8-dialogue-plain");
        ASSERT_TRUE(plain);
        for (int tap = 0; tap < 2; ++tap) tapLine(plain);
        driver_.runFor(2);
        EXPECT_FALSE(plain->notesButton());
        EXPECT_TRUE(driver_.hasText("Good morning, Mr Li."));
        screenshot(prefix + "without-notes.png");
        // A swipe over the dialogue still turns the page.
        const std::int32_t before = engine().currentTestIndex();
        const gfx::Rect frame = plain->frame();
        EXPECT_TRUE(driver_.swipe({frame.width() * 0.8, frame.height() * 0.55},
                                  {frame.width() * 0.2, frame.height() * 0.55}));
        settle([&] { return settled(); });
        driver_.runFor(1.5);
        EXPECT_EQ(engine().currentTestIndex(), before + 1);

        if (!landed("SimpleDialogueTemplate")) return;
        // The question's bubble turned to its explanation; the answer without one.
        auto simple = goToPage<SimpleDialogueTemplate>("c8-simple");
        ASSERT_TRUE(simple);
        ASSERT_TRUE(simple->explanationImageView()) << "the downloaded scene";
        turnBubble(simple->questionAvatar());
        EXPECT_TRUE(driver_.hasText("What colour is ...? 用来询问颜色。"));
        ASSERT_TRUE(simple->answerAvatar());
        ASSERT_TRUE(driver_.tap(simple->answerAvatar()->avatar()));
        driver_.runFor(2);
        EXPECT_TRUE(driver_.hasText("It is red."));
        screenshot(prefix + "simple-question-explanation.png");

        auto answer = goToPage<SimpleDialogueTemplate>("c8-simple-answer");
        ASSERT_TRUE(answer);
        turnBubble(answer->answerAvatar());
        EXPECT_TRUE(driver_.hasText("in the park 在公园里；in 表示在某个地方里面。"));
        screenshot(prefix + "simple-answer-explanation.png");
    }

    bool hintSeen_ = false;
};

TEST_F(DialogueE2ETest, DialoguePagesOnATablet) {
    openDialogueLesson();
    walk("dialogue-");
}

TEST_F(DialogueE2ETest, DialoguePagesOnAPhoneInLandscape) {
    // The profile is chosen before the app makes its window.
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    openDialogueLesson();
    ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
    ui::ViewController::attemptRotationToDeviceOrientation();
    driver_.runFor(1.0);
    walk("phone-dialogue-");
}

}  // namespace
