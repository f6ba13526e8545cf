// The dialogue manager on its own: which entries become lines and on which side, the text style
// by edition, device and page, the teacher's joined notes, the end of the dialogue, laying every
// line out with its translation, and ending the dialogue.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogueFlowWorld.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/pages/dialogue/DialogueActor.h"
#include "src/pages/dialogue/DialogueActorInfo.h"
#include "src/pages/dialogue/DialogueManager.h"
#include "ui/View.h"

namespace dialogue_manager_test {

using base::Value;
using dialoguetest::DialogueTestWorld;

// A null actor or note leaves its key out of the entry altogether, rather than storing an empty
// text, so entry(nullptr, ...) stands for a line nobody speaks.
Value entry(const char* actor, const char* script, const char* note = nullptr) {
    Value line = Value::dictionary({{"script", script}, {"translation", "译文"}});
    if (actor) line.set("actor", actor);
    if (note) line.set("note_text", note);
    return line;
}

class DialogueManagerTest : public DialogueTestWorld {
  protected:
    // Each call puts a new container into the current window and overwrites the member.
    // Comparisons of a line's superview with `container` therefore have to come before the next
    // make(), and useDevice(), which replaces the window, has to come before it too.
    std::shared_ptr<DialogueManager> make(const Value& list, double width = 900,
                                          std::int64_t style = 0) {
        container = ui::View::create({0, 0, width, 600});
        window->addSubview(container);
        return DialogueManager::initWithDialogueInfo_container_DialogueFontStyle(list, container,
                                                                                 style);
    }
    std::shared_ptr<ui::View> container;
};

TEST_F(DialogueManagerTest, EntriesWithASpeakerBecomeLinesOnTheSideOfTheirListPosition) {
    useDevice("phone-4.7");
    // Ann sits at position 0, Ben at 1 and 3. Position 2 has no speaker and position 4 is no
    // dictionary, so both are dropped and three lines remain.
    const Value list =
        Value::array({entry("Ann", "One."), entry("Ben", "Two."), entry(nullptr, "No speaker."),
                      entry("Ben", "Four."), Value("not a line")});
    auto manager = make(list, 600);
    ASSERT_EQ(manager->actorArray().size(), 3u);
    ASSERT_EQ(manager->actorInfoArray().size(), 3u);
    std::vector<int> sides;
    for (const auto& model : manager->actorInfoArray()) sides.push_back(model->showType);
    // Even list positions give 1 and odd ones 0, counted before entries are dropped: positions 0,
    // 1, 3 give 1, 0, 0. Counting only the kept lines would give 1, 0, 1.
    EXPECT_EQ(sides, (std::vector<int>{1, 0, 0})) << "the fourth entry sits at an odd position";
    EXPECT_EQ(manager->actorInfoArray()[2]->script, "Four.");
    EXPECT_DOUBLE_EQ(manager->actorWidth(), 550);
    for (const auto& actor : manager->actorArray()) EXPECT_DOUBLE_EQ(actor->frame().width(), 550);
    // The index stays at -1 until a first line is requested, and there is no current actor until
    // then.
    EXPECT_EQ(manager->currentActorIndex(), -1);
    EXPECT_FALSE(manager->getCurrentActor());
}

TEST_F(DialogueManagerTest, TextStyleFollowsThePageTheEditionAndTheDevice) {
    struct Case {
        const char* device;
        bool teacher;
        std::int64_t style;
        std::string fontName;  // "" for the light system font
        double size, bigSize;
        gfx::Color colour;
    };
    // Style 0 gives white text and style 1 black. On the tablet with style 0 the edition changes
    // only the font name, not the sizes.
    const Case cases[] = {
        {"tablet", true, 0, "HelveticaNeue", 48, 50, gfx::Color::white()},
        {"tablet", false, 0, PLECommonTools::getHelveticaNeueThinFontName(), 48, 50,
         gfx::Color::white()},
        {"phone-4.7", true, 0, "HelveticaNeue", 24, 36.363, gfx::Color::white()},
        {"tablet", false, 1, "", 30, 50, gfx::Color::black()},
        {"phone-5.5", false, 1, "", 24, 35, gfx::Color::black()},
        {"phone-4.7", false, 1, "", 23.46, 36.363, gfx::Color::black()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.teacher ? " teacher " : " student ") +
                     std::to_string(c.style));
        useDevice(c.device);
        teacherEdition(c.teacher);
        auto manager = make(Value::array({entry("Ann", "One.")}), 600, c.style);
        const auto& model = *manager->actorInfoArray().at(0);
        // The light system font's name is taken from the same helper at the same size, so the test
        // need not spell it out.
        const gfx::Font expected = c.fontName.empty()
                                       ? PLECommonTools::getSanfranciscoLightFontWithSize(c.size)
                                       : gfx::Font(c.fontName, c.size);
        EXPECT_EQ(model.font.fontName(), expected.fontName());
        EXPECT_NEAR(model.font.pointSize(), c.size, 0.01);
        EXPECT_NEAR(model.bigFont.pointSize(), c.bigSize, 0.01);
        EXPECT_EQ(model.textColor, c.colour);
    }
}

TEST_F(DialogueManagerTest, TeachersNotesJoinTheLinesThatHaveOne) {
    // Every note brings its own newline in front, hence the leading one; Ben's line has no note
    // and adds neither text nor an empty line.
    EXPECT_EQ(
        make(Value::array({entry("Ann", "1", "A"), entry("Ben", "2"), entry("Ann", "3", "B")}))
            ->getAllNotesStringForTeacher(),
        "\nA\nB");
    EXPECT_EQ(
        make(Value::array({entry("Ann", "1"), entry("Ben", "2")}))->getAllNotesStringForTeacher(),
        "");
    // A null value in place of a list yields a manager without lines, not a failure.
    EXPECT_EQ(make(Value())->getAllNotesStringForTeacher(), "");
}

TEST_F(DialogueManagerTest, AskingPastTheLastLineEndsTheDialogue) {
    auto manager = make(Value::array({entry("Ann", "One."), entry("Ben", "Two.")}));
    std::vector<double> bottoms;
    manager->setDidOneDialogueShown([&](double bottom) { bottoms.push_back(bottom); });

    // The result tells whether the dialogue has ended, not whether a line was shown: with two
    // lines, requests one and two return false and the third returns true.
    EXPECT_FALSE(manager->showOneDialogue_completion(false, nullptr));
    EXPECT_FALSE(manager->showLastDialogue());
    EXPECT_EQ(manager->actorArray()[0]->superview(), container);
    EXPECT_FALSE(manager->showOneDialogue_completion(false, nullptr));
    EXPECT_TRUE(manager->showLastDialogue()) << "right after the last line";
    EXPECT_EQ(count("DidFinishedAllDialogue"), 0);
    // This request finds no line left, so it posts the end notice. showLastDialogue() holds only
    // between placing the last line and this point.
    EXPECT_TRUE(manager->showOneDialogue());
    EXPECT_FALSE(manager->showLastDialogue());
    EXPECT_EQ(count("DidFinishedAllDialogue"), 1);

    // Each placed line reports its text's bottom; the next starts 20 points lower (tablet).
    ASSERT_EQ(bottoms.size(), 2u);
    // The ending request reported no bottom, hence two values for three requests. The first bottom
    // equals the bare text height because that line starts at 0.
    const auto& first = *manager->actorArray()[0];
    EXPECT_DOUBLE_EQ(bottoms[0], first.scriptHeight());
    EXPECT_DOUBLE_EQ(manager->actorArray()[1]->frame().y(), bottoms[0] + 20);

    // No lines at all: the first request ends it.
    auto empty = make(Value::array({entry(nullptr, "Nobody speaks.")}));
    EXPECT_TRUE(empty->showOneDialogue());
    // The log is shared by both managers: one end from the first dialogue and one from the empty
    // one.
    EXPECT_EQ(count("DidFinishedAllDialogue"), 2);
    // Recording with no line current does nothing but the next step.
    empty->beginRecord();
    empty->stopPlay();
    empty->endRecord();
    // Nothing cleared the log, so a count of one also shows that placing the lines earlier posted
    // no such notice.
    EXPECT_EQ(count("PlayNormalActorAudio"), 1);
}

TEST_F(DialogueManagerTest, ShowingNotesLaysOutEveryLineWithItsTranslation) {
    auto manager =
        make(Value::array({entry("Ann", "One."), entry("Ben", "Two."), entry("Ann", "Three.")}));
    // Only the first line is placed here, so the other two have no superview yet when the notes
    // are asked for.
    manager->showOneDialogue_completion(false, nullptr);
    manager->showNotes();
    EXPECT_TRUE(manager->hasShownNote());
    double y = 0;
    for (const auto& actor : manager->actorArray()) {
        EXPECT_EQ(actor->superview(), container) << "also lines not yet shown";
        EXPECT_TRUE(actor->hasShownNotes());
        EXPECT_DOUBLE_EQ(actor->frame().y(), y);
        // With translations shown, the next line starts 20 points below the whole frame, not below
        // the script text alone.
        y = actor->frame().maxY() + 20;
    }
    // The offset is where a further line would start, so it includes the gap after the last one.
    EXPECT_DOUBLE_EQ(manager->refOffsetY(), y);

    // Starting again keeps the views and their state, out of view.
    manager->removeAll();
    // Index and offset go back together, so the next request begins with the first line at the
    // top.
    EXPECT_EQ(manager->currentActorIndex(), -1);
    EXPECT_DOUBLE_EQ(manager->refOffsetY(), 0);
    for (const auto& actor : manager->actorArray()) {
        EXPECT_FALSE(actor->superview());
        EXPECT_TRUE(actor->hasShownNotes());
    }
}

TEST_F(DialogueManagerTest, ClearingEndsTheDialogueForGood) {
    auto manager = make(Value::array({entry("Ann", "One."), entry("Ben", "Two.")}));
    int shownBlocks = 0;
    manager->setDidOneDialogueShown([&](double) { ++shownBlocks; });
    manager->showOneDialogue_completion(false, nullptr);
    // A copy of the shared pointer keeps this line alive for the checks below, since clear()
    // empties the array.
    const auto first = manager->actorArray()[0];
    manager->clear();
    EXPECT_FALSE(first->superview());
    EXPECT_FALSE(first->didFinishedPlayAudio());
    EXPECT_TRUE(manager->actorArray().empty());
    EXPECT_FALSE(manager->vqManager());
    EXPECT_FALSE(manager->didOneDialogueShown());
    manager->playAll(-1);
    // With nothing to play, the end notice is posted only after playAll() returns, so the run loop
    // must be drained before its absence proves anything.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(count("DidAllAudioPlayEnded"), 0);
    // The single call comes from the line shown before clear().
    EXPECT_EQ(shownBlocks, 1);
}

}  // namespace dialogue_manager_test
