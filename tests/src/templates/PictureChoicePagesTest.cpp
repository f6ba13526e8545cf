// The picture choice pages: which pictures the word and sound pages show and where (at most four,
// lettered, the word page's grid lower), the word's sound after the turn and from the play
// button, a tap judged on the picture; the listening picture page's layout with and without its
// sound and question, its right answers from the last question item, the article button that
// shows and hides the article with its footnotes, and the chart made for the first item.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "PageViewsTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "media/AudioPlayer.h"
#include "media/PcmFile.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/exam/ExamItemResultChartView.h"
#include "src/media/PLEAudioManager.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/pages/SelectImageByListenArticleTemplateHelper.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/TeacherSelectImageByListenArticleTemplate.h"
#include "src/templates/teacher/TeacherSelectImageTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace picture_choice_test {

using ListenPage = TeacherSelectImageByListenArticleTemplate;
using WordPage = TeacherSelectImageTemplate;

// Gives an id of 32 hexadecimal digits padded with zeros: n = 0 ends in c0 and n = 7 in c7. The
// buffer has one more place for the closing zero byte that snprintf writes.
std::string pictureId(int n) {
    char id[33];
    std::snprintf(id, sizeof id, "%032x", 0xc0 + n);
    return id;
}
const std::string kVoiceId = "dddddddddddddddddddddddddddddd01";
const std::string kStoryId = "dddddddddddddddddddddddddddddd02";
// The two sounds differ in length, and that is how the tests tell them apart: playingSeconds()
// reports the length of what is playing, not its name.
constexpr double kVoiceSeconds = 2;
constexpr double kStorySeconds = 12;

// A list of `count` picture ids from `from`, as JSON.
std::string ids(int from, int count) {
    // For ids(1, 3) the result is a list of the ids ending in c1, c2 and c3. A comma goes before
    // each id but the first, and a count of 0 gives "[]".
    std::string out;
    for (int i = from; i < from + count; ++i)
        out += (i > from ? ",\"" : "\"") + pictureId(i) + "\"";
    return "[" + out + "]";
}

// The files the pages ask for are real ones, written under the ids used in the records. Pages are
// created directly at a given size, and sounds are checked through the shared audio helper.
class PictureChoicePagesTest : public pageviewstest::World {
  protected:
    void SetUp() override {
        pageviewstest::World::SetUp();
        // The user's storage is made first, then the current class and category are set, and the
        // files are written last, to the paths that PathTools gives under this state.
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        TeacherGlobal::sharedInstance().setCurrentClassId(301);
        TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c7"));
        // Eight pictures, numbers 0 to 7, cover the ids used in the records below, the highest of
        // which is 5.
        for (int i = 0; i < 8; ++i) storePicture(pictureId(i), i);
        storeSound(kVoiceId, kVoiceSeconds);
        storeSound(kStoryId, kStorySeconds);
    }

    // Makes the folder as well, since writing a file needs it to exist: for "a/b/id" that is
    // "a/b". An id without a path is reported and gives an empty string.
    static std::string resourcePath(const std::string& id) {
        auto path = PathTools::getResourcePath(id);
        EXPECT_TRUE(path) << id;
        if (path) base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        return path.value_or("");
    }
    // The picture is 186 by 126, half of the 372 by 252 button, so it fills the button without
    // distortion. The shade changes the colour: over 0 to 7 red runs from 40 to 215 and blue from
    // 200 to 60, within the range of a colour value.
    static void storePicture(const std::string& id, int shade) {
        gfx::Canvas canvas({186, 126});
        canvas.setFillColor(gfx::Color::fromRGB255(40 + 25 * shade, 120, 200 - 20 * shade));
        canvas.fillRect({0, 0, 186, 126});
        ASSERT_TRUE(base::FileManager::writeFileAtomically(resourcePath(id),
                                                           canvas.makeImage()->pngData()));
    }
    static void storeSound(const std::string& id, double seconds) {
        // The samples are all the same, since what counts is their number: 22050 a second makes
        // 44100 for the two-second voice.
        std::vector<std::int16_t> tone(std::size_t(22050 * seconds), 1000);
        ASSERT_TRUE(media::writePcmFile(resourcePath(id), tone, 22050));
    }
    // Seconds of the course sound the shared audio helper is playing; 0 for none.
    static double playingSeconds() {
        // The helper may have no player yet, so the pointer is tested before it is used. A player
        // that has stopped also counts as 0.
        const auto& player = PLEAudioManager::sharedInstance()->player();
        return player && player->isPlaying() ? player->duration() : 0;
    }

    static base::Value parse(const std::string& json) {
        auto parsed = base::Json::parse(json);
        EXPECT_TRUE(parsed.ok()) << json;
        return parsed.value;
    }
    template <class Page>
    std::shared_ptr<Page> show(const std::string& record) {
        // The page is created from its class and not through the page creator, so no registration
        // is needed. The half second that follows lets it settle before the checks.
        auto page = Page::create({0, 0, 1024, 768}, parse(record));
        window_->addSubview(page);
        driver_.runFor(0.5);
        return page;
    }
    // The ids come in the order of the buttons, which is the order of the letters on the page, not
    // that of the record.
    static std::vector<std::string> shown(const WordPage& page) {
        std::vector<std::string> out;
        for (const auto& b : page.answerButtons()) out.push_back(b->answer());
        return out;
    }
};

TEST_F(PictureChoicePagesTest, AtMostFourPicturesLetteredInTheGridTheWordPageLower) {
    struct Case {
        const char* what;
        std::string record;
        int options;
        std::int64_t kind;
    };
    // The first case has one picture more than there are places. The last gives type 0 and must be
    // treated as kind 1 because of its subtype, with the word above the grid.
    const Case cases[] = {
        {"five options",
         R"({"type":1,"word":"sun","right":)" + ids(0, 1) + R"(,"wrong":)" + ids(1, 4) + "}", 5, 1},
        {"three options", R"({"type":2,"right":)" + ids(0, 1) + R"(,"wrong":)" + ids(1, 2) + "}", 3,
         2},
        // A type-0 record shows as the kind of its subtype, as the page creator reads it.
        {"course page of subtype 1",
         R"({"type":0,"subtype":1,"word":"sun","right":)" + ids(0, 2) + R"(,"wrong":)" + ids(2, 2) +
             "}",
         4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = show<WordPage>(c.record);
        EXPECT_EQ(page->pageKind(), c.kind);
        // options() keeps the full number, here up to five; the limit of four applies to the
        // buttons alone.
        EXPECT_EQ(page->options().count(), std::size_t(c.options));
        const auto& buttons = page->answerButtons();
        ASSERT_EQ(buttons.size(), std::size_t(std::min(c.options, 4)));
        const std::vector<std::string> letters = {"A", "B", "C", "D"};
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const auto& b = buttons[i];
            // Compared with the page's own option list and not with the record, because the page
            // puts its options in a new order. Button i must stand for option i.
            EXPECT_EQ(b->answer(), page->options().at(i).stringValue()) << i;
            EXPECT_EQ(b->frame().size, gfx::Size(372, 252)) << i;
            EXPECT_EQ(b->showFlag(), AnswerItemButton::CornerBadge);
            // A top left, B under it, C top right, D under C; the word page 20 points lower.
            const gfx::Point centre = {313.0 + 391 * double(i / 2),
                                       251.0 + 267 * double(i % 2) + (c.kind == 1 ? 20 : 0)};
            // The index runs down the columns: i / 2 is the column and i % 2 the row. On the word
            // page i = 3 gives (313 + 391, 251 + 267 + 20) = (704, 538). With buttons of 372 by
            // 252 this leaves 19 points between the columns and 15 between the rows.
            EXPECT_EQ(b->center(), centre) << i;
            // The letter is expected as the last subview, on top of the picture. Another view
            // added to the button after it would make this cast fail.
            auto letter = std::dynamic_pointer_cast<ui::Label>(b->subviews().back());
            ASSERT_TRUE(letter) << i;
            EXPECT_EQ(letter->text(), letters[i]);
            EXPECT_NEAR(letter->frame().x(), 10, 0.01);
            // The letter sits in the bottom left corner, 10 points from both edges: its lower edge
            // is at 242 in a button 252 high.
            EXPECT_NEAR(letter->frame().maxY(), 252 - 10, 0.01);
        }
        // Three options leave the bottom-right place empty.
        const gfx::Point bottomRight = WordPage::gridCenter(3, c.kind);
        // Tests the centre of the fourth place against the button frames, so a third picture that
        // was moved or stretched into the gap would be noticed too.
        bool covered = false;
        for (const auto& b : buttons) covered = covered || b->frame().contains(bottomRight);
        EXPECT_EQ(covered, buttons.size() == 4);
        // The word above the grid, or the sound's button in the corner.
        EXPECT_EQ(page->wordLabel() != nullptr, c.kind == 1);
        EXPECT_EQ(page->playButton() != nullptr, c.kind == 2);
        if (page->wordLabel()) {
            EXPECT_EQ(page->wordLabel()->text(), "sun");
            EXPECT_EQ(page->wordLabel()->center(), gfx::Point(512, 80));
        }
        if (page->playButton()) EXPECT_EQ(page->playButton()->frame().origin, gfx::Point(928, 672));
        page->removeFromSuperview();
    }

    // Which four of five show is chosen anew each time the page is made.
    std::set<std::string> seen;
    // A page leaves out one of the five, so two pages that leave out different ones are enough to
    // see them all. The loop stops then, and 40 tries make it very unlikely that a random choice
    // leaves out the same picture each time.
    for (int made = 0; made < 40 && seen.size() < 5; ++made) {
        // The page is not put on the window: its choice is already made when create() returns.
        auto page = WordPage::create({0, 0, 1024, 768}, parse(cases[0].record));
        for (const auto& id : shown(*page)) seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(PictureChoicePagesTest, OnAPhoneTheWholeGridShrinksOntoTheScreen) {
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    // The teacher holds the phone in landscape, as the course screen is shown.
    ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
    // The window is replaced because the base fixture made its own before the phone was chosen.
    // The new one takes the landscape frame, so the orientation has to be set first.
    window_ = ui::Window::create(DeviceTools::getDeviceViewHorizontalFrame());
    window_->setBackgroundColor(gfx::Color::white());
    window_->makeKeyAndVisible();
    for (const std::int64_t kind : {1, 2}) {
        SCOPED_TRACE(kind);
        const gfx::Rect screen = DeviceTools::getDeviceViewHorizontalFrame();
        auto page = WordPage::create(
            screen, parse(R"({"type":)" + std::to_string(kind) + R"(,"word":"sun","right":)" +
                          ids(0, 1) + R"(,"wrong":)" + ids(1, 3) + "}"));
        window_->addSubview(page);
        driver_.runFor(0.5);
        const double k = page->layoutScale();
        // One factor for both directions keeps the proportions. On a screen of 667 by 375 it would
        // be min(0.651, 0.488) = 0.488, with the height deciding.
        EXPECT_NEAR(k, std::min(screen.width() / 1024, screen.height() / 768), 1e-9);
        ASSERT_EQ(page->answerButtons().size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            const auto& b = page->answerButtons()[i];
            const gfx::Point at = WordPage::gridCenter(i, kind);
            // The scaled 1024-point layout is centred across the screen and starts at its top
            // edge. On a screen of 667 by 375 it would be 500 wide with 83.5 points left on either
            // side, which puts picture A at x = 83.5 + 313 * 0.488, about 236.
            EXPECT_NEAR(b->center().x, (screen.width() - 1024 * k) / 2 + at.x * k, 1e-9) << i;
            EXPECT_NEAR(b->center().y, at.y * k, 1e-9) << i;
            EXPECT_TRUE(page->bounds().contains(b->frame())) << i << " stays on the screen";
        }
        // Just the sound page has this button, so for kind 1 nothing is checked here.
        if (page->playButton()) EXPECT_TRUE(page->bounds().contains(page->playButton()->frame()));
        EXPECT_TRUE(driver_.screenshot(
            pageviewstest::shotPath("phone-picture-choice-type" + std::to_string(kind) + ".png")));
        page->removeFromSuperview();
    }
}

TEST_F(PictureChoicePagesTest, TheWordsSoundPlaysAfterTheTurnAndFromThePlayButton) {
    struct Case {
        const char* what;
        std::string record;
        double plays;  // seconds of the sound expected after the turn; 0 for silence
    };
    // Two cases expect silence: a record without a voice, and one whose voice has not the form of
    // a resource id and must not be looked up as a file. Both other kinds of page play the same
    // two-second sound.
    const Case cases[] = {
        {"word page",
         R"({"type":1,"word":"sun","voice":")" + kVoiceId + R"(","right":)" + ids(0, 1) + "}",
         kVoiceSeconds},
        {"word page without voice", R"({"type":1,"word":"sun","right":)" + ids(0, 1) + "}", 0},
        {"sound page", R"({"type":2,"voice":")" + kVoiceId + R"(","right":)" + ids(0, 1) + "}",
         kVoiceSeconds},
        {"voice that is no resource id",
         R"({"type":1,"voice":"../../x","right":)" + ids(0, 1) + "}", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The audio helper is shared by the whole program, so a sound left from the case before
        // would otherwise be counted for this one.
        PLEAudioManager::sharedInstance()->stopPlayer();
        auto page = show<WordPage>(c.record);
        // The test adds the page without a turn and therefore reports the end of the turn itself;
        // this is what starts the wait.
        page->whenPageTransitionFinished();
        // The first look comes after 0.05 s and the second after 0.15 s, on either side of the 0.1
        // s delay.
        base::RunLoop::main().runFor(0.05);
        EXPECT_EQ(playingSeconds(), 0) << "not before 0.1 s";
        base::RunLoop::main().runFor(0.1);
        // The length shows that the right sound plays: about 2 for the voice, 0 for silence.
        EXPECT_NEAR(playingSeconds(), c.plays, 0.05);
        page->removeFromSuperview();
    }

    // The sound page's button plays it again whenever tapped.
    PLEAudioManager::sharedInstance()->stopPlayer();
    auto page = show<WordPage>(cases[2].record);
    // The end of a turn is not reported for this page, so the sound heard here comes from the tap.
    ASSERT_TRUE(driver_.tap(page->playButton()));
    EXPECT_NEAR(playingSeconds(), kVoiceSeconds, 0.05);

    // A page that goes away before its sound is due stays silent.
    PLEAudioManager::sharedInstance()->stopPlayer();
    {
        // The page is let go at the end of this block, before its 0.1 s are over. The pending
        // sound must neither keep the page alive nor start without it.
        auto gone = WordPage::create({0, 0, 1024, 768}, parse(cases[0].record));
        gone->whenPageTransitionFinished();
    }
    base::RunLoop::main().runFor(0.5);
    EXPECT_EQ(playingSeconds(), 0);
}

TEST_F(PictureChoicePagesTest, ATapOnAPictureIsJudgedAndMarked) {
    auto page =
        show<WordPage>(R"({"type":2,"right":)" + ids(0, 1) + R"(,"wrong":)" + ids(1, 2) + "}");
    std::shared_ptr<AnswerItemButton> right, wrong;
    // Sorts the buttons by answer, since their order changes from page to page. The conditional
    // picks the variable to assign to; with two wrong pictures, the later one stays in "wrong".
    for (const auto& b : page->answerButtons()) (b->answer() == pictureId(0) ? right : wrong) = b;
    ASSERT_TRUE(right && wrong);
    // The wrong picture goes first to show that a mistake does not end the exercise: the right one
    // can still be tapped, and afterwards the page reports both a wrong answer given and all right
    // ones found.
    ASSERT_TRUE(driver_.tap(wrong));
    ASSERT_TRUE(driver_.tap(right));
    driver_.runFor(0.5);
    EXPECT_EQ(wrong->flag(), AnswerItemButton::Wrong);
    EXPECT_EQ(right->flag(), AnswerItemButton::Right);
    EXPECT_TRUE(page->gaveWrongAnswer());
    EXPECT_TRUE(page->isGetAllRightAnswer());
    EXPECT_FALSE(right->isUserInteractionEnabled()) << "a judged picture takes no second tap";
    EXPECT_FALSE(page->chart()) << "no class chart on these pages";
}

TEST_F(PictureChoicePagesTest, ListeningPageLayoutWithAndWithoutSoundAndQuestion) {
    struct Case {
        const char* what;
        const char* audio;     // the record's "audio" member, or ""
        const char* question;  // the last item's "question" member, or ""
    };
    // The text ends in a comma, so it can be put straight in front of the next member, and the
    // empty string of the silent case leaves the record just as valid.
    const std::string audio = R"("audio":")" + kStoryId + R"(","start":2,"end":8,)";
    // The table keeps pointers into "audio", so that string must live as long as the table and
    // must not be changed after this line.
    const Case cases[] = {
        {"sound and question", audio.c_str(), R"("question":"What does Tom see?",)"},
        {"no sound", "", R"("question":"What does Tom see?",)"},
        {"no question", audio.c_str(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = show<ListenPage>(std::string("{") + c.audio +
                                     R"("type":9,"type_string":"group_test_item_picture",)"
                                     R"("text":"Tom sees the moon.","list":[{"id":"q1",)" +
                                     c.question + R"("right":)" + ids(0, 1) + R"(,"wrong":)" +
                                     ids(1, 4) + "}]}");
        EXPECT_EQ(page->backgroundColor(), gfx::Color::white());
        // The player in the top-left corner, paused; none without a sound.
        if (*c.audio) {
            ASSERT_TRUE(page->audioPlayer());
            // (The decorated player keeps its own bar height.)
            EXPECT_EQ(page->audioPlayer()->frame().origin, gfx::Point(60, 50));
            EXPECT_EQ(page->audioPlayer()->frame().width(), 894);
            EXPECT_FALSE(page->audioPlayer()->isPlaying());
        } else {
            EXPECT_FALSE(page->audioPlayer());
        }
        // The grid starts at its fixed top edge either way: two rows of three.
        ASSERT_TRUE(page->scrollView());
        // The grid is 419 points high, from 146 to 565, and five pictures need both rows. The
        // width of 894 is shared by the player and the article.
        EXPECT_EQ(page->scrollView()->frame(), gfx::Rect(60, 146, 894, 2 * 202 + 15));
        // Unlike the word and sound pages, this one shows all five pictures.
        EXPECT_EQ(page->helper()->answerButtonArray().size(), 5u);
        // The question 15 points under the grid, the hidden article 15 under that (or under the
        // grid), centres aligned.
        const std::shared_ptr<ui::View> above =
            *c.question ? std::static_pointer_cast<ui::View>(page->questionTextView())
                        : std::static_pointer_cast<ui::View>(page->scrollView());
        // "above" is the view the article hangs from: the question if there is one, otherwise the
        // grid. The pointer is tested before its frame is read, since a missing question view
        // would leave it empty.
        ASSERT_TRUE(above);
        if (*c.question) {
            EXPECT_NEAR(above->frame().y(), page->scrollView()->frame().maxY() + 15, 0.01);
            EXPECT_NEAR(above->center().x, page->scrollView()->center().x, 0.01);
        } else {
            EXPECT_FALSE(page->questionTextView());
        }
        const auto& article = page->articleTextView();
        ASSERT_TRUE(article);
        // Without a question the article starts at 565 + 15 = 580, the place the question takes on
        // the other pages.
        EXPECT_NEAR(article->frame().y(), above->frame().maxY() + 15, 0.01);
        EXPECT_EQ(article->frame().size, gfx::Size(894, 100));
        // The article is laid out from the start but fully transparent, so showing it later need
        // not create it.
        EXPECT_EQ(article->alpha(), 0);

        // The listening sound never outlives its page.
        std::shared_ptr<PelinorAudioPlayer> player = page->audioPlayer();
        // The test holds the player itself, so the player outlives the page. It can fall silent
        // after page.reset() only because the page stops it on its way out, not because it was
        // destroyed.
        if (player) {
            player->play();
            EXPECT_TRUE(player->isPlaying());
        }
        page->removeFromSuperview();
        page.reset();
        if (player) EXPECT_FALSE(player->isPlaying());
    }
}

TEST_F(PictureChoicePagesTest, ListeningPageJudgesTheLastItemAndChartsTheFirst) {
    // The first item's question has class answers; the page's right answers come from the last.
    base::Value records =
        parse(R"([{"question":"q-first","name":"王小明","options":[")" + pictureId(0) +
              R"("],"score":1},{"question":"q-first",)"
              R"("name":"李丽","options":[")" +
              pictureId(5) + R"("],"score":-1}])");
    // The same page is made twice, in class and while exam items are being picked, and must look
    // and judge the same both times.
    for (const bool picking : {false, true}) {
        SCOPED_TRACE(picking ? "picking exam items" : "in class");
        // The class answers are in place before the page is made. They belong to "q-first" and
        // name its two pictures, numbers 0 and 5, neither of which appears in the last item.
        TeacherGlobal::sharedInstance().setOneClassExamInfo(records);
        TeacherGlobal::sharedInstance().setIsSelectingExamItem(picking);
        auto page = show<ListenPage>(R"({"type":9,"type_string":"group_test_item_picture","list":[)"
                                     R"({"id":"q-first","right":)" +
                                     ids(0, 1) + R"(,"wrong":)" + ids(5, 1) +
                                     R"(},{"id":"q-last","right":)" + ids(1, 2) + R"(,"wrong":)" +
                                     ids(3, 2) + "}]}");
        // The two right answers are pictures 1 and 2 of the last item; the first item has a single
        // one, picture 0, so the count alone tells the two apart.
        EXPECT_EQ(page->originalRightAnswerArray().count(), 2u);
        EXPECT_EQ(page->originalRightAnswerArray().at(0).stringValue(), pictureId(1));
        // The chart is made even while items are picked, at the bottom right, over the page.
        ASSERT_TRUE(page->chart());
        // The frame starts at (844, 683) and ends at (934, 743), which leaves 90 points to the
        // right edge and 25 to the bottom.
        EXPECT_EQ(page->chart()->frame(), gfx::Rect(1024 - 90 - 90, 768 - 25 - 60, 90, 60));
        EXPECT_EQ(page->resultShowView().get(), page.get());
        // Two right and two wrong pictures of the last item. If the first item's were added, there
        // would be six.
        EXPECT_EQ(page->answerArray().count(), 4u) << "the shuffled pictures of the page";

        std::shared_ptr<AnswerItemButton> right;
        // The button is found by its answer, because the pictures are shuffled and its place
        // cannot be known in advance.
        for (const auto& b : page->helper()->answerButtonArray())
            if (b->answer() == pictureId(1)) right = b;
        ASSERT_TRUE(right);
        ASSERT_TRUE(driver_.tap(right));
        driver_.runFor(0.5);
        EXPECT_EQ(right->flag(), AnswerItemButton::Right);
        // A right tap is marked at once, but the page is not finished until picture 2 has been
        // found as well.
        EXPECT_FALSE(page->isGetAllRightAnswer()) << "one of two right pictures";
        page->removeFromSuperview();
    }
    // The global state outlives this test, so picking mode is switched off again for those that
    // run after it.
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(false);
}

TEST_F(PictureChoicePagesTest, ArticleButtonShowsAndHidesTheArticleWithItsFootnotes) {
    auto page = show<ListenPage>(
        R"({"type":9,"type_string":"group_test_item_picture","question":"x",)"
        R"("text":"Tom sits under a big tree[^1] in the park.\n[^1]: A tree gives shade.",)"
        R"("list":[{"id":"q1","question":"Where does Tom sit?","right":)" +
        ids(0, 1) + R"(,"wrong":)" + ids(1, 2) + "}]}");
    ASSERT_TRUE(page->articleButton());
    EXPECT_EQ(page->articleButton()->type(), 4);
    // Held by reference, so the checks below look at the page's present article view even if the
    // page should set another one.
    const auto& article = page->articleTextView();
    ASSERT_TRUE(article);
    EXPECT_FALSE(page->isShowArticle());

    ASSERT_TRUE(driver_.tap(page->articleButton()->button()));
    // The half second lets the change of transparency finish, so that alpha can be compared
    // exactly with 1 here and with 0 after the second tap.
    driver_.runFor(0.5);
    EXPECT_TRUE(page->isShowArticle());
    EXPECT_EQ(article->alpha(), 1);
    EXPECT_EQ(article->text().find("A tree gives shade"), std::string::npos)
        << "the footnote line is not part of the shown text";
    // The shown text has lost its footnote line, so the notes must be kept elsewhere: the tools
    // hold the article as the record gave it.
    EXPECT_NE(page->annotationTools()->originArticleText().find("[^1]: A tree gives shade"),
              std::string::npos)
        << "the tools keep the article with its notes";
    // Counts by tag: the button for "[^1]" carries the base number plus 1. The buttons lie one
    // level down, inside containers laid on the article.
    std::size_t badges = 0;
    for (const auto& container : article->subviews())
        for (const auto& v : container->subviews())
            if (v->tag() == PLArticleTextViewAnnotation::kButtonTagBase + 1) ++badges;
    EXPECT_EQ(badges, 1u) << "one button over the footnote reference";
    // Fitting the article to its text may change its height from the first 100 points; the width
    // has to stay that of the grid.
    EXPECT_EQ(article->frame().width(), 894) << "sized to its text, width kept";

    // The same button works both ways, so the second tap hides the article again.
    ASSERT_TRUE(driver_.tap(page->articleButton()->button()));
    driver_.runFor(0.5);
    EXPECT_FALSE(page->isShowArticle());
    EXPECT_EQ(article->alpha(), 0);
}

TEST_F(PictureChoicePagesTest, PageCreatorMakesThesePagesForTheirTypes) {
    // The creator finds the classes through the registry, so they are registered before the first
    // page is asked for.
    TeacherTemplateRegistry::registerTemplates();
    // A record of type 0 is told by its subtype. For types 9 and 113 the records carry a
    // type_string as well, and with this one both lead to the listening page.
    struct Case {
        const char* record;
        const char* className;
    } cases[] = {
        {R"({"type":1})", "TeacherSelectImageTemplate"},
        {R"({"type":2})", "TeacherSelectImageTemplate"},
        {R"({"type":0,"subtype":2})", "TeacherSelectImageTemplate"},
        {R"({"type":9,"type_string":"group_test_item_picture"})",
         "TeacherSelectImageByListenArticleTemplate"},
        {R"({"type":113,"type_string":"group_test_item_picture"})",
         "TeacherSelectImageByListenArticleTemplate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        // The creator takes a list of records, so each one is wrapped in a list of its own and
        // asked for at index 0.
        TeacherPageCreator creator(base::Value::array({parse(c.record)}));
        auto view = creator.createTestView(0);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->className(), c.className);
    }
}

}  // namespace picture_choice_test
