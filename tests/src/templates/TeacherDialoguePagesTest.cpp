// The teacher's dialogue pages: the dialogue page's "Tips" button (only when some line has a note,
// with the notes of all lines joined), the dimmed backing the first tap puts behind the dialogue,
// the once-per-installation hint; the simple dialogue page's scene picture and its two speakers.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PageViewsTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/UserDefaults.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "src/Common/state/PathTools.h"
#include "src/pages/dialogue/DialogueAvatar.h"
#include "src/pages/dialogue/DialogueContainer.h"
#include "src/pages/dialogue/PLEDialogueHelper.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/SimpleDialogueTemplate.h"
#include "src/templates/teacher/TeacherDialogueTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "testing/AlertDriver.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace teacher_dialogue_pages_test {

// A malformed record is reported with its text as a non-fatal failure, and the test goes on with
// whatever value the parser left. An ASSERT could not stand here, because it returns without a
// value.
base::Value parse(const std::string& json) {
    auto parsed = base::Json::parse(json);
    EXPECT_TRUE(parsed.ok()) << json;
    return parsed.value;
}

// A dialogue of three lines; `notes` gives each line's "note_text" (nullptr: the key is absent).
std::string dialogueRecord(const std::vector<const char*>& notes) {
    // The list gets as many lines as `notes` has entries, so {nullptr} makes a dialogue of one
    // line. The speaker index is taken modulo 3, so a longer list would begin again with Tom.
    const char* speakers[] = {"Tom", "Amy", "Tom"};
    std::string list;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // `list` is empty only before the first entry, so a comma stands between entries and never
        // in front of the first or after the last.
        if (!list.empty()) list += ",";
        list += std::string(R"({"actor":")") + speakers[i % 3] + R"(","script":"Line )" +
                std::to_string(i + 1) + R"(","translation":"第)" + std::to_string(i + 1) + R"(句")";
        // The test is for a null pointer, not for empty text: "" still writes the key with an
        // empty value. The "only empty notes" case depends on that difference.
        if (notes[i]) list += std::string(R"(,"note_text":")") + notes[i] + "\"";
        list += "}";
    }
    return R"({"type":0,"subtype":11,"checksum":"d1","list":[)" + list + "]}";
}

class TeacherDialoguePagesTest : public pageviewstest::World {
  protected:
    void SetUp() override {
        pageviewstest::World::SetUp();
        // Most tests are not about the first-time hint: it has been shown before.
        base::UserDefaults::standard().setBool_forKey(
            true, TeacherDialogueTemplate::kHasShownDialogTemplateKey);
    }
    // The page stays in the window until the test removes it. A test that shows several pages and
    // then searches the screen for a text has to take the earlier ones away first.
    std::shared_ptr<TeacherDialogueTemplate> showDialogue(const std::string& record) {
        auto page = TeacherDialogueTemplate::create(gfx::Rect{0, 0, 1024, 768}, parse(record));
        window_->addSubview(page);
        driver_.runFor(0.5);
        return page;
    }
    // Each call is one tap, which moves the dialogue on by one line. The ASSERTs leave only this
    // helper when they fail, so the calling test carries on after the failure is recorded.
    void tapDialogue(const std::shared_ptr<TeacherDialogueTemplate>& page) {
        ASSERT_TRUE(page->dialogueContainer());
        ASSERT_TRUE(driver_.tap(page->dialogueContainer()));
        // Long enough for a line to be revealed and its (missing) sound to end.
        driver_.runFor(4);
    }
    // Writes a PNG of one colour where PathTools expects the resource `id`, so that a page naming
    // this id finds it as a cached picture. The id is handed back so that the call can stand
    // inside the building of a record. Without a path the failure is recorded and nothing is
    // written.
    static std::string storePicture(const std::string& id, int width, int height) {
        auto path = PathTools::getResourcePath(id);
        EXPECT_TRUE(path) << id;
        if (!path) return id;
        // Only the part before the last slash is made as a directory; what follows it is the name
        // of the picture file.
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        gfx::Bitmap pixels(width, height);
        pixels.fill(gfx::Color::fromRGB255(90, 160, 220));
        EXPECT_TRUE(gfx::Image::fromBitmap(std::move(pixels))->writePng(*path));
        return id;
    }
    ui::testing::AlertDriver alerts_;
};

TEST_F(TeacherDialoguePagesTest, ThePageCreatorMakesBothDialoguePages) {
    for (const char* name : {"TeacherDialogueTemplate", "SimpleDialogueTemplate"}) {
        auto maker = TeacherTemplateRegistry::makerFor(name);
        ASSERT_TRUE(maker) << name;
        // A one-line dialogue without a note is enough for both makers. The simple page finds none
        // of its own fields in such an entry and must still be made.
        auto page = maker(gfx::Rect{0, 0, 1024, 768}, parse(dialogueRecord({nullptr})), 0);
        ASSERT_TRUE(page) << name;
        // The class name must equal the name used for the lookup, so two makers swapped in the
        // registry would fail here.
        EXPECT_EQ(page->className(), name);
    }
}

TEST_F(TeacherDialoguePagesTest, OnlyTheSimpleDialoguePageHasThePageInformationButton) {
    // Both records carry page notes; the dialogue page shows its notes by "Tips" alone.
    const char* record = R"({"checksum":"s1","popup":["A note"],"list":[{"actorAText":"Hi.",)"
                         R"("actorBText":"Hello."}]})";
    auto simple = SimpleDialogueTemplate::create({0, 0, 1024, 768}, parse(record));
    auto dialogue = TeacherDialogueTemplate::create({0, 0, 1024, 768}, parse(record));
    window_->addSubview(simple);
    window_->addSubview(dialogue);
    driver_.runFor(0.3);
    EXPECT_TRUE(simple->additionalInfoButton());
    EXPECT_FALSE(dialogue->additionalInfoButton());
}

TEST_F(TeacherDialoguePagesTest, TipsShowsTheJoinedNotesOnlyWhenALineHasOne) {
    struct Case {
        const char* what;
        std::vector<const char*> notes;
        const char* joined;  // nullptr: no "Tips" button
    };
    // Every note that is not empty is put in with a line break before it, which is why the joined
    // text begins with one. The second line has no note and adds nothing, not even a blank line.
    const Case cases[] = {
        {"notes on the first and last lines",
         {"First note", nullptr, "Third note"},
         "\nFirst note\nThird note"},
        {"no line has a note", {nullptr, nullptr, nullptr}, nullptr},
        {"only empty notes", {"", "", ""}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = showDialogue(dialogueRecord(c.notes));
        tapDialogue(page);
        tapDialogue(page);
        // The record has three lines, so two taps leave the last one still to come. The button may
        // appear only after the third tap.
        EXPECT_FALSE(page->notesButton()) << "not before the dialogue has ended";
        tapDialogue(page);
        if (!c.joined) {
            EXPECT_FALSE(page->notesButton());
            EXPECT_FALSE(driver_.hasText("Tips"));
            // The page is removed on this path too, because `continue` skips the removal at the
            // end of the loop. A "Tips" left on screen by one case would spoil the hasText check
            // of another.
            page->removeFromSuperview();
            continue;
        }
        EXPECT_EQ(page->notes(), c.joined);
        auto tips = page->notesButton();
        ASSERT_TRUE(tips);
        EXPECT_EQ(tips->superview(), page);
        EXPECT_EQ(tips->titleLabel()->text(), "Tips");
        EXPECT_EQ(tips->titleColorForState(ui::ControlState::Normal),
                  gfx::Color::fromRGB255(240, 184, 0));
        // Bottom-right corner, 32 from the right and 20 from the bottom on a tablet.
        EXPECT_NEAR(tips->frame().maxX(), 1024 - 32, 0.5);
        // The button's superview was checked to be the page, so its frame is in page coordinates:
        // the right edge lies at 1024 - 32 = 992 and the bottom edge at 768 - 20 = 748.
        EXPECT_NEAR(tips->frame().maxY(), 768 - 20, 0.5);

        ASSERT_TRUE(driver_.tap(tips));
        driver_.runFor(1);
        auto helper = page->dialogueHelper();
        ASSERT_TRUE(helper);
        // The helper owns up to its notes panel only after the tap on "Tips". The panel must hang
        // on the page itself, so that removing the page takes the panel with it.
        ASSERT_TRUE(helper->notesView());
        EXPECT_EQ(helper->notesView()->superview(), page);
        EXPECT_TRUE(driver_.hasText("注释"));
        ASSERT_TRUE(helper->notesTextView());
        EXPECT_EQ(helper->notesTextView()->text(), c.joined);
        page->removeFromSuperview();
    }
}

TEST_F(TeacherDialoguePagesTest, OnlyTheFirstTapDimsTheScene) {
    auto page = showDialogue(dialogueRecord({"A note", nullptr, nullptr}));
    auto mask = page->mask();
    ASSERT_TRUE(mask);
    // The mask is there from the start, as large as the page but hidden and without subviews. The
    // first tap reveals it and puts the backing inside.
    EXPECT_TRUE(mask->isHidden());
    EXPECT_EQ(mask->frame(), page->bounds());
    EXPECT_TRUE(mask->subviews().empty());

    tapDialogue(page);
    EXPECT_FALSE(mask->isHidden());
    ASSERT_TRUE(page->maskBackground());
    EXPECT_EQ(page->maskBackground()->superview(), mask);
    EXPECT_DOUBLE_EQ(page->maskBackground()->alpha(), TeacherDialogueTemplate::kMaskAlpha);
    // Kept so that later taps can be checked for identity. The count of one subview alone would
    // also hold if each tap replaced the backing with a new one.
    const auto backing = page->maskBackground();

    tapDialogue(page);
    tapDialogue(page);
    EXPECT_EQ(mask->subviews().size(), 1u) << "later taps add no second backing";
    EXPECT_EQ(page->maskBackground(), backing);
    // The dialogue stays in front of the dimmed scene.
    const auto& order = page->subviews();
    // Gives a view's place among the page's subviews, where a later place means nearer the front.
    // A view that is not among them gets the count of subviews, so a mask that had left the page
    // would fail the comparison below.
    const auto at = [&](const std::shared_ptr<ui::View>& v) {
        return std::find(order.begin(), order.end(), v) - order.begin();
    };
    EXPECT_LT(at(mask), at(page->dialogueContainer()));
}

TEST_F(TeacherDialoguePagesTest, TheTapHintComesWithTheFirstDialoguePageOfAnInstallation) {
    // Undoes what SetUp stored, so that this test starts like a fresh installation.
    base::UserDefaults::standard().removeObjectForKey(
        TeacherDialogueTemplate::kHasShownDialogTemplateKey);
    auto first = showDialogue(dialogueRecord({nullptr}));
    ASSERT_TRUE(alerts_.waitForAlert());
    ASSERT_TRUE(alerts_.frontAlert());
    EXPECT_EQ(alerts_.frontAlert()->message, "点击屏幕显示对话");
    // The alert has to be closed here, or the checks for no alert further down would find this one
    // again.
    ASSERT_TRUE(alerts_.pressButton("OK"));
    EXPECT_TRUE(base::UserDefaults::standard().boolForKey(
        TeacherDialogueTemplate::kHasShownDialogTemplateKey));

    // Another dialogue page, and the same after the app starts again (defaults read anew from
    // their file): no hint.
    showDialogue(dialogueRecord({nullptr}));
    EXPECT_FALSE(alerts_.frontAlert());
    base::UserDefaults::resetForTesting();
    showDialogue(dialogueRecord({nullptr}));
    EXPECT_FALSE(alerts_.frontAlert()) << "the flag was saved at once";
}

TEST_F(TeacherDialoguePagesTest, ASceneFillsTheDialoguePageAndAMissingOneLeavesTheBackground) {
    const std::string wide = storePicture("0123456789abcdef0123456789abcdef", 400, 200);
    auto page = showDialogue(R"({"background":")" + wide + R"(","list":[]})");
    ASSERT_TRUE(page->sceneView());
    EXPECT_EQ(page->sceneView()->center(), gfx::Point(512, 384));
    // The picture is 2:1 and the page 4:3, so covering the page makes the picture overhang at the
    // sides. The checks therefore ask for at least the page's size, with the centre in the middle.
    EXPECT_GE(page->sceneView()->frame().width(), 1024 - 0.5);
    EXPECT_GE(page->sceneView()->frame().height(), 768 - 0.5);

    // A picture that is not cached, and a name that is not a resource id, show nothing.
    for (const char* name : {"ffffffffffffffffffffffffffffffff", "../../Library/x.png"}) {
        SCOPED_TRACE(name);
        // This record has no "list" key at all, while the one above has an empty list. The
        // dialogue container is still made, but it gets no manager.
        auto missing = showDialogue(std::string(R"({"background":")") + name + "\"}");
        EXPECT_FALSE(missing->sceneView());
        EXPECT_TRUE(missing->backgroundView()) << "the base's background stays";
        ASSERT_TRUE(missing->dialogueContainer());
        EXPECT_FALSE(missing->dialogueContainer()->manager()) << "no list, no dialogue";
    }
}

TEST_F(TeacherDialoguePagesTest, SimpleDialogueScenePictureFillsThePageWithoutDistortion) {
    struct Case {
        const char* id;
        int width, height;
        gfx::Size shown;
    };
    // The larger of the two scales is used for both sides. For 400x200 these are 1024/400 = 2.56
    // and 768/200 = 3.84, and 3.84 gives 1536x768. For 300x400 they are about 3.41 and 1.92, and
    // the first gives 1024 by about 1365.3.
    const Case cases[] = {
        // Relatively wider than the page: as high as the page.
        {"11111111111111111111111111111111", 400, 200, {1536, 768}},
        // Relatively higher: as wide as the page.
        {"22222222222222222222222222222222", 300, 400, {1024, 1024 * 4.0 / 3.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        storePicture(c.id, c.width, c.height);
        auto page = SimpleDialogueTemplate::create(
            {0, 0, 1024, 768}, parse(std::string(R"({"list":[{"image":")") + c.id + "\"}]}"));
        window_->addSubview(page);
        driver_.runFor(0.3);
        EXPECT_EQ(page->backgroundColor(), gfx::Color::black());
        // Unlike the dialogue page, this page keeps no background view from the base; plain black
        // lies behind the picture.
        EXPECT_FALSE(page->backgroundView());
        auto scene = page->explanationImageView();
        ASSERT_TRUE(scene);
        EXPECT_NEAR(scene->frame().width(), c.shown.width, 0.5);
        EXPECT_NEAR(scene->frame().height(), c.shown.height, 0.5);
        // With the centre in the middle, the overhang is shared equally: the 1536 wide picture
        // loses 256 on each side.
        EXPECT_EQ(scene->center(), gfx::Point(512, 384));
        EXPECT_FALSE(scene->gestureRecognizers().empty()) << "pinch to zoom";
        page->removeFromSuperview();
    }
}

TEST_F(TeacherDialoguePagesTest, SimpleDialogueSpeakersComeFromTheFirstEntry) {
    struct Case {
        const char* record;
        bool question, answer;
    };
    // The question is made from the actorA fields and the answer from the actorB fields, each only
    // when its text is present. The second entry of the first case must be ignored, and an empty
    // or absent list gives no speakers.
    const Case cases[] = {
        {R"({"list":[{"actorAText":"What colour?","actorADetail":"colour 颜色","actorAVoice":"v1",
            "actorBText":"Red.","actorBVoice":"v2"},{"actorAText":"Not this one"}]})",
         true, true},
        {R"({"list":[{"actorAText":"What colour?"}]})", true, false},
        {R"({"list":[]})", false, false},
        {R"({"title":"no list"})", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        auto page = SimpleDialogueTemplate::create({0, 0, 1024, 768}, parse(c.record));
        window_->addSubview(page);
        driver_.runFor(0.3);
        EXPECT_EQ(page->questionAvatar() != nullptr, c.question);
        EXPECT_EQ(page->answerAvatar() != nullptr, c.answer);
        if (c.question) {
            const auto& q = *page->questionAvatar();
            // The type tells the two sides apart: 0 for the question and 1 for the answer, each
            // with its own fixed picture.
            EXPECT_EQ(q.type(), 0);
            EXPECT_EQ(q.info()->avatarImage, "pelinor.png");
            EXPECT_EQ(q.info()->sentence, "What colour?");
            EXPECT_EQ(q.parentView(), page);
        }
        if (c.answer) {
            const auto& a = *page->answerAvatar();
            EXPECT_EQ(a.type(), 1);
            EXPECT_EQ(a.info()->avatarImage, "potatofish.png");
            EXPECT_EQ(a.info()->sentence, "Red.");
            EXPECT_EQ(a.info()->explanation, "") << "no detail: a bubble without back";
            EXPECT_EQ(a.info()->soundId, "v2");
            EXPECT_EQ(a.delegate(), page);
            // The first case gives a detail for actorA only. It must reach the question's bubble
            // and leave the answer's explanation empty.
            EXPECT_EQ(page->questionAvatar()->info()->explanation, "colour 颜色");
        }
        page->removeFromSuperview();
    }
}

TEST_F(TeacherDialoguePagesTest, TheAnswerBubbleLeavesThePageInformationButtonInFront) {
    auto page = SimpleDialogueTemplate::create(
        {0, 0, 1024, 768},
        parse(R"({"checksum":"s1","popup":["A note"],"list":[{"actorAText":"Where is Tom?",)"
              R"("actorBText":"He is in the park."}]})"));
    window_->addSubview(page);
    driver_.runFor(0.3);
    auto info = page->additionalInfoButton();
    ASSERT_TRUE(info) << "the page has notes";
    ASSERT_TRUE(page->answerAvatar());
    ASSERT_TRUE(driver_.tap(page->answerAvatar()->avatar()));
    driver_.runFor(1.5);
    // The bubble must really be open at this point, since the order of the views below proves
    // nothing while it is closed.
    ASSERT_TRUE(page->answerAvatar()->isContentShowed());
    ASSERT_TRUE(info->superview());
    // The last subview is drawn on top, so the button must still be last after the bubble has been
    // added.
    EXPECT_EQ(info->superview()->subviews().back(), info);
}

}  // namespace teacher_dialogue_pages_test
