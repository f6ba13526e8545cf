// The look-and-say page and the choose-the-word page. Look and say: the full picture, the task
// sheet dropping in over the dimmed page and taken away by a tap, the model answer (the picture
// shrinking into the text block, the listening bar, the listen button turning into the article
// button, the text flowing in around the small picture) and the enlarged picture. Choose the
// word: the four-button bar with three and four words, all of it on a phone's page, the right
// word bringing the complete sentence, the wrong word's red circle, the empty button judged wrong
// without a verdict, and no page-information button.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "PageViewsTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/FillBlanksBySelectWordsTemplate.h"
#include "src/templates/teacher/TeacherLookAndSayTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "src/templates/teacher/UITextViewWithImageManager.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace look_say_fill_test {

using base::Value;
using LookAndSay = TeacherLookAndSayTemplate;
using Fill = FillBlanksBySelectWordsTemplate;

// A 600 × 400 picture stored as a downloaded resource.
const std::string kPictureId = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa69";
// A recording id nothing is stored under: the bar shows, without a sound.
const std::string kAudioId = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb69";

// A parse error is reported with its text but does not stop the test, since EXPECT lets the
// function go on and return whatever value it has.
Value parse(const std::string& json) {
    auto parsed = base::Json::parse(json);
    EXPECT_TRUE(parsed.ok()) << json;
    return parsed.value;
}

// Without the recording the three audio members are left out altogether, which is how a test gets
// a page without the listening bar.
std::string lookRecord(const std::string& image, bool withAudio) {
    // The line break inside the raw string falls between two members, where JSON allows white
    // space; the sentences are split only between string pieces, so no break gets into the text.
    std::string json = R"({"type":4,"image":")" + image +
                       R"(","requirement":"Look at the picture and say what the children do.",
        "example_text":"It is a sunny day. A girl is flying a kite under the big tree. A boy )"
                       R"(is playing with a ball. The children are happy and the birds are )"
                       R"(singing in the tree.")";
    // The object is still open at this point, so the extra members begin with a comma and the
    // closing brace is added on return.
    if (withAudio) json += R"(,"example_audio":")" + kAudioId + R"(","start":1,"end":3)";
    return json + "}";
}

// words counts the right word too: 3 gives one right and two wrong words, and any other number
// gives one right and three wrong.
std::string fillRecord(int words) {
    const char* wrong =
        words == 3 ? R"(["eating","running"])" : R"(["eating","running","singing"])";
    return R"({"type":3,"image":")" + kPictureId +
           R"(","question":"The cat is ____ on the sofa.","answer":"The cat is sleeping on the sofa.",
        "right":["sleeping"],"wrong":)" +
           wrong + "}";
}

// Stores a real picture before each test, so pages load it by its id as they would a downloaded
// one. Pages made through show() always have the tablet's 1024 × 768.
class LookSayFillPagesTest : public pageviewstest::World {
  protected:
    void SetUp() override {
        World::SetUp();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        auto path = PathTools::getResourcePath(kPictureId);
        ASSERT_TRUE(path);
        // The picture's folder has to exist before the file is written into it below.
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        // Blue down to y = 280 and green below it. Two plain areas let a screenshot check tell
        // that the picture is drawn, and drawn the right way up.
        gfx::Canvas canvas({600, 400});
        canvas.setFillColor(gfx::Color::fromRGB255(120, 190, 240));
        canvas.fillRect({0, 0, 600, 400});
        canvas.setFillColor(gfx::Color::fromRGB255(90, 170, 80));
        canvas.fillRect({0, 280, 600, 120});
        ASSERT_TRUE(base::FileManager::writeFileAtomically(*path, canvas.makeImage()->pngData()));
        window_->setBackgroundColor(gfx::Color::fromRGB255(38, 62, 92));
    }

    template <class Page>
    std::shared_ptr<Page> show(const std::string& json) {
        // The page is built from the parsed record and put in the window, and then gets a moment
        // to run before the test looks at it.
        auto page = Page::create({0, 0, 1024, 768}, parse(json));
        window_->addSubview(page);
        driver_.runFor(0.1);
        return page;
    }

    // Lists the buttons as numbers in the row's order. The tests use 1 for the question button, 3
    // for the listen button and 9 for the page-information button.
    static std::vector<int> rowTypes(const TeacherBaseTemplateView& page) {
        std::vector<int> types;
        for (const auto& b : page.courseFunctionButtonManager()->buttonList())
            types.push_back(b->type());
        return types;
    }
};

// --- Look and say -------------------------------------------------------------------------------

TEST_F(LookSayFillPagesTest, LookAndSayGoesFromPictureToModelAnswerAndEnlargesThePicture) {
    // The page must be reachable by its registered name, though the test then makes it directly
    // through show().
    ASSERT_TRUE(TeacherTemplateRegistry::makerFor("TeacherLookAndSayTemplate"));
    auto page = show<LookAndSay>(lookRecord(kPictureId, true));

    // The picture: the whole page, proportions kept; listen and question buttons in the row.
    ASSERT_TRUE(page->imageView() && page->imageView()->image());
    EXPECT_EQ(page->imageView()->frame(), (gfx::Rect{0, 0, 1024, 768}));
    EXPECT_EQ(page->imageView()->contentMode(), ui::ContentMode::ScaleAspectFit);
    const std::vector<int> firstRow = rowTypes(*page);
    EXPECT_TRUE(std::count(firstRow.begin(), firstRow.end(), 1) == 1 &&
                std::count(firstRow.begin(), firstRow.end(), 3) == 1);
    // The example view is not there from the start; the first tap on the listen button brings it.
    EXPECT_FALSE(page->exampleView());
    EXPECT_FALSE(page->chart()) << "no class chart on this page";
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("look-and-say-unit-picture.png")));

    // Model answer: the picture shrinks into the block's small place; taps wait for it.
    ASSERT_TRUE(driver_.tap(page->listenButton()->button()));
    EXPECT_EQ(page->listenStep(), LookAndSay::ListenStep::Shrinking);
    ASSERT_TRUE(page->exampleView() && page->textViewManager() && page->smallImageView());
    // The small picture's frame is given inside the text block, so it is converted to the example
    // view before the comparison. The big picture's frame already holds its target while the
    // shrink is still running.
    const gfx::Rect small = page->textBlockView()->convertRect_toView(
        page->smallImageView()->frame(), page->exampleView());
    EXPECT_EQ(page->imageView()->frame(), small);
    // A tap during the shrink may not skip ahead to the article; the step has to stay as it was.
    ASSERT_TRUE(driver_.tap(page->listenButton()->button()));
    EXPECT_EQ(page->listenStep(), LookAndSay::ListenStep::Shrinking) << "the shrink is not cut";
    driver_.runFor(1.1);
    // After the shrink the small picture in the block stands in the same place, so the big one is
    // hidden.
    EXPECT_TRUE(page->imageView()->isHidden());
    EXPECT_EQ(page->listenStep(), LookAndSay::ListenStep::Article);
    EXPECT_EQ(page->textBlockView()->frame(), (gfx::Rect{60, 100, 894, 594}));
    // The listening bar: at (60, 50) of the example view, as wide as the block, paused.
    ASSERT_TRUE(page->audioPlayer());
    EXPECT_EQ(page->audioPlayer()->superview(), page->exampleView());
    EXPECT_EQ(page->audioPlayer()->frame().origin, gfx::Point(60, 50));
    EXPECT_DOUBLE_EQ(page->audioPlayer()->frame().width(), 894);
    // The bar is ready for the teacher but must not start on its own.
    EXPECT_FALSE(page->audioPlayer()->isPlaying());
    // The buttons now read as the article button and the yellow question button.
    EXPECT_EQ(
        page->listenButton()->button()->backgroundImageForState(ui::ControlState::Normal)->name(),
        "comprehensiveExplanation_artical.png");
    EXPECT_EQ(
        page->questionButton()->button()->backgroundImageForState(ui::ControlState::Normal)->name(),
        "yellow_cirle_question.png");
    // The text view is already in the block at this step, only transparent, so the article button
    // has something to bring in.
    EXPECT_EQ(page->textViewManager()->textView()->alpha(), 0) << "text not shown yet";

    // The article button: it leaves the row, the text flows in around the small picture.
    ASSERT_TRUE(driver_.tap(page->listenButton()->button()));
    EXPECT_EQ(page->listenStep(), LookAndSay::ListenStep::Done);
    const std::vector<int> lastRow = rowTypes(*page);
    EXPECT_EQ(std::count(lastRow.begin(), lastRow.end(), 3), 0);
    EXPECT_EQ(std::count(lastRow.begin(), lastRow.end(), 1), 1) << "the question button stays";
    // The page still gives out the listen button after this, but the button no longer belongs to
    // any view.
    EXPECT_FALSE(page->listenButton()->superview());
    driver_.runFor(1.1);
    auto text = page->textViewManager()->textView();
    EXPECT_EQ(text->alpha(), 1);
    EXPECT_FALSE(text->isSelectable());
    // 378 wide with the picture's proportions (600 × 400), at (0, 20) of the block.
    const gfx::Rect placed = page->smallImageView()->frame();
    EXPECT_NEAR(placed.x(), 0, 1e-6);
    EXPECT_NEAR(placed.y(), 20, 1e-6);
    EXPECT_NEAR(placed.width(), 378, 1e-6);
    EXPECT_NEAR(placed.height(), 252, 1e-6);
    ASSERT_EQ(text->exclusionPaths().size(), 1u);
    EXPECT_EQ(text->exclusionPaths()[0], page->textViewManager()->translatedBezierPath());
    // The text keeps clear of 398, the picture's 378 and 20 more, so the lines do not touch it.
    EXPECT_NEAR(text->exclusionPaths()[0].width(), 398, 1e-6);
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("look-and-say-unit-model-answer.png")));

    // A tap on the small picture enlarges it over the page; a tap on the dimmed page returns it.
    ASSERT_TRUE(driver_.tap(page->smallImageView()));
    auto cover = page->textViewManager()->bigImageDisplayView();
    ASSERT_TRUE(cover);
    // The cover lies on the page itself and not in the text block, so it can dim everything.
    EXPECT_EQ(cover->superview(), page);
    driver_.runFor(0.7);
    auto big = cover->viewWithTag(UITextViewWithImageManager::kBigImageTag);
    ASSERT_TRUE(big);
    // The space around the enlarged picture is even: 131 + 762 + 131 = 1024 across and 100 + 568 +
    // 100 = 768 down.
    EXPECT_EQ(big->frame(), (gfx::Rect{131, 100, 762, 568}));
    // This point is outside the enlarged picture, which ends at x = 893 and y = 668, so the tap
    // lands on the dimmed part.
    ASSERT_TRUE(driver_.tapAt({1000, 740}));
    driver_.runFor(0.7);
    EXPECT_FALSE(page->textViewManager()->bigImageDisplayView());
    // Enlarging works as often as the picture is tapped.
    ASSERT_TRUE(driver_.tap(page->smallImageView()));
    EXPECT_TRUE(page->textViewManager()->bigImageDisplayView());
    // Lets the second enlarging finish before the page is torn down.
    driver_.runFor(0.7);
}

// The sheet is opened and closed twice on the same page, so the second round also shows that
// closing left nothing behind that would stop it from opening again.
TEST_F(LookSayFillPagesTest, TaskSheetDropsInAndAnyTapOnTheCoverTakesItAway) {
    auto page = show<LookAndSay>(lookRecord(kPictureId, false));
    const double sheetHalf = 320;  // the 900 × 640 sheet at full size on the tablet
    // Twice: in the picture state and over the model answer.
    for (const bool afterModelAnswer : {false, true}) {
        SCOPED_TRACE(afterModelAnswer ? "over the model answer" : "over the picture");
        if (afterModelAnswer) {
            // These two calls take the page through the same steps as two taps on the listen
            // button, each followed by the time its animation needs.
            page->showExample();
            driver_.runFor(1.1);
            page->startAnimation();
            driver_.runFor(1.1);
        }
        ASSERT_TRUE(driver_.tap(page->questionButton()->button()));
        auto cover = page->coverView();
        auto paper = page->paperView();
        ASSERT_TRUE(cover && paper);
        EXPECT_EQ(cover->superview(), page);
        EXPECT_EQ(cover->frame(), (gfx::Rect{0, 0, 1024, 768}));
        // The last subview is drawn on top, so nothing on the page can cover the sheet or take its
        // taps.
        EXPECT_EQ(page->subviews().back(), cover) << "over the function buttons";
        EXPECT_DOUBLE_EQ(paper->frame().height(), 2 * sheetHalf);
        // Above the top edge, then dropping past its place and settling with its top at 0.
        driver_.runFor(0.05);
        EXPECT_LT(paper->frame().maxY(), 0) << "waiting above the page";
        driver_.runFor(0.1);
        // The drop is caught at 0.15 seconds with its centre at 370, 50 below its place. At 0.45
        // seconds it has risen back to 320, which puts the top of the 640 high sheet at 0.
        EXPECT_DOUBLE_EQ(paper->center().y, sheetHalf + 50) << "the drop's end";
        driver_.runFor(0.3);
        EXPECT_DOUBLE_EQ(paper->center().x, 512);
        EXPECT_DOUBLE_EQ(paper->frame().y(), 0);
        ASSERT_TRUE(page->requirementLabel());
        EXPECT_EQ(page->requirementLabel()->superview(), paper);
        EXPECT_TRUE(driver_.hasText("Look at the picture and say what the children do."));
        // The sheet is 900 wide, so a long task has to wrap and leave a margin at the sides.
        EXPECT_LE(page->requirementLabel()->frame().width(), 800);
        if (!afterModelAnswer) {
            EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("look-and-say-unit-task.png")));
        }

        // A tap on the sheet itself reaches the cover.
        ASSERT_TRUE(driver_.tap(paper));
        driver_.runFor(0.25);
        // A centre at -320 puts the sheet's lower edge exactly at the top of the page. The sheet
        // is thus out of sight before the cover has finished fading.
        EXPECT_DOUBLE_EQ(paper->center().y, -sheetHalf);
        EXPECT_TRUE(cover->superview()) << "fading";
        driver_.runFor(0.2);
        EXPECT_FALSE(cover->superview());
        // The page also gives up its own pointer, not just the view's place on the page; the next
        // tap on the question button makes a new cover.
        EXPECT_FALSE(page->coverView());
    }
    // Checked after the second round, when the model answer has been shown and a bar would have
    // had its chance to appear.
    EXPECT_FALSE(page->audioPlayer()) << "no recording, no listening bar";
}

// Compares the layout numbers without building a page. On phones the listening bar is 12 wider
// than the text block, for example 436 against 424 on phone-3.5; on the tablet both are 894.
TEST_F(LookSayFillPagesTest, LookAndSayLayoutByDevice) {
    struct Case {
        const char* profile;
        double blockWidth;
        double smallWidth;
        gfx::Size rowOffset;
    };
    const Case cases[] = {
        {"tablet", 894, 378, {38, 38}},         {"phone-3.5", 424, 153.72, {38, 18}},
        {"phone-4", 514.108, 153.72, {38, 18}}, {"phone-4.7", 603.048684, 153.72, {44.574, 21.114}},
        {"phone-5.5", 654, 153.72, {49, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        // layoutForDevice() takes no argument and works from the selected profile, so the
        // selection comes first.
        ASSERT_TRUE(ui::DeviceProfile::select(c.profile));
        const auto layout = LookAndSay::layoutForDevice();
        EXPECT_DOUBLE_EQ(layout.block.width(), c.blockWidth);
        EXPECT_DOUBLE_EQ(layout.smallImageWidth, c.smallWidth);
        EXPECT_EQ(layout.buttonRowOffset, c.rowOffset);
        EXPECT_DOUBLE_EQ(layout.audioWidth,
                         DeviceTools::isPad() ? c.blockWidth : c.blockWidth + 12);
    }
}

TEST_F(LookSayFillPagesTest, PictureIdsThatAreNotResourcesGiveNoPictureAndNoCrash) {
    // None of these ids names a stored picture. Both pages must come up without one, and
    // look-and-say must still go through all its steps.
    for (const char* id : {"../../../../etc/passwd", "/etc/hosts", "", "AAAA"}) {
        SCOPED_TRACE(id);
        auto look = show<LookAndSay>(lookRecord(id, false));
        // Look-and-say keeps its picture view and leaves it empty, while the choose-the-word page
        // below makes no view at all.
        ASSERT_TRUE(look->imageView());
        EXPECT_FALSE(look->imageView()->image());
        look->showExample();
        driver_.runFor(1.1);
        look->startAnimation();
        driver_.runFor(1.1);
        EXPECT_EQ(look->listenStep(), LookAndSay::ListenStep::Done);

        std::string json = fillRecord(3);
        // The record is first built with the stored picture's id and then has that id replaced, so
        // the rest of it stays the same as in the other tests.
        json.replace(json.find(kPictureId), kPictureId.size(), id);
        auto fill = show<Fill>(json);
        EXPECT_FALSE(fill->questionImageView());
        // The expected centre is the sum used under a picture: 384 - 100 gives the picture's
        // centre at 284, then half its height, 160, and a gap of 60 make 504.
        ASSERT_TRUE(fill->questionLabel());
        // The sentence keeps the place it has under a picture.
        EXPECT_DOUBLE_EQ(fill->questionLabel()->center().y, 768 / 2.0 - 100 + 160 + 60);
    }
}

// --- Choose the word ----------------------------------------------------------------------------

TEST_F(LookSayFillPagesTest, TheBarHasFourButtonsWithThreeOrFourWords) {
    ASSERT_TRUE(TeacherTemplateRegistry::makerFor("FillBlanksBySelectWordsTemplate"));
    for (const int words : {3, 4}) {
        SCOPED_TRACE(words);
        auto page = show<Fill>(fillRecord(words));
        ASSERT_TRUE(page->questionImageView());
        // The 600 × 400 picture is drawn at 480 × 320, four fifths of its size, with its centre at
        // (512, 284).
        EXPECT_EQ(page->questionImageView()->frame(), (gfx::Rect{272, 124, 480, 320}));
        EXPECT_EQ(page->questionLabel()->text(), "The cat is ____ on the sofa.");
        EXPECT_DOUBLE_EQ(page->questionLabel()->center().y, 284 + 160 + 60);
        const auto& items = page->answerItems();
        // There are four buttons even for three words; the words fill them from the first item on.
        ASSERT_EQ(items.size(), 4u);
        // Left to right: item 2, item 0, item 1, item 3, edge to edge around the page's middle.
        EXPECT_DOUBLE_EQ(items[0]->frame().maxX(), 512);
        // The bar grows outwards from the page's middle at 512: items 0 and 1 meet there, item 2
        // joins on the left and item 3 on the right.
        EXPECT_DOUBLE_EQ(items[1]->frame().x(), 512);
        EXPECT_DOUBLE_EQ(items[2]->frame().maxX(), items[0]->frame().x());
        EXPECT_DOUBLE_EQ(items[3]->frame().x(), items[1]->frame().maxX());
        int titled = 0;
        for (const auto& b : items) {
            EXPECT_DOUBLE_EQ(b->center().y, 628);
            EXPECT_EQ(b->superview(), page);
            // The button without a word is left out of the title and mark checks, as its rules
            // differ from those of the others.
            if (b->answer().empty()) continue;
            ++titled;
            EXPECT_EQ(b->currentTitle(), b->answer());
            EXPECT_EQ(b->showFlag(), AnswerItemButton::RoundMark);
            ASSERT_TRUE(b->flagImageView());
            EXPECT_EQ(b->flagImageView()->accessibilityIdentifier(), "answerCircleLight.png");
        }
        EXPECT_EQ(titled, words);
        // With three words the right end stays empty.
        EXPECT_EQ(items[3]->answer().empty(), words == 3);
        if (words == 3) {
            const std::string shot = pageviewstest::shotPath("fill-blanks-unit-three.png");
            // The screenshot has twice the page's size. Its point (1024, 400) is (512, 200) on the
            // page. The scaled picture turns from blue to green at 124 + 280 × 0.8 = 348 and ends
            // at 444, so that point is sky and (512, 400) is grass.
            ASSERT_TRUE(driver_.screenshot(shot));
            // The sky and the grass of the picture above the sentence.
            pageviewstest::expectPicture(shot, {2048, 1536},
                                         {{{1024, 400}, gfx::Color::fromRGB255(120, 190, 240)},
                                          {{1024, 800}, gfx::Color::fromRGB255(90, 170, 80)}});
        }
    }
}

TEST_F(LookSayFillPagesTest, OnAPhoneThePictureSentenceAndBarStayOnThePage) {
    for (const char* device : {"phone-4.7", "phone-3.5"}) {
        SCOPED_TRACE(device);
        useLandscapeProfile(device, gfx::Color::fromRGB255(38, 62, 92));
        // Made here and not through show(), which would give it the tablet's size.
        auto page = Fill::create(DeviceTools::getDeviceViewHorizontalFrame(), parse(fillRecord(4)));
        window_->addSubview(page);
        driver_.runFor(0.1);
        const gfx::Rect area = page->bounds();
        ASSERT_TRUE(page->questionImageView());
        // Converts the view's own bounds to the page's coordinates first, so the check also holds
        // for views that lie deeper than one level.
        const auto inside = [&](const ui::View& view) {
            return area.contains(view.convertRect_toView(view.bounds(), page.get()));
        };
        EXPECT_TRUE(inside(*page->questionImageView()));
        EXPECT_TRUE(inside(*page->questionLabel()));
        // With the button check below this fixes the order from top to bottom: picture, sentence
        // and bar, none of them overlapping.
        EXPECT_GT(page->questionLabel()->frame().minY(), page->questionImageView()->frame().maxY());
        for (const auto& b : page->answerItems()) {
            EXPECT_TRUE(inside(*b)) << b->answer();
            EXPECT_GT(b->frame().minY(), page->questionLabel()->frame().maxY()) << b->answer();
        }
        EXPECT_TRUE(driver_.screenshot(
            pageviewstest::shotPath(std::string("fill-blanks-unit-") + device + ".png")));
        page->removeFromSuperview();
    }
}

TEST_F(LookSayFillPagesTest, RightWordBringsTheSentenceWrongWordIsMarkedRed) {
    struct Case {
        const char* what;
        std::vector<std::string> taps;
        const char* sentence;
        // Stays true once a wrong word has been tapped, even when the right word follows.
        bool gaveWrong;
    };
    const Case cases[] = {
        {"right word", {"sleeping"}, "The cat is sleeping on the sofa.", false},
        {"wrong word", {"eating"}, "The cat is ____ on the sofa.", true},
        {"wrong then right", {"running", "sleeping"}, "The cat is sleeping on the sofa.", true},
    };
    // Each case makes a new page, since tapped words stay frozen on the old one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = show<Fill>(fillRecord(4));
        auto button = [&](const std::string& word) {
            for (const auto& b : page->answerItems())
                if (b->answer() == word) return b;
            // An unknown word is reported as a failure, and the first button is returned so that
            // the callers have something to work with.
            ADD_FAILURE() << word;
            return page->answerItems()[0];
        };
        for (const auto& word : c.taps) {
            ASSERT_TRUE(driver_.tap(button(word)));
            driver_.runFor(0.1);
        }
        EXPECT_EQ(page->questionLabel()->text(), c.sentence);
        EXPECT_EQ(page->gaveWrongAnswer(), c.gaveWrong);
        // Looked at after all the taps, so in the third case the red circle of the first word must
        // still be there once the right word has been found.
        for (const auto& word : c.taps) {
            const bool right = word == "sleeping";
            auto b = button(word);
            EXPECT_EQ(b->flag(), right ? AnswerItemButton::Right : AnswerItemButton::Wrong);
            EXPECT_EQ(b->flagImageView()->accessibilityIdentifier(),
                      right ? "rightCircleLight.png" : "wrongCircleLight.png");
            // A judged word takes no more taps, whether it was right or wrong.
            EXPECT_FALSE(b->isUserInteractionEnabled()) << word;
        }
        // Only one sentence label at a time.
        int sentences = 0;
        // The blank sentence and the complete one both begin with these words, so an old label
        // left under the new one would make the count two.
        for (const auto& v : page->backgroundView()->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(v))
                sentences += label->text().starts_with("The cat is");
        EXPECT_EQ(sentences, 1);
        if (c.taps.size() == 2) {
            EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("fill-blanks-unit-right.png")));
        }
        page->removeFromSuperview();
    }
}

// With three words the fourth button has no word, yet it can be tapped and counts as a wrong
// answer.
TEST_F(LookSayFillPagesTest, TheEmptyButtonHasItsCircleAndATapIsJudgedWrongWithoutAMark) {
    auto page = show<Fill>(fillRecord(3));
    auto blank = page->answerItems()[3];
    ASSERT_TRUE(blank->answer().empty());
    EXPECT_EQ(blank->currentTitle(), "");
    ASSERT_TRUE(blank->flagImageView()) << "the bar's look: every button has its circle";
    EXPECT_EQ(blank->flagImageView()->accessibilityIdentifier(), "answerCircleLight.png");
    // The circle is there, but NoMark keeps it from changing: after the tap the flag is Wrong
    // while the picture stays the plain circle.
    EXPECT_EQ(blank->showFlag(), AnswerItemButton::NoMark);
    ASSERT_TRUE(blank->isUserInteractionEnabled());
    ASSERT_TRUE(driver_.tap(blank));
    driver_.runFor(0.1);
    // Judged wrong (the wrong sound goes with gaveWrongAnswer), frozen, and no verdict shown.
    EXPECT_TRUE(page->gaveWrongAnswer());
    EXPECT_EQ(blank->flag(), AnswerItemButton::Wrong);
    EXPECT_FALSE(blank->isUserInteractionEnabled());
    EXPECT_EQ(blank->flagImageView()->accessibilityIdentifier(), "answerCircleLight.png");
    // The wrong tap takes nothing off the right answers, so the one right word is still there and
    // the sentence keeps its blank.
    EXPECT_EQ(page->rightAnswerArray().count(), 1u);
    EXPECT_EQ(page->questionLabel()->text(), "The cat is ____ on the sofa.");
}

TEST_F(LookSayFillPagesTest, TheChooseTheWordPageHasNoPageInformationButton) {
    // Notes in the record would bring the button on any other page.
    TeacherStorageWrapper::sharedInstance()->initStorage();
    // This record has no picture, and its popup list holds one note. The note is what makes the
    // missing button a real check.
    const std::string json = R"({"type":3,"checksum":"fill-7","question":"The cat is ____.",
        "right":["sleeping"],"wrong":["eating"],"popup":["a note"]})";
    auto page = show<Fill>(json);
    EXPECT_FALSE(page->additionalInfoButton());
    // The row is searched as well as the page's own pointer, so a button placed there without
    // being kept by the page would also be found.
    const auto types = rowTypes(*page);
    EXPECT_EQ(std::count(types.begin(), types.end(), 9), 0) << "no page-information button";
}

}  // namespace look_say_fill_test
