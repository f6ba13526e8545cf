// The student's listening picture page as the student page creator makes it: pictures closed
// until the audio begins, right and wrong choices with their points, coins, exam records and the
// "Text" button, a page with two right pictures, the listened duration of a clip, the exam
// statistic record the page leaves, the article's footnotes, the places and fades by device, a
// damaged or missing sound that opens the pictures at once, and pictures before and after the
// choice on the tablet and the 4.7-inch phone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StudentPageTestSupport.h"
#include "gfx/Animation.h"
#include "gfx/Layer.h"
#include "media/AudioPlayer.h"
#include "media/PcmFile.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/exam/results/StudentExamManager.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/pages/SelectImageByListenArticleTemplateHelper.h"
#include "src/templates/student/StudentSelectImageByListenArticleTemplate.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

namespace listening_select_image_test {

using base::Value;
using Page = StudentSelectImageByListenArticleTemplate;
using studentpagetest::pictureId;

// SetUp stores a playable tone under this id, and pageRecord() uses it unless a test passes
// another.
const std::string kAudioId = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee02";
// SetUp writes just four bytes under this id, so the resource exists on disk but holds no sound
// that could begin.
const std::string kDamagedId = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee03";
// Longer than the clip's end at second 32, so a clip that stops there stops at its end mark and
// not because the file ran out.
constexpr double kAudioSeconds = 40;
const char* kArticle = "Lily has a red kite. She flies it in the park with her father.";
// One reference in the sentence and one definition line. The footnote test expects the definition
// to leave the shown text and to come back through noteForNumber(1).
const char* kNotedArticle =
    "Lily has a red kite[^1]. She flies it in the park.\n[^1]: A kite flies on a string.";

// Pictures 0..right-1 are right, the next `wrong` ones wrong.
Value pageRecord(int right, int wrong, const std::string& audio = kAudioId,
                 const char* text = kArticle) {
    // With right = 2 and wrong = 2, pictures 0 and 1 go into the right list and 2 and 3 into the
    // wrong one. The scoring cases depend on this numbering when they tap picture 3 as a wrong
    // choice.
    Value rights = Value::array(), wrongs = Value::array();
    for (int i = 0; i < right; ++i) rights.append(pictureId(i));
    for (int i = right; i < right + wrong; ++i) wrongs.append(pictureId(i));
    // The clip runs from second 2 to second 32, so it lasts 30 seconds, and a player standing at
    // second 12 has played 10 of them. The duration checks are built on these two marks.
    return Value::dictionary(
        {{"type", 9},
         {"type_string", "group_test_item_picture"},
         {"checksum", "listen-pic"},
         {"id", "lp1"},
         {"audio", audio},
         {"start", 2},
         {"end", 32},
         {"text", text},
         {"list", Value::array({Value::dictionary(
                      {{"right", rights}, {"wrong", wrongs}, {"question", "Which kite?"}})})}});
}

// Each test gets a fresh pair of sound files and an empty exam record list. Tests call show() for
// a page, startAudio() to open its pictures, and then either tap through the driver or call
// choose().
class ListeningSelectImageTest : public studentpagetest::StudentPageWorld {
  protected:
    void SetUp() override {
        StudentPageWorld::SetUp();
        auto path = PathTools::getResourcePath(kAudioId);
        ASSERT_TRUE(path);
        // The part of the path before the last slash is the resource's folder; it is made first so
        // that the file below has a place to go.
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        // 8000 samples a second for 40 seconds make 320000 samples, all at one level. The tests
        // depend on the length of the sound and not on what is heard.
        std::vector<std::int16_t> tone(std::size_t(8000 * kAudioSeconds), 800);
        ASSERT_TRUE(media::writePcmFile(*path, tone, 8000));
        auto damaged = PathTools::getResourcePath(kDamagedId);
        ASSERT_TRUE(damaged);
        ASSERT_TRUE(
            base::FileManager::writeFileAtomically(*damaged, base::Bytes{'I', 'D', '3', 0}));
        // The manager is a shared instance that outlives a single test, so its records are emptied
        // here before any are counted.
        StudentExamManager::sharedInstance()->initExamResultArray();
    }
    // Starts a run whose list holds just this item, so the current page is the one under test and
    // leaving it leaves the run's last item.
    std::shared_ptr<Page> show(const Value& item, std::int64_t source = 0) {
        startRun(Value::array({item}), 0, source);
        return showCurrent<Page>();
    }
    // Looks a picture up by its id, not by its position in the grid, so callers need not know the
    // order in which the page laid the pictures out. Gives null when no button carries the id.
    static std::shared_ptr<AnswerItemButton> button(const Page& page, const std::string& id) {
        for (const auto& b : page.createHelper()->answerButtonArray()) {
            if (b->answer() == id) return b;
        }
        return nullptr;
    }
    // Chooses a picture as its tap does, once the pictures are open (on phones the grid holds one
    // picture a row and its last pictures start below the page).
    static bool choose(Page& page, const std::string& id) {
        // Returns false without answering when the picture is missing or still closed. Otherwise
        // the result is finishAnswer(), which is also false after the first of two right pictures,
        // so a caller that asserts on it expects this choice to end the question.
        auto b = button(page, id);
        if (!b || !b->isUserInteractionEnabled()) return false;
        page.answer(*b);
        return page.finishAnswer();
    }
    // An ASSERT here leaves this helper but not the calling test, as GoogleTest's fatal checks
    // return from the function they stand in.
    void startAudio(const Page& page) {
        ASSERT_TRUE(page.audioPlayer());
        page.audioPlayer()->play();
        // The pictures open once the sound has begun, so time has to pass after play() before a
        // picture can be chosen.
        driver_.runFor(0.5);
    }
};

// Follows the lock from both sides: the pictures are shut before the sound begins, the player is
// shut while a choice is awaited, and the finished choice gives the player back.
TEST_F(ListeningSelectImageTest, PicturesOpenOnlyOnceTheAudioBeginsAndThenLockThePlayer) {
    auto page = show(pageRecord(1, 2));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->createHelper()->answerButtonArray().size(), 3u);
    for (const auto& b : page->createHelper()->answerButtonArray())
        EXPECT_FALSE(b->isUserInteractionEnabled());
    // The tap's own result is not checked, because what matters is that a closed picture adds
    // nothing to chosenCount().
    driver_.tap(button(*page, pictureId(0)));
    EXPECT_EQ(page->chosenCount(), 0u);
    startAudio(*page);
    EXPECT_FALSE(page->audioPlayer()->isUserInteractionEnabled());
    // The record has a single right picture, so this one tap finishes the question and unlocks the
    // player.
    ASSERT_TRUE(driver_.tap(button(*page, pictureId(0))));
    EXPECT_TRUE(page->finishAnswer());
    EXPECT_TRUE(page->audioPlayer()->isUserInteractionEnabled());
}

// Every case plays one page from the sound to the arrow: taps, then the verdict, the points and
// records after the coins have landed, and last the single step onward.
TEST_F(ListeningSelectImageTest, AChoiceScoresRecordsAndWaitsForTheStudent) {
    struct Case {
        const char* what;
        int rights;
        std::vector<int> taps;  // picture numbers
        // Totals for one case by itself. Each case expects its own figures, such as 30 and not 60
        // in the third, so nothing may carry over from the page before.
        float rightTotal, wrongTotal;
        std::int64_t coins;
        std::size_t wrongPosts;
        // The score in the exam record has a sign: 3 goes with 30 right points and -3 with 30
        // wrong ones.
        float examScore;
        // Whether willShowText() is true straight after the last tap. A wrong choice gives the
        // text at once; after a right one it is still false then, and true by the check three
        // seconds later.
        bool textAtOnce;
    };
    // In the last case pictures 0 and 1 are right. Picture 0 is tapped first and picture 3 second,
    // and the page still counts as wrong: no right points, no coins, 30 wrong points and a score
    // of -3. One right choice out of two earns nothing by itself.
    const Case cases[] = {
        {"right", 1, {0}, 30, 0, 30, 0, 3, false},
        {"wrong", 1, {2}, 0, 30, 0, 1, -3, true},
        {"two right pictures, both chosen", 2, {1, 0}, 30, 0, 30, 0, 3, false},
        {"two right pictures, a wrong one second", 2, {0, 3}, 0, 30, 0, 1, -3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case as well as in SetUp, because the check below expects exactly one
        // record per page.
        StudentExamManager::sharedInstance()->initExamResultArray();
        auto page = show(pageRecord(c.rights, 2));
        ASSERT_TRUE(page);
        startAudio(*page);
        for (std::size_t i = 0; i < c.taps.size(); ++i) {
            // Checked before every tap, so with two right pictures it also proves that the first
            // right choice leaves the question open.
            EXPECT_FALSE(page->finishAnswer()) << "open before choice " << i;
            ASSERT_TRUE(driver_.tap(button(*page, pictureId(c.taps[i]))));
        }
        EXPECT_TRUE(page->finishAnswer());
        // Has to be read before time runs on, since three seconds later the answer is true in
        // every case.
        EXPECT_EQ(page->willShowText(), c.textAtOnce);
        driver_.runFor(3);  // the coins reach the board
        const auto& tally = ScoreCoinManager::sharedInstance();
        EXPECT_FLOAT_EQ(tally.rightTotalScore(), c.rightTotal);
        EXPECT_FLOAT_EQ(tally.wrongTotalScore(), c.wrongTotal);
        EXPECT_EQ(tally.totalCoin(), c.coins);
        EXPECT_EQ(wrongPosts(), c.wrongPosts);
        const Value records = StudentExamManager::sharedInstance()->examResult();
        ASSERT_EQ(records.count(), 1u);
        EXPECT_FLOAT_EQ(float(records.at(0).get("score").doubleValue()), c.examScore);
        EXPECT_TRUE(page->willShowText());
        EXPECT_TRUE(page->articleBtn());
        // A wrong choice marks the tapped picture and also shows the right one. In the case that
        // taps only picture 2, picture 0 gets its Right flag without having been touched.
        if (c.wrongPosts) {
            EXPECT_EQ(button(*page, pictureId(c.taps.back()))->flag(), AnswerItemButton::Wrong);
            EXPECT_EQ(button(*page, pictureId(0))->flag(), AnswerItemButton::Right);
        }
        // Every picture closed; the run moves on only by the student's arrow or swipe, once.
        for (const auto& b : page->createHelper()->answerButtonArray())
            EXPECT_FALSE(b->isUserInteractionEnabled());
        // The finished answer alone must not move the run on, so the count is still zero before
        // the arrow is tapped.
        EXPECT_EQ(rightPosts(), 0u);
        ASSERT_TRUE(page->nextButton());
        ASSERT_TRUE(driver_.tap(page->nextButton()));
        // The arrow's tap has already left the page; this second call must not post again.
        page->gotoNextPage();
        EXPECT_EQ(rightPosts(), 1u);
        page->removeFromSuperview();
    }
}

// The duration is measured from the clip's start at second 2, not from the start of the file.
TEST_F(ListeningSelectImageTest, TheListenedDurationRunsFromTheClipStart) {
    auto page = show(pageRecord(1, 2));
    ASSERT_TRUE(page);
    EXPECT_DOUBLE_EQ(page->listenedDuration(), 30);  // never started: the whole clip
    startAudio(*page);
    // Paused first, so the position set next stays at 12 while it is read: 12 - 2 = 10 seconds.
    page->audioPlayer()->pause();
    page->audioPlayer()->audioPlayer()->setCurrentTime(12);
    EXPECT_NEAR(page->listenedDuration(), 10, 0.01);
    // Played to the end: the player rewinds to the clip's start, and the whole clip counts.
    page->audioPlayer()->play();
    // From second 12 to the end at 32 takes 20 seconds, so 25 is enough to pass it. The rewound
    // position alone would read as 0 seconds, so the page must know that the clip was finished.
    driver_.runFor(25);
    EXPECT_NEAR(page->listenedDuration(), 30, 0.01);
}

// The button swaps the question for the article, and each showing starts a reading time of about
// 0.3 seconds a word.
TEST_F(ListeningSelectImageTest, TheTextSwitchShowsTheArticleAndTimesItsReading) {
    useDevice("phone-4.7");
    auto page = show(pageRecord(1, 2));
    ASSERT_TRUE(page);
    startAudio(*page);
    // A wrong picture is chosen because it brings the text button at once, without waiting as
    // after a right choice.
    ASSERT_TRUE(driver_.tap(button(*page, pictureId(2))));
    ASSERT_TRUE(page->articleBtn());
    EXPECT_EQ(page->fullTextView()->alpha(), 0);
    ASSERT_TRUE(driver_.tap(page->articleBtn()));
    EXPECT_EQ(page->fullTextView()->alpha(), 1);
    // The title names what the next tap will bring, so with the text on show it offers the
    // question.
    EXPECT_EQ(page->articleBtn()->currentTitle(), "Question");
    EXPECT_TRUE(page->everShowText());
    // Hidden before the reading time ran out, the text starts its time again when shown.
    driver_.runFor(2);
    ASSERT_TRUE(driver_.tap(page->articleBtn()));
    EXPECT_EQ(page->fullTextView()->alpha(), 0);
    ASSERT_TRUE(driver_.tap(page->articleBtn()));
    const double words = double(StringTools::splitTextToWords(page->getText().value_or("")).size());
    // Keeps the wait below well above zero: 0.3 × words - 1 would turn negative with three words
    // or fewer.
    ASSERT_GT(words, 5);
    // The article's 14 words need 4.2 seconds, and 3.2 pass here. Added to the 2 seconds of the
    // first showing that would be 5.2, so the check below fails if the earlier time is counted. A
    // further 2.5 seconds then bring this showing to 5.7.
    driver_.runFor(0.3 * words - 1);
    EXPECT_FALSE(page->readCompleted());
    driver_.runFor(2.5);
    EXPECT_TRUE(page->readCompleted());
}

// Leaves the page once with the text unread and once with it read, and compares the record left in
// the run's statistics.
TEST_F(ListeningSelectImageTest, LeavingHandsTheRunOneListeningRecord) {
    struct Case {
        const char* what;
        bool readToTheEnd;
    };
    const Case cases[] = {{"text never shown", false}, {"text read to the end", true}};
    signInStudentWithGrade(std::string("初二"));  // level 3
    // Turns on the message that the end of each case looks for. The setting is shared by the whole
    // program, so it is set back to false after the loop.
    CommonGlobal::sharedInstance().setCanShowStatisticData(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = show(pageRecord(1, 2));
        ASSERT_TRUE(page);
        // Begins the statistics anew for each page, so that exactly one question can be expected
        // in them afterwards.
        run().initExamStatisticInfo();
        // The word count is not ready as soon as the page is shown, so the driver runs until the
        // page reports it.
        ASSERT_TRUE(driver_.settle([&] { return page->didGetTextWordCount(); }));
        const std::int64_t words = page->totalWordCount();
        EXPECT_EQ(words, std::int64_t(StringTools::splitTextToWords(kArticle).size()));
        startAudio(*page);
        ASSERT_TRUE(choose(*page, pictureId(0)));
        // After a right choice the text button comes with a delay, and the reading case needs it
        // next.
        driver_.runFor(3);
        if (c.readToTheEnd) {
            ASSERT_TRUE(driver_.tap(page->articleBtn()));
            driver_.runFor(0.3 * double(words) + 2);
            EXPECT_TRUE(page->readCompleted());
        }
        // Fixes the listened time at 12 - 2 = 10 seconds before leaving; the record and the
        // message both show it.
        page->audioPlayer()->pause();
        page->audioPlayer()->audioPlayer()->setCurrentTime(12);
        // Called twice on purpose: the run must still get one post and one record.
        page->gotoNextPage();
        page->gotoNextPage();
        EXPECT_EQ(rightPosts(), 1u);
        const Value records = run().examStatisticInfo().get("questions");
        ASSERT_EQ(records.count(), 1u);
        const Value record = records.at(0);
        EXPECT_EQ(record.get("total").integerValue(), 1);
        EXPECT_EQ(record.get("type").integerValue(), 2);
        ASSERT_EQ(record.get("right").count(), 1u);
        EXPECT_EQ(record.get("right").at(0).stringValue(), pictureId(0));
        const Value article = record.get("article");
        EXPECT_EQ(article.get("level").integerValue(), 3);
        // The article's words count only when the reading time ran out; a text never shown adds 0.
        EXPECT_EQ(article.get("wordCount").integerValue(), c.readToTheEnd ? words : 0);
        EXPECT_EQ(article.get("speed").integerValue(), 1);
        EXPECT_NEAR(article.get("duration").doubleValue(), 10, 0.01);
        // The internal build's message stays for two seconds.
        driver_.runFor(1.7);
        EXPECT_TRUE(driver_.hasText("听力时长增加了10.00秒"));
        // Together with the 1.7 seconds above this makes 3.2 since leaving, past the message's two
        // seconds.
        driver_.runFor(1.5);
        EXPECT_FALSE(driver_.hasText("听力时长增加了"));
        page->removeFromSuperview();
    }
    CommonGlobal::sharedInstance().setCanShowStatisticData(false);
}

// The definition line leaves the text, while its note stays reachable through the badge on the
// reference.
TEST_F(ListeningSelectImageTest, TheTextShowsWithoutItsFootnoteLinesAndWithItsFootnoteButtons) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        // Each device gets a new driver on the window, so no state of the previous device's driver
        // goes along.
        driver_ = ui::testing::UIDriver(window_);
        auto page = show(pageRecord(1, 2, kAudioId, kNotedArticle));
        ASSERT_TRUE(page);
        startAudio(*page);
        ASSERT_TRUE(choose(*page, pictureId(2)));
        ASSERT_TRUE(driver_.tap(page->articleBtn()));
        EXPECT_EQ(page->fullTextView()->text().find("A kite flies"), std::string::npos);
        ASSERT_TRUE(page->annotationTools());
        // The article has a single reference, so there is one button to press and one badge to
        // see.
        ASSERT_EQ(page->annotationTools()->buttons().size(), 1u);
        ASSERT_EQ(page->annotationTools()->badges().size(), 1u);
        // The round badge stands in its clear holder on the reference, over the text.
        const auto& badge = page->annotationTools()->badges()[0];
        ASSERT_TRUE(badge->superview());
        // Two steps up from the badge: first its holder, then the text view. Placed there, the
        // badge belongs to the text and not to the page.
        EXPECT_EQ(badge->superview()->superview(), page->fullTextView());
        EXPECT_EQ(badge->backgroundColor(), gfx::Color::fromRGB255(240, 184, 0));
        EXPECT_EQ(page->annotationTools()->noteForNumber(1), "A kite flies on a string.");
        driver_.runFor(0.6);  // the fade on phones
        if (std::string(device) == "phone-4.7") {
            EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(
                std::string("listening-select-image-") + device + "-text.png")));
            // Back to the question and to the text again: the badges are laid anew, not stacked.
            ASSERT_TRUE(driver_.tap(page->articleBtn()));
            driver_.runFor(0.6);
            ASSERT_TRUE(driver_.tap(page->articleBtn()));
            driver_.runFor(0.6);
            // Still one after the second showing; badges from the first would make it two.
            EXPECT_EQ(page->annotationTools()->badges().size(), 1u);
            EXPECT_EQ(page->annotationTools()->buttons().size(), 1u);
        }
        page->removeFromSuperview();
    }
}

// The phones put the question above the pictures and swap pictures for text with a fade. The
// tablet has the question below and shows the text beside pictures that stay.
TEST_F(ListeningSelectImageTest, TheTextButtonTheQuestionAndTheFadeFollowTheDevice) {
    struct Case {
        const char* device;
        double buttonX, buttonY;  // from the page's bottom-left corner
        bool phone;
    };
    const Case cases[] = {
        {"tablet", 40, 18, false},
        {"phone-5.5", 36, 20, true},
        {"phone-4.7", 36, 3.519, true},
        {"phone-4", 36, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        useDevice(c.device);
        driver_ = ui::testing::UIDriver(window_);
        auto page = show(pageRecord(1, 2));
        ASSERT_TRUE(page);
        const gfx::Rect grid = page->displayScrollView()->frame();
        const gfx::Rect question = page->questionTextView()->frame();
        if (c.phone)
            EXPECT_NEAR(grid.y() - question.maxY(), 15, 0.01) << "the question above the grid";
        else
            EXPECT_NEAR(question.y() - grid.maxY(), 15, 0.01) << "the question under the grid";
        startAudio(*page);
        ASSERT_TRUE(choose(*page, pictureId(2)));
        const auto text = page->articleBtn();
        ASSERT_TRUE(text);
        EXPECT_NEAR(text->frame().x(), c.buttonX, 0.01);
        // frame() counts down from the top, so the distance to the bottom edge is the page's
        // height less the button's maxY; on the tablet it must be 18.
        EXPECT_NEAR(page->bounds().height() - text->frame().maxY(), c.buttonY, 0.01);
        ASSERT_TRUE(driver_.tap(text));
        EXPECT_EQ(page->fullTextView()->alpha(), 1);
        // Read directly after the tap, while a fade would still be attached to the layer. alpha()
        // already gives the final 1 at that moment, so only the layer's animation shows whether
        // the change is gradual.
        const auto keys = page->fullTextView()->layer()->animationKeys();
        if (c.phone) {
            ASSERT_FALSE(keys.empty()) << "the text fades in on phones";
            EXPECT_NEAR(page->fullTextView()->layer()->animationForKey(keys.front())->duration(),
                        0.5, 1e-6);
            EXPECT_EQ(page->displayScrollView()->alpha(), 0);
            // Lets the half-second fade finish before the button is tapped again.
            driver_.runFor(1);
            ASSERT_TRUE(driver_.tap(text));
            EXPECT_EQ(page->displayScrollView()->alpha(), 1);
            EXPECT_EQ(page->fullTextView()->alpha(), 0);
            EXPECT_NEAR(page->bounds().height() - text->frame().maxY(), c.buttonY, 0.01)
                << "the resized button keeps its corner";
        } else {
            EXPECT_TRUE(keys.empty());
            EXPECT_EQ(page->displayScrollView()->alpha(), 1) << "the pictures stay on tablets";
        }
        page->removeFromSuperview();
    }
}

// One id has a file that cannot play and the other has no file at all; both must lead to the same
// open pictures.
TEST_F(ListeningSelectImageTest, ADamagedOrMissingSoundOpensThePicturesAtOnce) {
    // A sound that never begins would otherwise keep the student on the page for good.
    for (const std::string& audio : {kDamagedId, std::string("eeeeeeeeeeeeeeeeeeeeeeeeeeeeee04")}) {
        SCOPED_TRACE(audio);
        auto page = show(pageRecord(1, 2, audio));
        ASSERT_TRUE(page);
        // The page may have no player here, so play() is called only when there is one, and the
        // pictures must open either way.
        if (page->audioPlayer()) page->audioPlayer()->play();
        driver_.runFor(1);
        for (const auto& b : page->createHelper()->answerButtonArray())
            EXPECT_TRUE(b->isUserInteractionEnabled());
        ASSERT_TRUE(driver_.tap(button(*page, pictureId(0))));
        EXPECT_TRUE(page->finishAnswer());
        driver_.runFor(3);
        page->removeFromSuperview();
    }
}

// The first picture is taken with the sound running and nothing chosen, the second a second after
// a wrong choice, when the verdict marks are in place.
TEST_F(ListeningSelectImageTest, PicturesBeforeAndAfterTheChoice) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        driver_ = ui::testing::UIDriver(window_);
        auto page = show(pageRecord(1, 2));
        ASSERT_TRUE(page);
        startAudio(*page);
        const std::string name = std::string("listening-select-image-") + device;
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-before.png")));
        ASSERT_TRUE(driver_.tap(button(*page, pictureId(2))));
        driver_.runFor(1);
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-after.png")));
        page->removeFromSuperview();
    }
}

}  // namespace listening_select_image_test
